/*
 * Tests the screen that lists receivers, presented without animation over a bare host. Given a
 * msgID it asks GetMessageReceivers, keeps the receivers of the wanted recvType and then asks
 * tinyUserInfoList for their details; given userIds it asks tinyUserInfoList directly. The
 * Composer stub stands in as delegate and records each updateReceivers report and whether the host
 * still had a screen presented at that moment. Editing covers switching TO and CC, swiping a row
 * open to delete it, and confirming or going back.
 */
#include "messagebox/ReceiversViewController.h"
#include "tests/app/messagebox/MessageBoxFixture.h"

namespace msgboxtest {
namespace {

class ReceiversTest : public MessageBoxTest {
  protected:
    // Counts reports and keeps the three lists as given; presentedAtReport starts true so only a
    // report made after the screen closed turns it false, and host is weak so the stub does not
    // keep the host alive.
    class Composer : public TOorCCDelegate {
      public:
        void updateReceivers(const std::optional<ReceiverList>& users,
                             const std::optional<ReceiverList>& delUsers,
                             const std::optional<TOorCCMap>& dicTOorCC) override {
            ++reports;
            kept = users;
            removed = delUsers;
            map = dicTOorCC;
            presentedAtReport =
                static_cast<bool>(host.lock() ? host.lock()->presentedViewController() : nullptr);
        }
        int reports = 0;
        std::optional<ReceiverList> kept, removed;
        std::optional<TOorCCMap> map;
        bool presentedAtReport = true;
        std::weak_ptr<ui::ViewController> host;
    };

    // Shows a fresh host, keeps the screen in list for the helpers below, and presents it; the
    // settle runs the first appearance, which sends the screen's first request.
    std::shared_ptr<ReceiversViewController> present(std::shared_ptr<ReceiversViewController> screen) {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        list = screen;
        host->present(screen, false);
        harness().settle();
        return screen;
    }
    // Builds one tinyUserInfoList user; an empty position leaves the key out.
    static Json user(const std::string& id, const std::string& name, const std::string& position = "선임") {
        Json u{{"userId", id}, {"userName", name}, {"teamName", "플랫폼팀"}, {"userType", "1"}};
        if (!position.empty())
            u["position"] = position;
        return u;
    }
    std::shared_ptr<ReceiversViewController::TinyUserInfoView> row(long i) {
        return std::dynamic_pointer_cast<ReceiversViewController::TinyUserInfoView>(
            list->overScrollTableView->cellForRowAtIndexPath({0, i}));
    }
    std::vector<std::string> shownIds() {
        std::vector<std::string> ids;
        for (const auto& u : list->users())
            ids.push_back(u->userId().value_or(""));
        return ids;
    }
    // Presents an editable screen with one TO user and one CC user wired to the composer, then
    // answers the detail request so both rows are on screen; composer->host is set only after
    // present has created the host.
    std::shared_ptr<ReceiversViewController> editable(std::shared_ptr<Composer> composer) {
        auto screen = std::make_shared<ReceiversViewController>();
        screen->userIds = std::vector<std::string>{"minsu.kim", "ara.lee"};
        screen->dicTOorCC = TOorCCMap{{"minsu.kim", true}, {"ara.lee", false}};
        screen->isShowTO = true;
        screen->isEditable = true;
        screen->__delegate = composer;
        present(screen);
        composer->host = host;
        channel->answer("tinyUserInfoList",
                        Json{{"users", {user("minsu.kim", "김민수"), user("ara.lee", "이아라")}}});
        settle();
        return screen;
    }

