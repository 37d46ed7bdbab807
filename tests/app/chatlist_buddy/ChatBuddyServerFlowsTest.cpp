// The buddy page, the group editor and the group chooser against the development server.

#include <gtest/gtest.h>

#include "BuddyFixture.h"
#include "chatlist/buddy/ChatBuddyGroupSelPopupViewController.h"
#include "chatlist/buddy/ChatBuddyGrpEditViewController.h"
#include "chatlist/buddy/ChatBuddyListLayout.h"

namespace buddytest {
namespace {

// Hears the chooser's answer as the hub would.
class GroupChoice : public ChatBuddyGroupSelPopupVCDelegate {
  public:
    // Counts each call and keeps only the last ids and group id, so one confirm should leave calls
    // at 1.
    void onBuddyGroupSelected(const std::optional<std::string>& g, const std::optional<std::string>& u,
                              std::int32_t id) override {
        ++calls;
        groupIds = g;
        userIds = u;
        groupId = id;
    }
    int calls = 0;
    std::optional<std::string> groupIds;
    std::optional<std::string> userIds;
    std::int32_t groupId = 0;
};

class ChatBuddyServerFlowsTest : public BuddyServerTest {
  protected:
    // EXPECT rather than ASSERT lets the helper still return the page when the first rows do not
    // come.
    std::shared_ptr<ChatBuddyListLayout> showPage() {
        auto page = showList<ChatBuddyListLayout>();
        page->queryData();
        EXPECT_TRUE(firstRows(*page));
        return page;
    }
    std::shared_ptr<ChatBuddyGrpEditViewController> editor() {
        // The cast gives null when nothing is presented or when the presented controller is not
        // the editor, so editor() doubles as an "is it open" check.
        return std::dynamic_pointer_cast<ChatBuddyGrpEditViewController>(host->presentedViewController());
    }
    // Types into the editor's field and confirms with the return key.
    void typeName(const std::string& text) {
        auto screen = editor();
        ASSERT_TRUE(screen);
        // The field is emptied first, so the typed text replaces any name the editor preset. The
        // trailing "\n" acts as return.
        screen->titleEditText->setText("");
        app->harness.type(text + "\n");
        app->harness.settle();
    }
};

// The name "  거래처 " is sent trimmed to "거래처", with gTY 7 and pID 3 (the open root level), under
// code 0x03000002. After the answer the editor closes and the row is added at the end.
TEST_F(ChatBuddyServerFlowsTest, ANewGroupIsMadeWithTheTrimmedNameUnderTheOpenLevel) {
    auto page = showPage();
    ASSERT_TRUE(app->harness.tap(page->addGroupButton));
    app->harness.finishTransitions();
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->titleTextView->text(), localizedMessage("DIALOGTITLECREATEBUDDYLISTGROUP"));
    EXPECT_EQ(editor()->titleEditText->text(), "");
    typeName("  거래처 ");
    ASSERT_TRUE(answered());
    const auto sent = channel->withKey("groupAdd");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].code, 0x03000002U);
    EXPECT_EQ(sent[0].body()["gNM"], "거래처");
    EXPECT_EQ(sent[0].body()["gTY"], 7);
    EXPECT_EQ(sent[0].body()["pID"], 3);
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    // Last, whatever its seq; the next answer puts it in its place (seq 5, after 모바일팀).
    EXPECT_EQ(rowNames(*page).back(), "거래처");
    page->reset();
    ASSERT_TRUE(answered());
    EXPECT_EQ(rowNames(*page),
              (std::vector<std::string>{"플랫폼 동료", "자주 연락", "빈 그룹", "모바일팀", "거래처"}));
}

// A name of only spaces closes the editor, sends no groupAdd, and leaves the four rows as they
// were.
TEST_F(ChatBuddyServerFlowsTest, ABlankNameClosesTheEditorWithoutARequest) {
    auto page = showPage();
    ASSERT_TRUE(app->harness.tap(page->addGroupButton));
    app->harness.finishTransitions();
    typeName("   ");
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(channel->withKey("groupAdd").empty());
    EXPECT_EQ(rowNames(*page).size(), 4U);
}

