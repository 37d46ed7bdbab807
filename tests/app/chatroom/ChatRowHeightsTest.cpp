/*
 * Tests ChatRowHeights, the cache that keeps one row height per message and calls the measuring
 * function only when the message, its content, type, picture, row kind or the row width changed. A
 * last test then checks that the room's table reports ChatMessageCell heights after an edit, a
 * live push and an older page. Counter runs one pass over a list as a table reload would and
 * counts measure calls, so each expected count is the number of rows the cache had to recompute.
 */
#include <functional>

#include "chatroom/ChatCellSupport.h"
#include "chatroom/ChatMessageCell.h"
#include "chatroom/ChatVC.h"
#include "tests/app/chatroom/ChatRoomFixture.h"

namespace {

using chatroomtest::ChatRoomTest;
using chatroomtest::message;

// A plain type 1 message. Its text defaults to "message <seq>", so Counter measures it at 40 plus
// that length; message 7 has 9 characters and measures 49.
std::shared_ptr<RP_ChatMessageItem_R> rowChat(int seq, const std::string& text = "") {
    auto m = std::make_shared<RP_ChatMessageItem_R>();
    m->setChatSequence(seq);
    m->setChatType(1);
    m->setChatContent(text.empty() ? "message " + std::to_string(seq) : text);
    return m;
}

// Measures every row of the list as a table does at a reload; answers how many were measured.
struct Counter {
    ChatRowHeights heights;
    int measured = 0;
    // Row width passed to the cache; one case changes it to force every row to be measured again.
    double width = 375;
    int pass(const entity::ModelList<RP_ChatMessageItem_R>& list) {
        const int before = measured;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The measure lambda counts its calls and returns 40 plus the content's length. The
            // check after it confirms that a cached height equals what measuring would give.
            const double h = heights.height(list, i, ChatCells::message, width, [&] {
                ++measured;
                return 40.0 + static_cast<double>(list[i]->chatContent()->size());
            });
            EXPECT_EQ(h, 40.0 + static_cast<double>(list[i]->chatContent()->size())) << i;
        }
        return measured - before;
    }
};

