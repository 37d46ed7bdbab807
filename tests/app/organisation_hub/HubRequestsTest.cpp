// The organisation page's own-team button and actions, and the hub's room creation and joins.

#include <gtest/gtest.h>

#include "HubFixture.h"
#include "chatlist/buddy/ChatBuddyGroupSelPopupViewController.h"
#include "platform/foundation/NotificationCenter.h"

namespace hubtest {
namespace {

std::vector<std::int32_t> ids(const std::vector<std::shared_ptr<BuddyListBaseLayout::ParentGroup>>& path) {
    std::vector<std::int32_t> values;
    for (const auto& entry : path)
        values.push_back(entry->gID.value_or(-1));
    return values;
}

std::string dptList(std::initializer_list<std::int32_t> groups) {
    nlohmann::json grps = nlohmann::json::array();
    for (auto id : groups)
        grps.push_back({{"gID", id}, {"gNM", "d" + std::to_string(id)}, {"gTY", 2}});
    return nlohmann::json{{"grps", grps}}.dump();
}

// The my-team button goes straight to the person's own department 211 and lays out the path above
// it. It reuses the path that the hub's first myGroup answer already stored.
TEST_F(HubTest, MyTeamJumpsToTheOwnDepartmentWithItsPath) {
    showHub();
    tapTab(3);
    organisationLoaded();
    auto page = hub->organogramListLayout;
    // The server lists the departments above 서버파트 parent first: 플랫폼팀, 개발본부, the company.
    ASSERT_TRUE(page->myGroup);
    // myGroup holds the path starting from the own department: 211 first, then its parents 21 and
    // 20.
    EXPECT_EQ(ids(*page->myGroup), (std::vector<std::int32_t>{211, 21, 20}));

    // Only messages sent from here on are read by bodies(), so the loading traffic from showing
    // the hub is not counted.
    const auto from = channel->sent.size();
    ASSERT_FALSE(page->myTeamButton->isHidden());
    page->myTeamButton->sendActions(ui::ControlEvent::touchUpInside);
    // The member row of department 211 appearing shows that its list has arrived. The pending
    // answer is then drained so nothing is still in flight when the checks run.
    ASSERT_TRUE(pumpUntil([&] { return rowNamed(*page, "김태호") != -1; }));
    ASSERT_TRUE(waitForAnswer());
    // arrParentGroup is the breadcrumb from the root down: 1, 20, 21. It is myGroup reversed, with
    // the root 1 in front and without 211 itself, which becomes currentGroupId.
    EXPECT_EQ(ids(page->arrParentGroup), (std::vector<std::int32_t>{1, 20, 21}));
    EXPECT_EQ(page->currentGroupId, 211);
    // Exactly one dptList, for 211, and no myGroup query prove that the stored path was used
    // instead of asking again.
    const auto sent = bodies("dptList", from);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["gID"], 211);
    EXPECT_TRUE(bodies("myGroup", from).empty());
    EXPECT_NE(page->groupTitleBar->groupNameTextView->text().find("플랫폼팀"), std::string::npos);
}

// handleMyGroupResponse is fed answers directly, without the server, to see which path each one
// stores and when a later queryData asks again.
TEST_F(HubTest, MyGroupAnswersMakeThePathAndOnlyFailuresAskAgain) {
    showHub();
    auto page = hub->organogramListLayout;
    // One answer body and the path it must leave in myGroup.
    struct Case {
        std::string answer;
        std::vector<std::int32_t> path;
    };
    // Own department 211: the walk stops at it, skips the root and keeps the answer's order.
    const Case cases[] = {
        {dptList({21, 20, 211, 5}), {211, 21, 20}}, {dptList({21, 1}), {211, 21}}, {dptList({}), {}}};
    // myGroup is reset before each case so a path from the previous case cannot satisfy the check.
    // In {21, 20, 211, 5} the result begins with 211, followed by the entries before it, and the 5
    // after it is dropped. In {21, 1} the root 1 is skipped. An empty list still sets myGroup, to
    // an empty path.
    for (const auto& c : cases) {
        page->myGroup.reset();
        page->handleMyGroupResponse(0, "svok", c.answer, "myGroup");
        ASSERT_TRUE(page->myGroup) << c.answer;
        EXPECT_EQ(ids(*page->myGroup), c.path) << c.answer;
    }
    // An empty path: the button does nothing.
    page->arrParentGroup.clear();
    // With no breadcrumb, moveToMyTeam leaves currentGroupId where it was, at 1.
    page->moveToMyTeam();
    EXPECT_EQ(page->currentGroupId, 1);

    // A failure (and an answer that cannot be read) leave the path unknown: the next query asks.
    for (const auto& [status, data] : {std::pair<std::int32_t, std::optional<std::string>>{995, std::nullopt},
                                       {0, std::string("not json")}}) {
        // The two failures are status 995 with no data, and status 0 with an "svok" status text
        // but a body that is not JSON.
        page->myGroup.reset();
        page->handleMyGroupResponse(status, status == 0 ? std::optional<std::string>("svok") : std::nullopt,
                                    data, "myGroup");
        // Unlike the empty-list answer above, a failure leaves myGroup unset. That unset value is
        // what makes queryData send a new myGroup query.
        EXPECT_FALSE(page->myGroup);
        const auto from = channel->sent.size();
        page->queryData();
        EXPECT_EQ(bodies("myGroup", from).size(), 1U);
        // The overlay may go with the department list before the path's answer: wait for the path.
        ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(page->myGroup); }));
        ASSERT_TRUE(waitForAnswer());
    }
    // Once the path is known, a reload flagged by isChanged sends no myGroup query.
    const auto from = channel->sent.size();
    page->isChanged = true;
    page->queryData();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(bodies("myGroup", from).empty());
}