// Return on the preset name still sends groupModify for gID 7002 with the same name. A second
// rename puts "연락처" into row 1 in place.
TEST_F(ChatBuddyServerFlowsTest, RenamingSendsEvenAnUnchangedNameAndTheRowTakesTheNewOne) {
    auto page = showPage();
    checkRow(*page, "자주 연락");
    page->openGroupEdit();
    app->harness.finishTransitions();
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->titleTextView->text(), localizedMessage("DIALOGTITLEEDITBUDDYLISTGROUPNAME"));
    EXPECT_EQ(editor()->titleEditText->text(), "자주 연락");
    app->harness.type("\n");
    ASSERT_TRUE(answered());
    ASSERT_EQ(channel->withKey("groupModify").size(), 1U);
    EXPECT_EQ(channel->withKey("groupModify")[0].body()["gNM"], "자주 연락");
    EXPECT_EQ(channel->withKey("groupModify")[0].body()["gID"], 7002);
    app->harness.finishTransitions();
    checkRow(*page, "자주 연락");
    page->openGroupEdit();
    app->harness.finishTransitions();
    typeName("연락처");
    ASSERT_TRUE(answered());
    app->harness.finishTransitions();
    EXPECT_EQ(rowNames(*page)[1], "연락처");
    EXPECT_EQ(host->counts.back(), (std::vector<int>{0, 0, 0, 0}));
}

// With failNextWith set, the next request fails. The editor stays open with the typed text and
// shows the timeout alert, and saveGroup sends again, making two groupAdd requests.
TEST_F(ChatBuddyServerFlowsTest, AFailedSaveKeepsTheEditorAndTheTypedName) {
    auto page = showPage();
    ASSERT_TRUE(app->harness.tap(page->addGroupButton));
    app->harness.finishTransitions();
    channel->failNextWith = 995;
    typeName("거래처");
    ASSERT_TRUE(answered());
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->titleEditText->text(), "거래처");
    EXPECT_TRUE(showsText(localizedMessage("ALERT_TIMEOUT_ERROR")));
    app->harness.finishTransitions();
    editor()->saveGroup();  // confirming again sends again
    ASSERT_TRUE(answered());
    EXPECT_EQ(channel->withKey("groupAdd").size(), 2U);
}

TEST_F(ChatBuddyServerFlowsTest, MembersJoinAGroupAndPeopleLeaveEveryGroup) {
    auto page = showPage();
    auto a = std::make_shared<RP_DptUser_R>();
    a->setUID("ara.nam");
    auto b = std::make_shared<RP_DptUser_R>();
    b->setUID("seojun.oh");
    checkRow(*page, "빈 그룹");
    // Clearing the sent list makes the later dptList count cover only the reload after the join.
    channel->sent.clear();
    page->joinUsersToCheckedGroups(entity::ModelList<RP_DptUser_R>{a, b});
    ASSERT_TRUE(answered());
    ASSERT_TRUE(answered());  // the level asked again
    EXPECT_EQ(channel->withKey("dptList").size(), 1U);
    EXPECT_EQ(host->counts.back(), (std::vector<int>{0, 0, 0, 0}));
    openRow(*page, "빈 그룹");
    EXPECT_EQ(rowNames(*page), (std::vector<std::string>{"남아라", "오서준"}));
    // 오서준 leaves every group of the user's: here and in 플랫폼 동료.
    checkRow(*page, "오서준");
    page->deleteChecked();
    ASSERT_TRUE(answered());
    EXPECT_EQ(rowNames(*page), (std::vector<std::string>{"남아라"}));
    page->goToParentGroup();
    ASSERT_TRUE(answered());
    openRow(*page, "플랫폼 동료");
    EXPECT_EQ(rowOf(*page, "오서준"), -1);
}

TEST_F(ChatBuddyServerFlowsTest, DeletedGroupsAndPeopleGoAsTheServerNamesThem) {
    auto page = showPage();
    // Another screen of the user's deletes 빈 그룹 first.
    auto other = std::make_shared<ChatBuddyListLayout>(ui::Rect{});
    other->queryData();
    ASSERT_TRUE(pumpUntil([&] { return other->dataList != nullptr; }) && answered());
    BuddyListBaseLayout::asGroup(other->dataList->at(static_cast<std::size_t>(rowOf(*other, "빈 그룹"))))
        ->setIsCheck(true);
    other->deleteChecked();
    ASSERT_TRUE(answered());
    // Here both groups, in row order: the server names only the one still there.
    checkRow(*page, "빈 그룹");
    checkRow(*page, "플랫폼 동료");
    channel->sent.clear();
    page->deleteChecked();
    ASSERT_TRUE(answered());
    ASSERT_EQ(channel->withKey("groupDelete").size(), 1U);
    EXPECT_EQ(channel->withKey("groupDelete")[0].body()["gID"], "7001,7005");
    // Only the group the server's answer names leaves this page. 빈 그룹, already gone on the server,
    // keeps its row here.
    EXPECT_EQ(rowNames(*page), (std::vector<std::string>{"자주 연락", "빈 그룹", "모바일팀"}));
    EXPECT_EQ(host->counts.back(), (std::vector<int>{1, 0, 0, 0}));
    // A group and a person of one level: the group goes with the group under it, the person leaves.
    openRow(*page, "자주 연락");
    checkRow(*page, "권소연");
    checkRow(*page, "영업 담당");
    channel->sent.clear();
    // Within one level, the group delete is sent first, with gID 7003, and the person's removal by
    // uID follows. pumpUntil waits until only 홍상민 is left.
    page->deleteChecked();
    ASSERT_TRUE(answered());
    ASSERT_TRUE(pumpUntil([&] { return rowNames(*page).size() == 1; }));
    EXPECT_EQ(channel->sent[0].key, "groupDelete");
    EXPECT_EQ(channel->sent[0].body()["gID"], "7003");
    EXPECT_EQ(channel->sent[1].body()["uID"], "soyeon.kwon");
    EXPECT_EQ(rowNames(*page), (std::vector<std::string>{"홍상민"}));
    // The server kept what it answered.
    page->isChanged = true;
    page->queryData();
    ASSERT_TRUE(answered());
    EXPECT_EQ(rowNames(*page), (std::vector<std::string>{"홍상민"}));
}

