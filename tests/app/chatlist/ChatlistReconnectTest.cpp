// The chat tab after a lost connection: once the session is resumed the row of a room that got a
// message meanwhile shows it with its unread count, without waiting for the next message.

#include <gtest/gtest.h>

#include "chatlist/ChatlistItemCell.h"
#include "chatlist/ChatlistVC.h"
#include "chatroom/ImotiLabel.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/CommHandler.h"
#include "tests/app/chatlist/Colleague.h"
#include "tests/app/organisation/OrgFixture.h"

namespace {

class ChatlistReconnectTest : public orgtest::OrgTest {
  protected:
    std::unique_ptr<chatlisttest::Colleague> colleague() {
        auto c = std::make_unique<chatlisttest::Colleague>(port(), trustAnchor(), "soyeon.kwon",
                                                           orgtest::kPassword);
        EXPECT_TRUE(c->signedIn);
        return c;
    }
    // The row of the room as the tab draws it; none while the tab does not list it.
    std::shared_ptr<ChatlistItemCell> row(const std::string& roomId) {
        for (std::size_t i = 0; i < tab->roomList.size(); ++i) {
            if (tab->roomList[i]->roomId() != roomId)
                continue;
            const auto path = ui::IndexPath::forRow(static_cast<long>(i), 0);
            tab->tableView->layoutIfNeeded();
            tab->tableView->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::none, false);
            tab->tableView->layoutIfNeeded();
            return std::dynamic_pointer_cast<ChatlistItemCell>(tab->tableView->cellForRowAtIndexPath(path));
        }
        return nullptr;
    }
    // What a person reads on the row: the last message and the badge ("" while none shows).
    std::pair<std::string, std::string> shown(const std::string& roomId) {
        auto cell = row(roomId);
        if (!cell)
            return {"(no row)", ""};
        return {cell->desc->text(), cell->newBadge->isHidden() ? "" : cell->count->text()};
    }

    std::shared_ptr<ChatlistVC> tab;
};

TEST_F(ChatlistReconnectTest, AMessageSentWhileTheConnectionWasDownShowsWithItsCountOnceResumed) {
    // The first message before the sign-in, so the count to compare with is the server's: the room is
    // the seeded one of the two, not all read, and a push of the day's first message would count the
    // date line before it too.
    std::string roomId;
    {
        auto soyeon = colleague();
        roomId = soyeon->createRoomWith(orgtest::kUser);
        ASSERT_FALSE(roomId.empty());
        ASSERT_TRUE(soyeon->say(roomId, "먼저 보낸 말"));
    }
    signIn();
    tab = std::make_shared<ChatlistVC>();
    showInNavigation(tab);
    ASSERT_TRUE(pumpUntil([&] { return shown(roomId).first == "먼저 보낸 말"; })) << shown(roomId).first;
    const std::string before = shown(roomId).second;
    ASSERT_FALSE(before.empty());

    server().halt();
    ASSERT_TRUE(waitStill([] { return CommHandler::isReconnecting(); }));
    // Back before the client dials again (its wait runs on the virtual clock, which stands still):
    // the message is in before the session is, so no push will ever tell of it.
    ASSERT_TRUE(server().resume()) << server().error();
    ASSERT_TRUE(colleague()->say(roomId, "자리 비운 사이에 보낸 말"));

    ASSERT_TRUE(pumpUntil([] { return !CommHandler::isReconnecting(); }, 60));
    ASSERT_TRUE(pumpUntil([&] { return shown(roomId).first == "자리 비운 사이에 보낸 말"; }))
        << shown(roomId).first;
    EXPECT_EQ(shown(roomId).second, std::to_string(std::stoi(before) + 1));
    EXPECT_EQ(tab->roomList.front()->roomId(), roomId);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / "chatlist_after_reconnect.png"));
}

}  // namespace
