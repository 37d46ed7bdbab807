/*
 * Plays the animated emoticons' GIFs in the preview strip and in a chat row. For each of the 13
 * names from EmoticonView::gifNames, the preview hides its still view, loads a multi-frame GIF and
 * loops it without end; a frame halfway through must differ from the first, and playback must
 * still be running long after. A still emoticon shown next stops the GIF, drops its frames and
 * shows the catalogue picture. A row with a type-6 message plays its GIF three times and then
 * rests on the first frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chatroom/ChatImageCell.h"
#include "chatroom/EmoticonPreviewView.h"
#include "chatroom/EmoticonView.h"
#include "core/AppFunc.h"
#include "entity/models/ChatMessageModels.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/Harness.h"

namespace {

// The application's own pictures: the generated GIFs of the 13 animated emoticons.
class EmoticonGifPlayTest : public coretest::CoreTest {
  protected:
    ui::test::Harness h;
};

// Pixels are compared by their PNG encodings; a null image on either side never matches.
bool samePixels(const std::shared_ptr<ui::Image>& a, const std::shared_ptr<ui::Image>& b) {
    return a && b && ui::ImageCodec::encodePng(*a) == ui::ImageCodec::encodePng(*b);
}

TEST_F(EmoticonGifPlayTest, PreviewOfEveryAnimatedEmoticonPlaysItsGifWithoutEnd) {
    auto preview = EmoticonPreviewView::loadFromNib();
    preview->setFrame({0, 0, 375, 120});
    h.show(preview);
    ASSERT_EQ(EmoticonView::gifNames().size(), 13u);
    for (const std::string& name : EmoticonView::gifNames()) {
        preview->name = name;
        preview->isGif = true;
        preview->showEmoticon();
        h.settle();
        const auto& gif = *preview->gifIV;
        EXPECT_TRUE(preview->iv->isHidden()) << name;
        EXPECT_FALSE(gif.isHidden()) << name;
        ASSERT_TRUE(gif.animatedImage()) << name << ": no GIF in the application's pictures";
        EXPECT_GT(gif.animatedImage()->frames().size(), 1u) << name;
        EXPECT_TRUE(gif.isAnimating()) << name;
        EXPECT_EQ(gif.loopCount(), 0) << name;
        // The frames move: what is on show changes, and it keeps playing long after.
        const auto first = gif.displayedImage();
        // Half a cycle in, a later frame is on show, so the pixels must differ from the first.
        h.advance(gif.animatedImage()->duration() / 2);
        EXPECT_FALSE(samePixels(first, gif.displayedImage())) << name;
        // A loop count of 0 keeps it playing well past many cycles.
        h.advance(30);
        EXPECT_TRUE(gif.isAnimating()) << name;
    }
    // A "WB" emoticon is a still picture; the GIF before it stops and lets go of its frames.
    preview->name = "WB10";
    preview->isGif = false;
    preview->showEmoticon();
    EXPECT_FALSE(preview->gifIV->isAnimating());
    EXPECT_FALSE(preview->gifIV->animatedImage());
    EXPECT_TRUE(preview->gifIV->isHidden());
    EXPECT_TRUE(samePixels(preview->iv->image(), ui::Image::named("WB-10")));
}

TEST_F(EmoticonGifPlayTest, RowPlaysTheGifThreeTimesThenRests) {
    auto row = std::make_shared<ChatImageCell>();
    auto message = std::make_shared<RP_ChatMessageItem_R>();
    message->setChatSequence(1);
    message->setChatType(6);
    message->setChatterId("x");
    message->setChatContent("/ani_헐/");
    row->data = message;
    row->configureCell();
    h.show(row);
    ASSERT_FALSE(row->gifIV->isHidden());
    row->playGif();
    auto gif = row->gifIV->animatedImage();
    ASSERT_TRUE(gif);
    EXPECT_GT(gif->frames().size(), 1u);
    EXPECT_TRUE(row->gifIV->isAnimating());
    EXPECT_EQ(row->gifIV->animationRepeatCount(), 3);
    // After 2.5 cycles the third play is still running; one more cycle ends it, and the view rests
    // on frame 0.
    h.advance(gif->duration() * 2.5);
    EXPECT_TRUE(row->gifIV->isAnimating());
    h.advance(gif->duration());
    EXPECT_FALSE(row->gifIV->isAnimating());
    EXPECT_EQ(row->gifIV->displayedImage(), gif->frames().front().image);
}

}  // namespace
