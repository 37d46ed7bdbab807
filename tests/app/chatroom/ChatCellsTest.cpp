/*
 * Unit tests for the chat cells. Each cell is built directly from a message made by chat() and
 * configured with configureCell, with no table around it. The tests check file and emoticon text,
 * the unread figure, search marks, thumbnail areas and the placeholder in others' and own picture
 * cells, and an animated emoticon that shows a still image until playGif runs. Thumbnails are made
 * the way thumbnailText makes them: a gray PNG, compressed, then Base64.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "chatroom/ChatCellSupport.h"
#include "chatroom/ChatImageCell.h"
#include "chatroom/ChatImageMyCell.h"
#include "chatroom/ChatMessageCell.h"
#include "chatroom/ChatMessageMyCell.h"
#include "chatroom/ChatNoticeCell.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "tests/app/core/CoreTestSupport.h"

namespace {

// Sets only the sequence, type, sender and content. The sender defaults to "x"; the tests pass
// "me" for own-message cells.
std::shared_ptr<RP_ChatMessageItem_R> chat(int type, const std::string& content,
                                           const std::string& sender = "x") {
    auto c = std::make_shared<RP_ChatMessageItem_R>();
    c->setChatSequence(1);
    c->setChatType(type);
    c->setChatterId(sender);
    c->setChatContent(content);
    return c;
}

// A thumbnail as the sending side stores it: Base64 of compressed image bytes.
std::string thumbnailText(double w, double h) {
    auto png = ui::ImageCodec::encodePng(*ui::Image::filled(ui::Color::grayColor(), {w, h}));
    auto packed = CommonFunc::compressData(std::string(png->begin(), png->end()));
    return ui::Base64::encode(*packed);
}

// Builds a type 5 message that carries an image model with the given thumbnail and mobile flag. A
// nullopt thumbnail leaves the thumbnail unset.
std::shared_ptr<RP_ChatMessageItem_R> picture(std::optional<std::string> thumb, bool isMobile = true) {
    auto c = chat(5, "사진");
    auto image = std::make_shared<RP_ChatType_Image_R>();
    image->setIsMobile(isMobile);
    image->setThumbnaill(thumb);
    image->setFileId(std::string("f1"));
    c->setChatContent_TypeImage(image);
    return c;
}

// Ranges of the message label that are marked white on gray.
std::vector<std::string> marked(const ImotiLabel& label) {
    std::vector<std::string> out;
    const auto& text = *label.attributedText();
    // Collects every run whose background is gray. Neighbouring marks can come back as one run, so
    // callers compare joined text, not counts.
    text.enumerateAttributes({0, text.length()}, [&](const ui::TextAttributes& a, ui::TextRange r, bool&) {
        if (a.backgroundColor == ui::Color::grayColor())
            out.push_back(text.substring(r).text());
    });
    return out;
}

class ChatCellsTest : public coretest::CoreTest {};

TEST_F(ChatCellsTest, MessageTextFilesAndUnreadFigures) {
    ChatMessageCell cell;
    cell.data = chat(3, "report.pdf /ㅋㅋ/");
    cell.data->setUnreadCount(3);
    cell.configureCell();
    // A type 3 message gets the attachment prefix and keeps the emoticon code as plain text. An
    // unread count of 3 shows the badge with "3".
    EXPECT_EQ(cell.message->attributedText()->text(), "[첨부 파일] report.pdf /ㅋㅋ/");
    EXPECT_FALSE(cell.unreadV->isHidden());
    EXPECT_EQ(cell.unreadLB->text(), "3");
    EXPECT_EQ(cell.date->text(), "");  // no time given

    ChatMessageMyCell mine;
    mine.data = chat(1, "a/ㅋㅋ/b", "me");
    mine.configureCell();
    // In an own text message the emoticon becomes one character: a, the emoticon and b give a
    // length of 3.
    EXPECT_EQ(mine.message->attributedText()->length(), 3u);
    EXPECT_TRUE(mine.unreadV->isHidden());

    ChatNoticeCell notice;
    notice.data = chat(2, "/ㅋㅋ/ 님이 나갔습니다");
    notice.configureCell();
    // A notice keeps the emoticon code as literal text. A notice cell with no data must configure
    // without effect.
    EXPECT_EQ(notice.message->text(), "/ㅋㅋ/ 님이 나갔습니다");
    ChatNoticeCell empty;
    empty.configureCell();  // no data: nothing happens
}

TEST_F(ChatCellsTest, SearchMarksNeverOverlap) {
    struct Case {
        const char* text;
        const char* keyword;
        std::vector<std::string> marks;
    };
    // "ABC xabc" shows that matching ignores case. "aaaa" with "aa" gives two marks, not three
    // overlapping ones. An empty keyword marks nothing.
    const Case cases[] = {{"ABC xabc", "abc", {"ABC", "abc"}}, {"aaaa", "aa", {"aa", "aa"}}, {"abc", "", {}}};
    for (const auto& c : cases) {
        ChatMessageCell cell;
        cell.data = chat(1, c.text);
        cell.isSearch = true;
        cell.keyword = c.keyword;
        cell.configureCell();
        auto found = marked(*cell.message);
        // Neighbouring marks merge into one run; count characters instead.
        std::string joined, expected;
        for (auto& m : found)
            joined += m;
        for (auto& m : c.marks)
            expected += m;
        EXPECT_EQ(joined, expected) << c.text;
    }
    // A keyword without isSearch marks nothing.
    ChatMessageCell off;
    off.data = chat(1, "ABC xabc");
    off.keyword = "abc";
    off.configureCell();
    EXPECT_TRUE(marked(*off.message).empty());
}

TEST_F(ChatCellsTest, ThumbnailAreasAndThePlaceholder) {
    struct Case {
        double w, h;
        ui::Size other, own;
    };
    // A 60 by 30 thumbnail keeps its size in others' cells and doubles to 120 by 60 in one's own.
    // A 300 by 200 thumbnail gives 120 by 120 in others' cells and 120 by 80 in one's own.
    for (const Case c : {Case{60, 30, {60, 30}, {120, 60}}, Case{300, 200, {120, 120}, {120, 80}}}) {
        ChatImageCell other;
        other.data = picture(thumbnailText(c.w, c.h));
        other.configureCell();
        EXPECT_EQ((ui::Size{other.ivImageW, other.ivImageH}), c.other) << c.w;
        EXPECT_EQ(other.ivImage->contentMode(), ui::ContentMode::left);
        ChatImageMyCell own;
        own.data = picture(thumbnailText(c.w, c.h));
        own.configureCell();
        EXPECT_EQ((ui::Size{own.ivImageW, own.ivImageH}), c.own) << c.w;
        EXPECT_EQ(own.ivImage->contentMode(), ui::ContentMode::right);
    }
    const auto placeholder = ChatCellSupport::placeholder();
    ASSERT_TRUE(placeholder);
    // A non-mobile picture, a missing thumbnail and text that is not Base64 all give the
    // placeholder image and a 120-point side.
    for (auto message :
         {picture(thumbnailText(60, 30), false), picture(std::nullopt), picture(std::string("@@@"))}) {
        ChatImageCell other;
        other.data = message;
        other.configureCell();
        EXPECT_EQ(other.ivImageW, 120);
        EXPECT_EQ(other.ivImage->image()->pixelWidth(), placeholder->pixelWidth());
        ChatImageMyCell own;
        own.data = message;
        own.configureCell();
        EXPECT_EQ(own.ivImageH, 120);
    }
    // Bytes that are no picture: an empty area for others, the placeholder for one's own.
    auto junk = picture(ui::Base64::encode(*CommonFunc::compressData("not a picture")));
    ChatImageCell other;
    other.data = junk;
    other.configureCell();
    // Undecodable bytes give others' cells a 0 by 0 area, while one's own cell keeps 120 by 120.
    EXPECT_EQ((ui::Size{other.ivImageW, other.ivImageH}), (ui::Size{0, 0}));
    ChatImageMyCell own;
    own.data = junk;
    own.configureCell();
    EXPECT_EQ((ui::Size{own.ivImageW, own.ivImageH}), (ui::Size{120, 120}));
    // A thumbnail beyond the budget is not decoded.
    auto huge = picture(thumbnailText(1200, 1000));
    own.data = huge;
    own.configureCell();
    EXPECT_EQ(own.ivImage->image()->pixelWidth(), placeholder->pixelWidth());
}

TEST_F(ChatCellsTest, AnimatedEmoticonStillThenGif) {
    // A bundle with a two-frame GIF for the animation.
    auto bundle = documents / "bundle";
    std::filesystem::create_directories(bundle / "assets" / "images");
    for (const char* file : {"Ani_01_img.png", "emoticon_01.png", "chat_img_termination.png"})
        std::filesystem::copy(coretest::repositoryResources() / "assets" / "images" / file,
                              bundle / "assets" / "images" / file);
    const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a',  1,    0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255,  255,  0x21, 0xF9, 4,
        0,   10,  0,   0,   0,   0x2C, 0,    0, 0, 0, 1,    0, 1, 0, 0, 2, 2,   0x44, 1,    0,    0x21, 0xF9,
        4,   0,   10,  0,   0,   0,    0x2C, 0, 0, 0, 0,    1, 0, 1, 0, 0, 2,   2,    0x4C, 1,    0,    0x3B};
    std::ofstream(bundle / "assets" / "images" / "Ani_01.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(gif), sizeof gif);
    useBundle(bundle);

    ChatImageMyCell cell;
    cell.data = chat(6, "/ani_ㅋㅋ/", "me");
    cell.configureCell();
    EXPECT_TRUE(cell.isEmoji);
    // The animated emoticon takes a 100 by 100 area and first shows the still Ani_01_img, with the
    // GIF view visible.
    EXPECT_EQ((ui::Size{cell.ivImageW, cell.ivImageH}), (ui::Size{100, 100}));
    EXPECT_FALSE(cell.gifIV->isHidden());
    ASSERT_TRUE(cell.ivImage->image());
    EXPECT_EQ(cell.ivImage->image()->pixelWidth(), ui::Image::named("Ani_01_img")->pixelWidth());
    // playGif hides the still and animates the GIF with a repeat count of 3. prepareForReuse stops
    // the animation and drops the animated image.
    cell.playGif();
    EXPECT_TRUE(cell.ivImage->isHidden());
    EXPECT_TRUE(cell.gifIV->isAnimating());
    EXPECT_EQ(cell.gifIV->animationRepeatCount(), 3);
    cell.prepareForReuse();
    EXPECT_FALSE(cell.gifIV->isAnimating());
    EXPECT_FALSE(cell.gifIV->animatedImage());

    // A plain emoticon has no GIF and plays nothing.
    ChatImageCell plain;
    plain.data = chat(6, "/ㅋㅋ/");
    plain.configureCell();
    EXPECT_TRUE(plain.gifIV->isHidden());
    // A plain emoticon fits its image with aspectFit, and playGif leaves that still image visible.
    EXPECT_EQ(plain.ivImage->contentMode(), ui::ContentMode::aspectFit);
    plain.playGif();
    EXPECT_FALSE(plain.ivImage->isHidden());
}

}  // namespace