// The groupIds and userIds given to the chooser come back unchanged with the group chosen. Only
// the buddy groups are offered, in server order. Checking a second group unchecks the first, and
// checking it again hides confirm.
TEST_F(ChatBuddyServerFlowsTest, TheChooserOffersOwnGroupsOnlyWithOneCheckAndHandsBackTheIds) {
    host = std::make_shared<BuddyHost>();
    app->harness.show(host);
    auto chooser = std::make_shared<ChatBuddyGroupSelPopupViewController>();
    auto hub = std::make_shared<GroupChoice>();
    chooser->delegate = hub;
    chooser->groupIds = "22";
    chooser->userIds = "ara.nam,jisoo.son";
    host->present(chooser, true);
    app->harness.finishTransitions();
    ASSERT_TRUE(firstRows(*chooser->chatBuddyPopupLayout));
    auto& list = *chooser->chatBuddyPopupLayout;
    // The department added to the tree is not offered; the server's order stays.
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"플랫폼 동료", "자주 연락", "빈 그룹"}));
    EXPECT_TRUE(chooser->titleBar->confirmButton->isHidden());
    checkRow(list, "플랫폼 동료");
    checkRow(list, "빈 그룹");
    EXPECT_FALSE(BuddyListBaseLayout::asGroup(list.dataList->at(0))->isCheck());
    EXPECT_TRUE(BuddyListBaseLayout::asGroup(list.dataList->at(2))->isCheck());
    EXPECT_TRUE(chooser->titleBar->confirmButton->isEnabled());
    checkRow(list, "빈 그룹");
    EXPECT_TRUE(chooser->titleBar->confirmButton->isHidden());
    // A level with people but no groups: back to the level shown.
    openRow(list, "플랫폼 동료");
    EXPECT_TRUE(showsText(localizedMessage("TOASTWARNINGUSERLIST")));
    EXPECT_EQ(list.currentGroupId, 3);
    EXPECT_EQ(rowNames(list).size(), 3U);
    // Checked here, then another level opened: the choice is made among the rows shown.
    checkRow(list, "빈 그룹");
    // Opening another level drops the check made at the root, so confirm is hidden until 영업 담당
    // (7003) is checked.
    openRow(list, "자주 연락");
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"영업 담당"}));
    EXPECT_TRUE(chooser->titleBar->confirmButton->isHidden());
    checkRow(list, "영업 담당");
    ASSERT_TRUE(app->harness.tap(chooser->titleBar->confirmButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    ASSERT_EQ(hub->calls, 1);
    EXPECT_EQ(hub->groupIds, "22");
    EXPECT_EQ(hub->userIds, "ara.nam,jisoo.son");
    EXPECT_EQ(hub->groupId, 7003);
}

// Back with a group checked closes the chooser without a call to its delegate.
TEST_F(ChatBuddyServerFlowsTest, TheChoosersBackButtonJoinsNothing) {
    host = std::make_shared<BuddyHost>();
    app->harness.show(host);
    auto chooser = std::make_shared<ChatBuddyGroupSelPopupViewController>();
    auto hub = std::make_shared<GroupChoice>();
    chooser->delegate = hub;
    host->present(chooser, true);
    app->harness.finishTransitions();
    ASSERT_TRUE(firstRows(*chooser->chatBuddyPopupLayout));
    checkRow(*chooser->chatBuddyPopupLayout, "빈 그룹");
    ASSERT_TRUE(app->harness.tap(chooser->titleBar->backButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(hub->calls, 0);
}

}  // namespace
}  // namespace buddytest
