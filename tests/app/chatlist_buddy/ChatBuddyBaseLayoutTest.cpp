// The buddy tree against the development server: its request, its order, an empty group and a
// failed answer.

#include <gtest/gtest.h>

#include <algorithm>

#include "BuddyFixture.h"
#include "tests/app/organisation_tree/RecordingChannel.h"
#include "tests/app/organisation_tree/TreeTestSupport.h"

namespace buddytest {
namespace {

class ChatBuddyBaseLayoutTest : public BuddyServerTest {};

TEST_F(ChatBuddyBaseLayoutTest, TheRootIsAskedOnceAndListsTheOwnGroupsBySeq) {
    auto list = showList<ChatBuddyBaseLayout>();
    list->queryData();
    list->queryData();  // nothing changed in between: no second request
    ASSERT_TRUE(firstRows(*list));
    const auto sent = channel->withKey("dptList");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].code, 0x02000001U);
    EXPECT_EQ(sent[0].body()["gID"], 3);
    EXPECT_EQ(sent[0].body()["gTY"], 7);
    EXPECT_FALSE(sent[0].body().contains("sch"));
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"플랫폼 동료", "자주 연락", "빈 그룹", "모바일팀"}));
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), localizedMessage("CHAT_TITLE_SECTION2"));
    EXPECT_TRUE(logged("chatbuddy queryData()"));
    // Folder pictures: yellow with members, grey when empty, green for the added department.
    auto image = [&](const std::string& name) {
        auto group = BuddyListBaseLayout::asGroup(list->dataList->at(rowOf(*list, name)));
        return std::string(ChatBuddyBaseLayout::groupRowImageName(group->rgID(), group->cCnt()));
    };
    EXPECT_EQ(image("플랫폼 동료"), "list_icon_folder1_yellow.png");
    EXPECT_EQ(image("빈 그룹"), "list_icon_folder1_grey.png");
    EXPECT_EQ(image("모바일팀"), "list_icon_folder1_green.png");
    // A group counts everything below it: 자주 연락 holds a group and two people, 모바일팀 its six.
    auto count = [&](const std::string& name) {
        return BuddyListBaseLayout::asGroup(list->dataList->at(rowOf(*list, name)))->cCnt();
    };
    EXPECT_EQ(count("자주 연락"), 3);
    EXPECT_EQ(count("빈 그룹"), 0);
    EXPECT_EQ(count("모바일팀"), 6);
}

TEST_F(ChatBuddyBaseLayoutTest, OwnGroupsSortUsersByNameAndDepartmentsBySeq) {
    auto list = showList<ChatBuddyBaseLayout>();
    list->queryData();
    ASSERT_TRUE(firstRows(*list));
    openRow(*list, "플랫폼 동료");
    ASSERT_TRUE(answered());
    // Plain text order of the names; the two called 김민수 are both there.
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"김민수", "김민수", "서하은", "신재현", "오서준"}));
    // The concurrent post names the person it belongs to; the other 김민수 has no second id.
    std::vector<std::string> realIds;
    for (long row = 0; row < 2; ++row) {
        auto user = BuddyListBaseLayout::asUser(list->dataList->at(row));
        realIds.push_back(user->uID().value_or("") + ">" + user->ruID().value_or("-"));
    }
    std::sort(realIds.begin(), realIds.end());
    EXPECT_EQ(realIds, (std::vector<std::string>{"minsu.kim.qa>minsu.kim", "minsu.kim>-"}));
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), "플랫폼 동료");
    list->goToParentGroup();
    ASSERT_TRUE(answered());
    openRow(*list, "모바일팀");
    ASSERT_TRUE(answered());
    EXPECT_EQ(list->currentRgID, 22);
    // A department keeps its own order (seq), not the names'.
    EXPECT_EQ(rowNames(*list),
              (std::vector<std::string>{"권소연", "황준호", "안다연", "송우진", "전예린", "하가은"}));
}

TEST_F(ChatBuddyBaseLayoutTest, ThreeLevelsDownGroupsComeBeforeUsers) {
    auto list = showList<ChatBuddyBaseLayout>();
    list->queryData();
    ASSERT_TRUE(firstRows(*list));
    openRow(*list, "자주 연락");
    ASSERT_TRUE(answered());
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"영업 담당", "권소연", "홍상민"}));
    openRow(*list, "영업 담당");
    ASSERT_TRUE(answered());
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"해외 고객", "남아라", "손지수"}));
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), "자주 연락 > 영업 담당");
    EXPECT_EQ(list->arrParentGroup.size(), 2U);
}