// Every case starts with a fresh counter and ten rows measured once, applies one change, and
// expects the second pass to measure only rows the change made new. Three rows inserted in front
// measure 3, while the moved rows keep their heights. Replacing a row with a new message of the
// same sequence and text still measures 1. A new width, or a list of new messages, re-measures all
// 10.
TEST(ChatRowHeights, MeasuresEachMessageOnceUntilItOrTheRowChanges) {
    struct Case {
        const char* name;
        std::function<void(entity::ModelList<RP_ChatMessageItem_R>&, Counter&)> change;
        int measured;
    };
    const Case cases[] = {
        {"nothing changed", [](auto&, auto&) {}, 0},
        {"a live message appended", [](auto& list, auto&) { list.push_back(rowChat(11)); }, 1},
        {"an older page in front",
         [](auto& list, auto&) {
             list.insert(list.begin(), {rowChat(-2), rowChat(-1), rowChat(0)});
         },
         3},
        {"a newer page behind",
         [](auto& list, auto&) {
             list.insert(list.end(), {rowChat(11), rowChat(12)});
         },
         2},
        {"rows dropped in front", [](auto& list, auto&) { list.erase(list.begin(), list.begin() + 4); }, 0},
        {"one message's text changed", [](auto& list, auto&) { list[3]->setChatContent("a longer text"); },
         1},
        {"one message's type changed", [](auto& list, auto&) { list[5]->setChatType(3); }, 1},
        {"one message replaced by another", [](auto& list, auto&) { list[2] = rowChat(2); }, 1},
        {"another list of as many rows",
         [](auto& list, auto&) {
             for (auto& c : list)
                 c = rowChat(c->chatSequence() + 100);
         },
         10},
        {"a new row width", [](auto&, auto& counter) { counter.width = 768; }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counter counter;
        entity::ModelList<RP_ChatMessageItem_R> list;
        for (int s = 1; s <= 10; ++s)
            list.push_back(rowChat(s));
        ASSERT_EQ(counter.pass(list), 10);
        c.change(list, counter);
        EXPECT_EQ(counter.pass(list), c.measured);
        // knownCount must match the list size, so no entries are kept for dropped rows.
        EXPECT_EQ(counter.heights.knownCount(), list.size());
    }
}

TEST(ChatRowHeights, APictureRowFollowsItsPictureAndTheRowKind) {
    Counter counter;
    entity::ModelList<RP_ChatMessageItem_R> list{rowChat(1)};
    list[0]->setChatType(5);
    auto picture = std::make_shared<RP_ChatType_Image_R>();
    picture->setIsMobile(true);
    picture->setThumbnaill(std::string("abc"));
    list[0]->setChatContent_TypeImage(picture);
    int measured = 0;
    auto height = [&](ChatCells kind) {
        // The same thumbnail is measured once. A longer thumbnail text, isMobile turned off, a new
        // picture object with the same thumbnail, and the imageMy kind each force one more
        // measure, five in all.
        return counter.heights.height(list, 0, kind, 375, [&] { return ++measured; });
    };
    height(ChatCells::image);
    height(ChatCells::image);
    EXPECT_EQ(measured, 1);
    picture->setThumbnaill(std::string("abcdef"));  // the picture's text changed
    height(ChatCells::image);
    EXPECT_EQ(measured, 2);
    picture->setIsMobile(false);  // shown as the placeholder now
    height(ChatCells::image);
    EXPECT_EQ(measured, 3);
    auto another = std::make_shared<RP_ChatType_Image_R>();
    another->setThumbnaill(picture->thumbnaill());
    list[0]->setChatContent_TypeImage(another);
    height(ChatCells::image);
    EXPECT_EQ(measured, 4);
    height(ChatCells::imageMy);  // the sender turned out to be the user
    EXPECT_EQ(measured, 5);
}

// The room's rows keep the heights the cells give, through a reload after a message changed and
// through a live message and an older page.
TEST_F(ChatRoomTest, RowHeightsFollowChangedMessages) {
    // Loads sequences 80 to 149 with the read mark at 100.
    openLoaded(100, 149, 80, 149);
    auto& table = *vc->tableView;
    const double width = table.bounds().size.width;
    auto expectCellHeights = [&] {
        for (long row = 0; row < static_cast<long>(vc->chatList.size()); ++row) {
            const auto& c = *vc->chatList[static_cast<std::size_t>(row)];
            ASSERT_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).size.height,
                      ChatMessageCell::heightFor(c, width))
                << row;
        }
    };
    expectCellHeights();
    const double oneLine = table.rectForRowAtIndexPath(ui::IndexPath::forRow(5, 0)).size.height;
    // Row 5 (sequence 85) gets 400 characters; after reloadChatTable its row must grow and still
    // match heightFor.
    vc->chatList[5]->setChatContent(std::string(400, 'x'));
    vc->reloadChatTable();
    EXPECT_GT(table.rectForRowAtIndexPath(ui::IndexPath::forRow(5, 0)).size.height, oneLine);
    expectCellHeights();

    // Pushes a 300-character live message at 150. Pulling just above the top (y = -10) makes the
    // room ask for older messages, and the descending 30 to 79 page that answers it must leave the
    // list starting at 30.
    push("notiChat", message(150, "minsu.kim", 1, std::string(300, 'y')));
    ASSERT_EQ(vc->chatList.back()->chatSequence(), 150);
    expectCellHeights();
    vc->tableView->setContentOffset({0, -10});
    answer("chatList", page(30, 79, true));
    ASSERT_EQ(vc->chatList.front()->chatSequence(), 30);
    expectCellHeights();
}

}  // namespace