// checkedIds joins the ids of checked rows into two comma-separated strings, departments first and
// members second. A member counts by its ruID when it has one, so person("uid-1", "r1") gives r1,
// and by its own id otherwise, so u2. The unchecked department 31 is left out.
TEST_F(HubTest, AddToBuddiesHandsDepartmentAndMemberIdsToTheChooser) {
    showHub();
    auto page = hub->organogramListLayout;
    // The lambda marks a row checked and returns it, so it can be added to the list in one
    // expression.
    auto checked = [](auto row) {
        row->setIsCheck(true);
        return row;
    };
    auto rows = std::make_shared<ListRows>();
    rows->emplace_back(checked(department(30)));
    rows->emplace_back(department(31));
    rows->emplace_back(checked(person("uid-1", std::string("r1"))));
    rows->emplace_back(checked(person("u2", std::nullopt)));
    page->dataList = rows;
    EXPECT_EQ(page->checkedIds(), std::make_pair(std::string("30"), std::string("r1,u2")));

    const auto from = channel->sent.size();
    // Sub-menu code 33 presents the group chooser, carrying the same two id strings.
    hub->selectSubMenu(33);
    app->harness.finishTransitions();
    auto chooser =
        std::dynamic_pointer_cast<ChatBuddyGroupSelPopupViewController>(hub->presentedViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->groupIds, "30");
    EXPECT_EQ(chooser->userIds, "r1,u2");
    app->harness.settle();
    EXPECT_TRUE(bodies("groupJoin", from).empty());  // the joins wait for the chooser
    EXPECT_TRUE(bodies("userJoin", from).empty());

    // After clearAllChecks both strings are empty.
    page->clearAllChecks();
    EXPECT_EQ(page->checkedIds(), std::make_pair(std::string(), std::string()));
}