    std::shared_ptr<BaseViewController> host;
    std::shared_ptr<ReceiversViewController> list;
};

TEST_F(ReceiversTest, TheReceiversOfAMessageAreFilteredByToOrCc) {
    struct Case {
        int recvType;
        std::vector<std::string> ids;
        bool selected;
    };
    // recvType 0 keeps the two receivers marked 0 and their marks show selected; recvType 1 keeps
    // the one marked 1, unselected.
    const Case cases[] = {{0, {"minsu.kim", "soyeon.lee"}, true}, {1, {"ara.lee"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recvType);
        channel->sent.clear();
        auto screen = std::make_shared<ReceiversViewController>();
        screen->msgID = 41;
        screen->recvType = c.recvType;
        screen->isShowTO = true;
        present(screen);
        // A screen opened for a message has no confirm button.
        EXPECT_TRUE(list->titleBar->confirmButton->isHidden());
        ASSERT_EQ(channel->count("GetMessageReceivers"), 1u);
        EXPECT_EQ(channel->withKey("GetMessageReceivers")[0].body()["msgID"], 41);
        channel->answer("GetMessageReceivers", Json{{"receivers",
                                                     {{{"rcvID", "minsu.kim"}, {"recvType", 0}},
                                                      {{"rcvID", "ara.lee"}, {"recvType", 1}},
                                                      {{"rcvID", "soyeon.lee"}, {"recvType", 0}}}}});
        ASSERT_EQ(channel->count("tinyUserInfoList"), 1u);
        Json asked = Json::array();
        for (const auto& id : c.ids)
            asked.push_back(id);
        // The detail request asks only for the kept ids, in receiver order.
        EXPECT_EQ(channel->withKey("tinyUserInfoList")[0].body()["userIds"], asked);
        Json users = Json::array();
        for (const auto& id : c.ids)
            users.push_back(user(id, id));
        channel->answer("tinyUserInfoList", Json{{"users", users}});
        settle();
        EXPECT_EQ(shownIds(), c.ids);
        for (long i = 0; i < static_cast<long>(c.ids.size()); ++i) {
            EXPECT_FALSE(row(i)->toOrCCButton->isHidden());
            EXPECT_EQ(row(i)->toOrCCButton->isSelected(), c.selected);
        }
        host->dismiss(false);
        settle();
    }
}

TEST_F(ReceiversTest, RowsShowNameTeamAndPositionAndAMissingMapEntryCountsAsTo) {
    auto screen = std::make_shared<ReceiversViewController>();
    screen->userIds = std::vector<std::string>{"minsu.kim", "ara.lee", "soyeon.lee"};
    // Only the second user has a map entry, as CC; the first has none and still shows selected as
    // TO.
    screen->dicTOorCC = TOorCCMap{{"ara.lee", false}};
    screen->isShowTO = true;
    present(screen);
    // The third user has no position and an alias: the alias replaces the name and the group line
    // is the team alone, while other rows show team and position joined by a space.
    auto alias = user("soyeon.lee", "이소연", "");
    alias["alias"] = "소연";
    channel->answer("tinyUserInfoList",
                    Json{{"users", {user("minsu.kim", "김민수"), user("ara.lee", "이아라"), alias}}});
    settle();
    EXPECT_TRUE(row(0)->toOrCCButton->isSelected());
    EXPECT_FALSE(row(1)->toOrCCButton->isSelected());
    EXPECT_EQ(row(0)->userNameTextView->text(), "김민수");
    EXPECT_EQ(row(0)->groupNameTextView->text(), "플랫폼팀 선임");
    EXPECT_EQ(row(2)->userNameTextView->text(), "소연");
    EXPECT_EQ(row(2)->groupNameTextView->text(), "플랫폼팀");
    EXPECT_EQ(list->tabBar->recvTitleTextView->text(), localizedMessage("TEXTMESSAGERECEIVERLIST"));
}

TEST_F(ReceiversTest, WithoutIsShowToNoRowShowsTheMark) {
    auto screen = std::make_shared<ReceiversViewController>();
    screen->userIds = std::vector<std::string>{"minsu.kim"};
    present(screen);
    channel->answer("tinyUserInfoList", Json{{"users", {user("minsu.kim", "김민수")}}});
    settle();
    // Without isShowTO the mark stays hidden.
    EXPECT_TRUE(row(0)->toOrCCButton->isHidden());
}

TEST_F(ReceiversTest, AReadOnlyListTakesNoEdits) {
    auto screen = std::make_shared<ReceiversViewController>();
    screen->userIds = std::vector<std::string>{"minsu.kim"};
    screen->isShowTO = true;
    present(screen);
    channel->answer("tinyUserInfoList", Json{{"users", {user("minsu.kim", "김민수")}}});
    settle();
    auto first = row(0);
    // On a screen that is not editable the tap does not flip the mark, the swipe leaves the row at
    // x 0, deleteUser keeps the user, and no confirm button appears.
    harness().tap(first->toOrCCButton);
    EXPECT_TRUE(first->toOrCCButton->isSelected());
    first->handleSwipeLeft();
    harness().advance(0.5);
    EXPECT_DOUBLE_EQ(first->baseLayout->frame().origin.x, 0);
    first->deleteUser();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"minsu.kim"}));
    EXPECT_TRUE(list->titleBar->confirmButton->isHidden());
}

