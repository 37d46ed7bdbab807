// The hub's chat-room page keeps up with what others write: the unread badge shows, rises with a
// new message and clears once the room is read, and after a lost connection the rows show what
// arrived meanwhile. The create button leaves the last row's star free.

#include <gtest/gtest.h>

#include "OlderListFixture.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "frameworks/communication/CommHandler.h"
#include "tests/app/chatlist/Colleague.h"
#include "tests/support/ScrollDriver.h"

namespace olderlisttest {
namespace {

// A01 "개발팀 회의": jiwoo.han and soyeon.kwon, one message jiwoo has not read.
constexpr char kRoom[] = "개발팀 회의";
constexpr char kRoomId[] = "A01";
constexpr char kColleague[] = "soyeon.kwon";

class ChatRoomListLiveTest : public OlderListTest {
  protected:
    std::shared_ptr<ChatRoomListLayout::ChatRoomView> row(const std::string& name) {
        const long at = rowOf(name);
        return at < 0 ? nullptr : cellAt(at);
    }
    // The badge as a person reads it: its count, or empty while no badge shows.
    std::string badge(const std::string& name) {
        auto cell = row(name);
        if (!cell || cell->newChatImageView->isHidden())
            return "";
        EXPECT_FALSE(cell->newChatTextView->isHidden());
        return cell->newChatTextView->text();
    }
    std::string lastMessage(const std::string& name) {
        auto cell = row(name);
        return cell ? cell->lastContentTextView->text() : "";
    }
    std::unique_ptr<chatlisttest::Colleague> colleague() {
        auto c = std::make_unique<chatlisttest::Colleague>(server().port(), server().trustAnchor(),
                                                           kColleague, orgtest::kPassword);
        EXPECT_TRUE(c->signedIn);
        return c;
    }
    void write(const std::string& name) {
        app->harness.advance(3);  // toasts gone
        app->harness.settle();
        ASSERT_TRUE(
            app->harness.snapshot()->writePng(uitest::screensFolder() / ("chatlist_older_" + name + ".png")));
    }
};

TEST_F(ChatRoomListLiveTest, TheUnreadBadgeShowsRisesWithANewMessageAndClearsOnceRead) {
    showRoomPage();
    EXPECT_EQ(badge(kRoom), "1");
    EXPECT_EQ(badge("Design Review"), "1");
    auto cell = row(kRoom);
    ASSERT_TRUE(cell);
    // Legible: a coloured badge, white count on it.
    const auto edge = cell->newChatImageView->convertPointTo({3, 8}, nullptr);
    const auto shown = app->harness.snapshot()->pixel(int(edge.x), int(edge.y));
    EXPECT_TRUE(shown.r > 200 && shown.g < 120 && shown.b < 120)
        << int(shown.r) << "," << int(shown.g) << "," << int(shown.b);
    EXPECT_EQ(cell->newChatImageView->frame(), (ui::Rect{64, 40, 26, 16}));

    auto soyeon = colleague();
    ASSERT_TRUE(soyeon->say(kRoomId, "오후 회의 자료 올렸어요"));
    // The seed's day is past, so the message opens today after a date line. The push's count is the
    // sequences after the read mark, the line among them (the server's list would say 2).
    ASSERT_TRUE(pumpUntil([&] { return badge(kRoom) == "3"; })) << badge(kRoom);
    EXPECT_EQ(lastMessage(kRoom), "오후 회의 자료 올렸어요");
    write("room_page_badges");

    // Reading the room clears its badge; the others keep theirs.
    tapRoom(kRoom, 200);
    app->harness.finishTransitions();
    auto room = std::dynamic_pointer_cast<ChatRoomViewController>(navigation->presentedViewController());
    ASSERT_TRUE(room);
    ASSERT_TRUE(pumpUntil(
        [&] { return page->roomList->at(static_cast<std::size_t>(rowOf(kRoom)))->newChatCount() == 0; }));
    room->dismiss(false);
    app->harness.finishTransitions();
    EXPECT_EQ(badge(kRoom), "");
    EXPECT_EQ(badge("Design Review"), "1");
}

TEST_F(ChatRoomListLiveTest, AfterALostConnectionTheRowsShowWhatArrivedMeanwhile) {
    showRoomPage();
    ASSERT_EQ(badge(kRoom), "1");
    server().halt();
    ASSERT_TRUE(waitStill([] { return CommHandler::isReconnecting(); }));
    // Back before the client dials again (its wait runs on the virtual clock, which stands still):
    // the message is in before the session is, so no push will ever tell of it.
    ASSERT_TRUE(server().resume()) << server().error();
    ASSERT_TRUE(colleague()->say(kRoomId, "자리 비운 사이에 보낸 말"));
    EXPECT_EQ(badge(kRoom), "1");

    ASSERT_TRUE(pumpUntil([] { return !CommHandler::isReconnecting(); }, 60));
    ASSERT_TRUE(pumpUntil([&] { return lastMessage(kRoom) == "자리 비운 사이에 보낸 말"; }))
        << lastMessage(kRoom);
    EXPECT_EQ(badge(kRoom), "2");
    EXPECT_EQ(shownNames().front(), kRoom);
    write("room_page_after_reconnect");
}

TEST_F(ChatRoomListLiveTest, TheCreateButtonLeavesTheLastRowsStarFree) {
    showRoomPage();
    auto& table = *page->overScrollTableView;
    const auto scrollToTheEnd = [&] {
        table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.frame().height())});
        app->harness.settle();
    };
    // The last row coming into view asks for the next page, whose rows may come in at once: scrolled
    // on until the server has no more, the last row is the list's and stays so.
    for (int pages = 0; page->moreDataPossible.value_or(true) && pages < 4; ++pages) {
        scrollToTheEnd();
        ASSERT_TRUE(waitForAnswer());
    }
    ASSERT_FALSE(page->moreDataPossible.value_or(true));
    scrollToTheEnd();
    ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<long>(roomNames().size()));
    page->onScrollUpDown(0);  // the button shows, as it does when the person scrolls back a little
    ASSERT_FALSE(page->createRoomButton->isHidden());
    auto last = cellAt(table.numberOfRowsInSection(0) - 1);
    ASSERT_TRUE(last);
    const auto star = last->bookmarkImageView->convertRectTo(last->bookmarkImageView->bounds(), nullptr);
    const auto button = page->createRoomButton->convertRectTo(page->createRoomButton->bounds(), nullptr);
    EXPECT_EQ(button.size, (ui::Size{50, 50}));
    EXPECT_FALSE(star.intersects(button)) << "star " << star.origin.y << " button " << button.origin.y;
    write("room_page_end");
}

}  // namespace
}  // namespace olderlisttest
