// The hub's buddy page on given answers: deleting checked rows, adding members, new and renamed
// groups, the counts and the asks to the hub.

#include <gtest/gtest.h>

#include "BuddyFixture.h"
#include "chatlist/buddy/ChatBuddyGrpEditViewController.h"
#include "chatlist/buddy/ChatBuddyListLayout.h"
#include "organisation/picker/OrganogramPopupViewController.h"
#include "tests/app/organisation_tree/RecordingChannel.h"
#include "tests/app/organisation_tree/TreeTestSupport.h"

namespace buddytest {
namespace {

using treetest::answer;
using treetest::group;
using treetest::user;

// Drives the hub's buddy page with no server: the list sends into a recording channel, and each
// case hands it the answers it wants through responseTcpData.
class ChatBuddyListLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Bundle::main().setBundlePath(treetest::sourceRoot() / "resources");
        ui::Image::setBundleRoot(treetest::sourceRoot() / "resources");
        CommonFunc::initCommon("com.example.kavro6");
        app = std::make_unique<uitest::AppFixture>();
        channel = std::make_shared<treetest::RecordingChannel>();
        // Making the recording channel current is what routes the list's requests into it, so
        // withKey can read back what was sent; TearDown clears it again.
        TcpChannel::setCurrent(channel);
        host = std::make_shared<BuddyHost>();
        list = std::make_shared<ChatBuddyListLayout>();
        host->place(list);
        // With the host as parent screen, the counts, the asks for chat or message, and every
        // presented picker or editor land on BuddyHost, where the cases read them.
        list->parentVC = host;
        app->harness.show(host);
        app->harness.settle();
    }
    // The list and host go before the app fixture, then the channel and bundle roots are cleared,
    // so the next case starts with nothing current.
    void TearDown() override {
        list.reset();
        host.reset();
        app.reset();
        TcpChannel::setCurrent(nullptr);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }
    // Feeds a successful "dptList" answer as if the server had sent it, then advances half a
    // second so the work queued on the main queue runs.
    void answerLevel(entity::ModelList<RP_DptGrp_R> groups, entity::ModelList<RP_DptUser_R> users) {
        list->responseTcpData(0, 0, "svok", answer(std::move(groups), std::move(users)), false, std::nullopt,
                              RequestKey("dptList"));
        app->harness.advance(0.5);
    }
    // A status of 0 comes with the result code "svok"; any other status comes with no result code,
    // which is how the failure cases (for example 999) are built.
    void answerKey(const std::string& key, const std::optional<std::string>& body, std::int32_t status = 0) {
        list->responseTcpData(status, 0, status == 0 ? std::optional<std::string>("svok") : std::nullopt,
                              body, false, std::nullopt, RequestKey(key));
        app->harness.advance(0.5);
    }
    // The root with two own groups, an empty one, a department and two people.
    void showRoot() {
        // The level is asked for first, so the answer that follows has a pending request to fill.
        list->queryData();
        // Sorted by the list, this gives rows 0 플랫폼 동료, 1 자주 연락, 2 빈 그룹, 3 모바일팀 (the department,
        // rgID 22), 4 김민수, 5 오서준; the cases tap by these indices.
        answerLevel({group(7001, "플랫폼 동료", 1), group(7002, "자주 연락", 2), group(7005, "빈 그룹", 3),
                     group(1000022, "모바일팀", 4, 22)},
                    {user("minsu.kim", "김민수"), user("seojun.oh", "오서준")});
    }
    void check(long row) {
        list->overScrollTableView->layoutIfNeeded();
        auto cell = list->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        // x = 20 hits the check box rather than opening the row; y = 30 falls inside the cell.
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({20, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    bool checked(long row) {
        // A row is either a group or a user, so when it is not a group its user mark is read.
        auto entry = list->dataList->at(row);
        auto g = BuddyListBaseLayout::asGroup(entry);
        return g ? g->isCheck() : BuddyListBaseLayout::asUser(entry)->isCheck();
    }
    bool showsText(const std::string& text) { return static_cast<bool>(app->harness.findByText(text)); }

    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<treetest::RecordingChannel> channel;
    std::shared_ptr<BuddyHost> host;
    std::shared_ptr<ChatBuddyListLayout> list;
};

// Rows are checked in the order 2, 0, 4, but the sent ids come out as "7001,7005", the order of
// the rows. Groups go with gTY 7 and people with gTY 3, each kind in its own request.
TEST_F(ChatBuddyListLayoutTest, DeletingTwoGroupsAndAPersonSendsTheirIdsInRowOrder) {
    showRoot();
    check(2);
    check(0);
    check(4);
    list->confirmDeleteChecked();
    app->harness.settle();
    ASSERT_TRUE(showsText(localizedMessage("DIALOGTEXTDELETEBUDDY")));
    ASSERT_TRUE(app->harness.tapText(localizedMessage("COMMON_OK")));
    app->harness.advance(0.5);
    const auto groups = channel->withKey("groupDelete");
    const auto users = channel->withKey("userDelete");
    ASSERT_EQ(groups.size(), 1U);
    ASSERT_EQ(users.size(), 1U);
    EXPECT_EQ(groups[0].code, 0x03000004U);
    EXPECT_EQ(groups[0].body()["gTY"], 7);
    EXPECT_EQ(groups[0].body()["gID"], "7001,7005");
    EXPECT_EQ(users[0].code, 0x03000014U);
    EXPECT_EQ(users[0].body()["gTY"], 3);
    EXPECT_EQ(users[0].body()["uID"], "minsu.kim");
    // Groups go first.
    EXPECT_EQ(channel->sent[channel->sent.size() - 2].key, "groupDelete");
}

TEST_F(ChatBuddyListLayoutTest, ACancelledDeleteSendsNothingAndKeepsTheMarks) {
    showRoot();
    check(0);
    list->confirmDeleteChecked();
    app->harness.settle();
    ASSERT_TRUE(app->harness.tapText(localizedMessage("COMMON_CANCEL")));
    app->harness.advance(0.5);
    EXPECT_TRUE(channel->withKey("groupDelete").empty());
    EXPECT_TRUE(checked(0));
}

// The marks are 0 (7001), 2 (7005), 4 (minsu.kim) and 5 (seojun.oh); each answer removes only the
// rows it names.
TEST_F(ChatBuddyListLayoutTest, OnlyTheRowsTheAnswersNameGoAndAMalformedEntryNamesNobody) {
    showRoot();
    check(0);
    check(2);
    check(4);
    check(5);
    list->deleteChecked();
    // Only one of the two groups went; "x" is no number.
    answerKey("groupDelete", R"({"gTY":7,"gID":"7005,x","aTY":0})");
    EXPECT_EQ(rowNames(*list),
              (std::vector<std::string>{"플랫폼 동료", "자주 연락", "모바일팀", "김민수", "오서준"}));
    EXPECT_TRUE(checked(0));
    // An entry without its second piece is skipped, not read past its end.
    answerKey("userDelete", R"({"gTY":3,"ID":"7001,:,7001:minsu.kim,","aTY":0})");
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"플랫폼 동료", "자주 연락", "모바일팀", "오서준"}));
    // The hub's counts show what is still checked: one own group and one person.
    ASSERT_FALSE(host->counts.empty());
    // The four slots follow the host's parameters; what stays checked is 플랫폼 동료 and 오서준.
    EXPECT_EQ(host->counts.back(), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(list->overScrollTableView->numberOfRowsInSection(0), 4);
}

// A failed status with no body must leave all six rows and the mark on row 0.
TEST_F(ChatBuddyListLayoutTest, AFailedDeleteShowsTheErrorAndKeepsTheRows) {
    showRoot();
    check(0);
    list->deleteChecked();
    answerKey("groupDelete", std::nullopt, 999);
    EXPECT_TRUE(showsText(localizedMessage("ALERT_INTERNET_CONNECTION_ERROR")));
    EXPECT_EQ(rowNames(*list).size(), 6U);
    EXPECT_TRUE(checked(0));
}

// Checking all four rows makes every slot one, so each row counts in a different slot; clearing
// the marks brings all four back to zero.
TEST_F(ChatBuddyListLayoutTest, TheFourCountsGoToTheHub) {
    list->queryData();
    answerLevel({group(7001, "플랫폼 동료", 1), group(1000022, "모바일팀", 2, 22)},
                {user("minsu.kim", "김민수", 1), user("minsu.kim.qa", "김민수", 2, "minsu.kim")});
    check(0);
    check(1);
    check(2);
    check(3);
    EXPECT_EQ(host->counts.back(), (std::vector<int>{1, 1, 1, 1}));
    list->clearAllChecks();
    EXPECT_EQ(host->counts.back(), (std::vector<int>{0, 0, 0, 0}));
}

// Row 2 is checked before row 1, yet the picker is titled 자주 연락: the first checked group is taken
// in row order, not tap order.
TEST_F(ChatBuddyListLayoutTest, MembersPickedForTheFirstCheckedGroupAreJoinedAndTheLevelAskedAgain) {
    showRoot();
    check(2);
    check(1);
    list->openAddMembers();
    app->harness.settle();
    auto picker = std::dynamic_pointer_cast<OrganogramPopupViewController>(host->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->titleBase, "자주 연락");
    EXPECT_EQ(picker->canGroupSelect, false);
    list->onSelectedMembers({}, {});  // nobody picked: nothing is sent
    EXPECT_TRUE(channel->withKey("userJoin").empty());
    // The concurrent post x.concurrent is joined under seoyeon.lee, the person it belongs to, as
    // the uID "ara.nam,seoyeon.lee" shows.
    list->onSelectedMembers({user("ara.nam", "남아라"), user("x.concurrent", "이서연", 0, "seoyeon.lee")},
                            {});
    const auto joins = channel->withKey("userJoin");
    ASSERT_EQ(joins.size(), 1U);
    EXPECT_EQ(joins[0].code, 0x03000011U);
    EXPECT_EQ(joins[0].body()["gID"], 7002);
    EXPECT_EQ(joins[0].body()["uID"], "ara.nam,seoyeon.lee");
    const auto asked = channel->withKey("dptList").size();
    // Once the join is answered the level is asked for again and every mark and count is cleared.
    answerKey("userJoin", R"({"uID":"ara.nam,seoyeon.lee","gID":7002})");
    EXPECT_EQ(channel->withKey("dptList").size(), asked + 1);
    EXPECT_FALSE(checked(1));
    EXPECT_FALSE(checked(2));
    EXPECT_EQ(host->counts.back(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ChatBuddyListLayoutTest, NoGroupOfOnesOwnInsideADepartment) {
    showRoot();
    // Enters the department 모바일팀 (row 3) directly; the answer that follows fills that level.
    list->pushParentGroup(BuddyListBaseLayout::asGroup(list->dataList->at(3)));
    answerLevel({}, {user("soyeon.kwon", "권소연", 15)});
    ASSERT_TRUE(app->harness.tap(list->addGroupButton));
    app->harness.settle();
    EXPECT_TRUE(showsText(localizedMessage("TOASTWARNINGCREATEBUDDYLISTGROUP")));
    EXPECT_FALSE(host->presentedViewController());
    // Advancing three seconds lets the toast go before the case returns to the root.
    app->harness.advance(3);
    list->goToParentGroup();
    showRoot();
    ASSERT_TRUE(app->harness.tap(list->addGroupButton));
    app->harness.settle();
    auto editor = std::dynamic_pointer_cast<ChatBuddyGrpEditViewController>(host->presentedViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->isCreate, true);
    // At the root a new group is created under id 3, the same id the root level is asked for by.
    EXPECT_EQ(editor->parentGroupId, 3);
}

TEST_F(ChatBuddyListLayoutTest, ANewGroupComesLastAndARenamedOneKeepsItsRow) {
    showRoot();
    check(0);
    auto added = group(7100, "새 그룹", 1);
    added->setGTY(7);
    // The added group goes to the end, giving 7 rows, and the marks and counts are cleared with
    // it.
    list->onGroupAdded(added);
    EXPECT_EQ(rowNames(*list).back(), "새 그룹");
    EXPECT_EQ(list->overScrollTableView->numberOfRowsInSection(0), 7);
    EXPECT_FALSE(checked(0));
    EXPECT_EQ(host->counts.back(), (std::vector<int>{0, 0, 0, 0}));
    check(1);
    list->openGroupEdit();
    app->harness.settle();
    auto editor = std::dynamic_pointer_cast<ChatBuddyGrpEditViewController>(host->presentedViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->isCreate, false);
    EXPECT_EQ(editor->currentGroupId, 7002);
    EXPECT_EQ(editor->currentGroupName, "자주 연락");
    auto renamed = group(7002, "자주 보는 사람", 2);
    // A group with the same id replaces its row in place, so the new name shows at row 1 and the
    // mark there is gone.
    list->onGroupModified(renamed);
    EXPECT_EQ(rowNames(*list)[1], "자주 보는 사람");
    EXPECT_FALSE(checked(1));
}

TEST_F(ChatBuddyListLayoutTest, ChatAndMessageTakeTheCheckedRowsToTheHub) {
    showRoot();
    // Even with nothing checked the hub is asked once, with both lists left empty.
    list->chatWithChecked();
    EXPECT_EQ(host->chats, 1);
    EXPECT_FALSE(host->chatGroups);
    EXPECT_FALSE(host->chatUsers);
    check(4);
    check(1);
    list->chatWithChecked();
    ASSERT_TRUE(host->chatGroups && host->chatUsers);
    EXPECT_EQ((*host->chatGroups)[0]->gID(), 7002);
    EXPECT_EQ((*host->chatUsers)[0]->uID(), "minsu.kim");
    EXPECT_FALSE(host->chatAutoInvited);
    list->messageToChecked();
    EXPECT_EQ(host->messages, 1);
    ASSERT_TRUE(host->messageGroups && host->messageUsers);
    EXPECT_EQ(host->messageUsers->size(), 1U);
}

TEST_F(ChatBuddyListLayoutTest, TheCreateButtonHidesWhileTheListMovesUp) {
    // 1 moves the list up and hides the create button; 0 shows it again.
    list->onScrollUpDown(1);
    EXPECT_TRUE(list->addGroupButton->isHidden());
    list->onScrollUpDown(0);
    EXPECT_FALSE(list->addGroupButton->isHidden());
}

}  // namespace
}  // namespace buddytest