// onBuddyGroupSelected sends one groupJoin for the departments and one userJoin for the members
// into the chosen group 7002.
TEST_F(HubTest, JoinsGoOutAfterTheChoiceAndEitherAnswerReloadsTheBuddyPage) {
    showHub();
    // 플랫폼 동료 (7002) is one of jiwoo.han's groups; "nobody" is unknown to the server.
    const auto from = channel->sent.size();
    hub->onBuddyGroupSelected(std::string("21"), std::string("ara.lee,nobody"), 7002);
    const auto groupJoins = bodies("groupJoin", from);
    const auto userJoins = bodies("userJoin", from);
    ASSERT_EQ(groupJoins.size(), 1U);
    ASSERT_EQ(userJoins.size(), 1U);
    // The groupJoin body carries gID 3, gTY 2 and the department ids as one string. The userJoin
    // body passes the member string unchanged.
    EXPECT_EQ(groupJoins[0], (nlohmann::json{{"gID", 3}, {"gTY", 2}, {"groups", "21"}}));
    EXPECT_EQ(userJoins[0], (nlohmann::json{{"uID", "ara.lee,nobody"}, {"gID", 7002}}));
    // Two dptList reloads are awaited, one for each join answer, even though the member join is
    // refused.
    ASSERT_TRUE(pumpUntil([&] { return bodies("dptList", from).size() >= 2; }));
    ASSERT_TRUE(waitForAnswer());
    // The refused member join still shows why.
    EXPECT_TRUE(app->harness.findByText(localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR")));

    // Departments alone go at once; members without a chosen group send nothing.
    const auto next = channel->sent.size();
    // A department string with an empty member string sends its groupJoin at once.
    hub->addBuddies(std::string("22"), std::string());
    hub->requestJoin(std::nullopt, std::string("ara.lee"), 0);
    EXPECT_EQ(bodies("groupJoin", next).size(), 1U);
    EXPECT_TRUE(bodies("userJoin", next).empty());
    ASSERT_TRUE(waitForAnswer());
}

// requestCreateChatRoom warns and sends nothing for an empty pick. A pick of jiwoo.han alone gets
// a different warning.
TEST_F(HubTest, CreatingARoomRefusesEmptyPicksAndSendsMemberIds) {
    showHub();
    const auto from = channel->sent.size();
    hub->requestCreateChatRoom(CommunicationViewController::GroupList(),
                               CommunicationViewController::UserList(), std::nullopt);
    app->harness.settle();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGCREATECHATROOMANYONE")));
    // Advancing three seconds lets the first toast go before the second is looked for.
    app->harness.advance(3);
    hub->requestCreateChatRoom(
        std::nullopt, entity::ModelList<RP_DptUser_R>{person("jiwoo.han", std::nullopt)}, std::nullopt);
    app->harness.settle();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGCREATECHATROOM")));
    EXPECT_TRUE(bodies("createRoom", from).empty());

    // A member with a ruID goes under it; one without any id is left out, not sent as null.
    hub->requestCreateChatRoom(entity::ModelList<RP_DptGrp_R>{department(211)},
                               entity::ModelList<RP_DptUser_R>{person("x", std::string("ara.lee")),
                                                               person(std::nullopt, std::nullopt),
                                                               person("taeho.kim", std::nullopt)},
                               entity::ModelList<RP_DptUser_R>{person(std::nullopt, std::nullopt)});
    // One createRoom is sent. ara.lee goes by the ruID instead of "x", the member with no id is
    // dropped, and taeho.kim goes by its own id. The auto-invite list held only an id-less member,
    // so it is sent as [].
    const auto sent = bodies("createRoom", from);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["chatterList"], (nlohmann::json{"ara.lee", "taeho.kim"}));
    EXPECT_EQ(sent[0]["autoInviteChatterList"], nlohmann::json::array());
    EXPECT_EQ(sent[0]["groupIdList"], (nlohmann::json{211}));
    // The room made is opened on the room page, from page 1.
    ASSERT_TRUE(pumpUntil([&] {
        // The fake room page records calls as strings. rfind(prefix, 0) == 0 is a prefix test for
        // an "openChatRoom R…" call.
        return std::any_of(roomPage->calls.begin(), roomPage->calls.end(),
                           [](const std::string& call) { return call.rfind("openChatRoom R", 0) == 0; });
    }));
    // An offset of 0 means the pager moved back to page 1.
    EXPECT_DOUBLE_EQ(hub->pageLayout->contentOffset().x, 0);
}

// The CreateChatRoom notice carries old and new member lists. The new members become chatterList,
// and minsu.kim from the old list becomes the only auto-invitee. jiwoo.han, though listed, is not
// invited.
TEST_F(HubTest, TheOlderRoomsCreateChatRoomNoticeMakesARoomWithInvitees) {
    showHub();
    const auto from = channel->sent.size();
    auto object = std::make_shared<ui::Dictionary>();
    // The lambda builds a shared member list with the given ids and no ruID, as the notice's
    // values expect.
    auto users = [](std::initializer_list<const char*> names) {
        auto list = std::make_shared<entity::ModelList<RP_DptUser_R>>();
        for (const char* name : names)
            list->push_back(person(std::string(name), std::nullopt));
        return list;
    };
    (*object)["oldUsers"] = ui::Value(users({"minsu.kim", "jiwoo.han"}));
    (*object)["newUsers"] = ui::Value(users({"ara.lee", "taeho.kim"}));
    ui::NotificationCenter::defaultCenter().post("CreateChatRoom", object);
    auto sent = bodies("createRoom", from);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["chatterList"], (nlohmann::json{"ara.lee", "taeho.kim"}));
    EXPECT_EQ(sent[0]["autoInviteChatterList"], (nlohmann::json{"minsu.kim"}));
    ASSERT_TRUE(waitForAnswer());

    // Lists of another kind, or no object, change nothing.
    const auto next = channel->sent.size();
    // A newUsers value that is a string rather than a member list, and a notice with no object,
    // each send nothing: the sent count stays at next.
    auto wrong = std::make_shared<ui::Dictionary>();
    (*wrong)["newUsers"] = ui::Value(std::string("ara.lee"));
    ui::NotificationCenter::defaultCenter().post("CreateChatRoom", wrong);
    ui::NotificationCenter::defaultCenter().post("CreateChatRoom", nullptr);
    app->harness.settle();
    EXPECT_EQ(channel->sent.size(), next);
}

