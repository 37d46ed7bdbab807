/*
 * Draws one message made of only an emoticon in two rows, the older ChatView and the newer
 * ChatMessageCell, each 390 points wide, and measures how tall the emoticon is drawn. Each room
 * case returns a Bubble with the rendered picture, the message text's frame converted into the
 * row's coordinates, and that text's font. The test scans the frame for rows with dark pixels and
 * compares their span with twice the font size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "chatroom/ChatCellSupport.h"
#include "chatroom/ChatMessageCell.h"
#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatView.h"
#include "entity/models/ChatMessageModels.h"
#include "platform/render/Image.h"
#include "platform/uikit/Painter.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

// Every field but the content is fixed, so the two rooms draw the same message.
std::shared_ptr<RP_ChatMessageItem_R> chat(const std::string& content) {
    auto c = std::make_shared<RP_ChatMessageItem_R>();
    c->setRoomId(std::string("R1"));
    c->setChatId(std::string("c1"));
    c->setChatSequence(1);
    c->setChatType(1);
    c->setChatterId(std::string("minsu.kim"));
    c->setChatterInfo(std::string("김민수"));
    c->setChatContent(content);
    return c;
}

// A row, its picture at one pixel a point, and the frame of its message text and that text's font.
struct Bubble {
    std::shared_ptr<ui::View> row;
    std::shared_ptr<ui::Image> picture;
    ui::Rect text;
    ui::Font font;
};

struct RoomCase {
    const char* name;
    std::function<Bubble(const std::shared_ptr<RP_ChatMessageItem_R>&)> draw;
};

const RoomCase rooms[] = {
    {"older",
     [](const std::shared_ptr<RP_ChatMessageItem_R>& m) {
         // The row is sized by its own height function before its data is set and then laid out,
         // so the text frame is final when the row is rendered.
         auto row = std::make_shared<ChatView>(ui::TableViewCellStyle::defaultStyle, "chatView");
         row->setFrame({0, 0, 390, ChatView::heightForMessage(*m)});
         row->setData(m);
         row->layoutIfNeeded();
         const auto& text = row->otherChatTextView;
         return Bubble{row, ui::renderImage(*row), text->convertRectTo(text->bounds(), row.get()),
                       *text->imotiFont};
     }},
    {"newer",
     [](const std::shared_ptr<RP_ChatMessageItem_R>& m) {
         auto cell = std::make_shared<ChatMessageCell>();
         // The newer cell follows the same order: height from heightFor at width 390, then data,
         // configureCell and layout.
         cell->setFrame({0, 0, 390, ChatMessageCell::heightFor(*m, 390)});
         cell->data = m;
         cell->configureCell();
         cell->layoutIfNeeded();
         const auto& text = cell->message;
         return Bubble{cell, ui::renderImage(*cell), text->convertRectTo(text->bounds(), cell.get()),
                       ChatCellSupport::messageFont()};
     }},
};

class BubbleEmoticonSizeTest : public coretest::CoreTest {};

// An emoticon alone in another member's white bubble is drawn twice as tall as the text's font in
// either room: the face fills 0.87 of its square (its circle and outline).
TEST_F(BubbleEmoticonSizeTest, AnEmoticonIsTwiceTheTextsHeightInBothRooms) {
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.name);
        const Bubble bubble = room.draw(chat("/ㅋㅋ/"));
        ASSERT_TRUE(bubble.picture);
        ASSERT_TRUE(ui::writeSnapshot(
            *bubble.row,
            uitest::screensFolder() / (std::string("chatroom_bubble_emoticon_") + room.name + ".png"), 2));
        // The rows of the text's frame that hold anything but the white of the bubble.
        int top = -1, bottom = -1;
        for (int y = static_cast<int>(bubble.text.minY()); y < static_cast<int>(bubble.text.maxY()); ++y)
            for (int x = static_cast<int>(bubble.text.minX()); x < static_cast<int>(bubble.text.maxX());
                 ++x) {
                const auto p = bubble.picture->pixel(x, y);
                // A pixel counts when it is not transparent and its lowest channel is below 200,
                // so the white of the bubble is skipped. The first such pixel ends the scan of its
                // row, since one is enough to mark the row.
                if (p.a > 0 && std::min({p.r, p.g, p.b}) < 200) {
                    top = top < 0 ? y : top;
                    bottom = y + 1;
                    break;
                }
            }
        ASSERT_GE(top, 0);
        const double size = bubble.font.pointSize();
        // The span must lie between 2 * size * 0.87 - 1 and 2 * size. For example, a 15-point font
        // allows 25.1 to 30 rows.
        EXPECT_GE(bottom - top, 2 * size * 0.87 - 1) << bubble.text.height();
        EXPECT_LE(bottom - top, 2 * size);
    }
}

}  // namespace