TEST_F(ChatBuddyBaseLayoutTest, AnEmptyGroupGoesBackToTheLevelOnScreen) {
    auto list = showList<ChatBuddyBaseLayout>();
    list->queryData();
    ASSERT_TRUE(firstRows(*list));
    const auto before = rowNames(*list);
    openRow(*list, "빈 그룹");
    ASSERT_TRUE(answered());
    EXPECT_TRUE(showsText(localizedMessage("TOASTWARNINGUSERLIST")));
    EXPECT_EQ(rowNames(*list), before);
    EXPECT_EQ(list->currentGroupId, 3);
    EXPECT_TRUE(list->arrParentGroup.empty());
    // Pulling down asks for the level on screen again.
    list->reset();
    ASSERT_TRUE(answered());
    EXPECT_EQ(channel->withKey("dptList").back().body()["gID"], 3);
    EXPECT_EQ(rowNames(*list), before);
}

TEST_F(ChatBuddyBaseLayoutTest, AFailedAnswerKeepsTheRowsAndTheirLevel) {
    auto list = showList<ChatBuddyBaseLayout>();
    list->queryData();
    ASSERT_TRUE(firstRows(*list));
    openRow(*list, "자주 연락");
    ASSERT_TRUE(answered());
    const auto before = rowNames(*list);
    channel->failNextWith = 995;
    openRow(*list, "영업 담당");
    ASSERT_TRUE(answered());
    EXPECT_TRUE(showsText(localizedMessage("ALERT_TIMEOUT_ERROR")));
    EXPECT_EQ(rowNames(*list), before);
    // The level and the way back are those of the rows still shown.
    EXPECT_EQ(list->currentGroupName, "자주 연락");
    EXPECT_EQ(list->arrParentGroup.size(), 1U);
    EXPECT_EQ(list->isChanged, false);
}

TEST_F(ChatBuddyBaseLayoutTest, AnotherKeyOnlyStopsTheLoadingView) {
    auto list = showList<ChatBuddyBaseLayout>();
    list->queryData();
    ASSERT_TRUE(firstRows(*list));
    const auto before = rowNames(*list);
    delegate->loadingView->startLoading();
    list->responseTcpData(0, 0, "svok", treetest::answer({}, {}), false, std::nullopt,
                          RequestKey("groupJoin"));
    app->harness.advance(0.5);
    EXPECT_TRUE(delegate->loadingView->isHidden() || !delegate->loadingView->superview());
    EXPECT_EQ(rowNames(*list), before);
}

// The order as a table: rows given in one order come out in the order of the rule.
struct SortCase {
    const char* name;
    std::int32_t rgID;
    std::vector<std::any> rows;
    std::vector<std::string> expected;
};

class CompareBuddyRowsTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(CompareBuddyRowsTest, RowsComeOutInTheRulesOrder) {
    using treetest::group;
    using treetest::user;
    const auto& c = GetParam();
    auto list = std::make_shared<ChatBuddyBaseLayout>(ui::Rect{});
    list->currentRgID = c.rgID;
    ListRows rows = c.rows;
    list->sortRows(rows);
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(rowName(row));
    EXPECT_EQ(names, c.expected);
    // The pairwise rule agrees with the sort.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_LE(list->compareBuddyRows(rows[i], rows[i + 1]), 0) << i;
}

std::any nameless(std::int32_t seq) {
    auto u = treetest::user("x" + std::to_string(seq), "", seq);
    u->setUNM(std::nullopt);
    return u;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareBuddyRowsTest,
    ::testing::Values(
        SortCase{"groups_by_seq_above_users",
                 0,
                 {treetest::user("b", "나", 1), treetest::group(2, "G2", 2), treetest::group(1, "G1", 1)},
                 {"G1", "G2", "나"}},
        SortCase{"users_by_name_at_the_root",
                 0,
                 {treetest::user("c", "다", 1), treetest::user("a", "가", 3), treetest::user("b", "Bob", 2)},
                 {"Bob", "가", "다"}},
        SortCase{"users_by_seq_in_a_department",
                 5,
                 {treetest::user("c", "다", 1), treetest::user("a", "가", 3), treetest::user("b", "Bob", 2)},
                 {"다", "Bob", "가"}},
        SortCase{"nameless_last",
                 0,
                 {nameless(1), treetest::user("b", "하", 9), treetest::user("a", "가", 5)},
                 {"가", "하", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace buddytest