TEST_F(HubTest, ARoomAskedForFromAScreenOverTheHubOpensOnceThatScreenIsGone) {
    showHub();
    // A colleague's profile over the hub, whose chat button asks the hub for the room.
    auto profile = std::make_shared<ui::ViewController>();
    // The plain view controller stands in for the profile and is presented without animation, so
    // it is already over the hub.
    navigation->present(profile, false);
    app->harness.settle();
    ASSERT_EQ(hub->presentedViewController(), profile);
    hub->requestCreateChatRoom(
        std::nullopt, entity::ModelList<RP_DptUser_R>{person("taeho.kim", std::nullopt)}, std::nullopt);
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(roomPage->calls.begin(), roomPage->calls.end(),
                           [](const std::string& call) { return call.rfind("openChatRoom R", 0) == 0; });
    }));
    // The profile is gone once the room has opened.
    EXPECT_FALSE(hub->presentedViewController());
}

// In search mode the checked rows come from searchList, not the tree. The department checked
// before the search therefore does not appear in checkedGroups.
TEST_F(HubTest, OrganisationActionsReadTheSearchResultInSearchMode) {
    showHub();
    tapTab(3);
    organisationLoaded();
    auto page = hub->organogramListLayout;
    checkRow(*page, "개발본부");
    hub->startSearch();
    ASSERT_TRUE(page->isSearchMode);
    // Entering search hides the my-team button.
    EXPECT_TRUE(page->myTeamButton->isHidden());
    page->requestSearch("김태호");
    ASSERT_TRUE(pumpUntil([&] { return page->searchList != nullptr; }));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(page->searchList && !page->searchList->empty());
    // asUser casts the first search result to its member row type so it can be checked.
    BuddyListBaseLayout::asUser(page->searchList->front())->setIsCheck(true);
    EXPECT_TRUE(page->checkedGroups().empty());
    ASSERT_EQ(page->checkedUsers().size(), 1U);
    EXPECT_EQ(page->checkedUsers().front()->uNM(), "김태호");
    // Scrolling towards the top shows the button again; down hides it.
    page->onScrollUpDown(0);
    EXPECT_FALSE(page->myTeamButton->isHidden());
    page->onScrollUpDown(1);
    EXPECT_TRUE(page->myTeamButton->isHidden());
}

}  // namespace
}  // namespace hubtest