TEST_F(ReceiversTest, RemovingAndConfirmingReportsAfterTheScreenHasClosed) {
    auto composer = std::make_shared<Composer>();
    editable(composer);
    EXPECT_FALSE(list->titleBar->confirmButton->isHidden());
    // Switch the first to CC, swipe the second open and delete it.
    ASSERT_TRUE(harness().tap(row(0)->toOrCCButton));
    EXPECT_FALSE(row(0)->toOrCCButton->isSelected());
    auto second = row(1);
    // The drag starts at x 300 in the row and moves 120 to the left in two steps, which opens the
    // row by exactly deleteWidth.
    const auto start = second->convertPointTo({300, 30}, nullptr);
    auto touch = harness().touchDown(start);
    harness().touchMove(touch, {start.x - 60, start.y});
    harness().touchMove(touch, {start.x - 120, start.y});
    harness().touchUp(touch);
    harness().advance(0.5);
    EXPECT_DOUBLE_EQ(second->baseLayout->frame().origin.x, -ReceiversViewController::deleteWidth);
    ASSERT_TRUE(harness().tap(second->delButton));
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"minsu.kim"}));

    // Confirm closes the screen first and only then reports once, with the kept user, the removed
    // user and the full map, where the first user now reads false and the removed user's entry
    // stays.
    ASSERT_TRUE(harness().tap(list->titleBar->confirmButton));
    harness().finishTransitions();
    settle();
    ASSERT_EQ(composer->reports, 1);
    EXPECT_FALSE(composer->presentedAtReport);
    ASSERT_TRUE(composer->kept);
    ASSERT_EQ(composer->kept->size(), 1u);
    EXPECT_EQ((*composer->kept)[0]->userId(), "minsu.kim");
    ASSERT_TRUE(composer->removed);
    ASSERT_EQ(composer->removed->size(), 1u);
    EXPECT_EQ((*composer->removed)[0]->userId(), "ara.lee");
    EXPECT_EQ(composer->map, (TOorCCMap{{"minsu.kim", false}, {"ara.lee", false}}));
}

TEST_F(ReceiversTest, BackAfterEditsReportsNothing) {
    auto composer = std::make_shared<Composer>();
    editable(composer);
    // Back closes the screen and reports nothing, even after a removal.
    list->removeUser(list->users()[0]);
    ASSERT_TRUE(harness().tap(list->titleBar->backButton));
    harness().finishTransitions();
    settle();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(composer->reports, 0);
}

TEST_F(ReceiversTest, AnAnswerThatKeepsNoOneStillAsksAndShowsAnEmptyList) {
    auto screen = std::make_shared<ReceiversViewController>();
    screen->msgID = 41;
    screen->recvType = 1;
    present(screen);
    // With recvType 1 and only a receiver marked 0, the detail request still goes out with an
    // empty id list, and the empty answer ends loading.
    channel->answer("GetMessageReceivers", Json{{"receivers", {{{"rcvID", "minsu.kim"}, {"recvType", 0}}}}});
    ASSERT_EQ(channel->count("tinyUserInfoList"), 1u);
    EXPECT_EQ(channel->withKey("tinyUserInfoList")[0].body()["userIds"], Json::array());
    channel->answer("tinyUserInfoList", Json{{"users", Json::array()}});
    settle();
    EXPECT_TRUE(shownIds().empty());
    EXPECT_FALSE(loadingShown());
}

TEST_F(ReceiversTest, WithNeitherAMessageNorIdsNothingIsAsked) {
    // With no msgID and no userIds nothing is sent and no loading overlay appears.
    present(std::make_shared<ReceiversViewController>());
    EXPECT_TRUE(channel->sent.empty());
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(shownIds().empty());
}

TEST_F(ReceiversTest, FailedAnswersKeepTheList) {
    auto screen = std::make_shared<ReceiversViewController>();
    screen->msgID = 41;
    screen->recvType = 0;
    present(screen);
    // An answer without a receivers key sends no detail request.
    channel->answer("GetMessageReceivers", Json::object());  // no receivers: nothing follows
    EXPECT_EQ(channel->count("tinyUserInfoList"), 0u);
    // Appearing again asks once more; its 995 failure raises no alert, sends no detail request and
    // leaves no loading overlay.
    list->viewWillAppear(false);
    channel->fail("GetMessageReceivers", 995);
    settle();
    EXPECT_EQ(channel->count("tinyUserInfoList"), 0u);
    EXPECT_TRUE(harness().alertTexts().empty());
    EXPECT_FALSE(loadingShown());
}

}  // namespace
}  // namespace msgboxtest
