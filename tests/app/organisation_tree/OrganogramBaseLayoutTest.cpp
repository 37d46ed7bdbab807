// The organisation tree list against answers the test gives: order, search mode, marks and counts.

#include <gtest/gtest.h>

#include "RecordingChannel.h"
#include "TreeTestSupport.h"
#include "core/LocalizedMessage.h"
#include "organisation/tree/CheckedCountsReceiver.h"
#include "organisation/tree/OrganogramBaseLayout.h"
#include "platform/foundation/NotificationCenter.h"

namespace treetest {
namespace {

// Records every two-count report in order and ignores the four-count form.
class OrganogramCountingHub : public TreeHost, public CheckedCountsReceiver {
  public:
    void updateChatBuddyTitleBar(int, int, int, int) override {}
    void updateOrganogramTitleBar(int groups, int users) override { organogram.push_back({groups, users}); }
    std::vector<std::pair<int, int>> organogram;
};

class OrganogramBaseLayoutTest : public LocalTreeTest<OrganogramBaseLayout> {
  protected:
    void SetUp() override {
        // The recording channel is made current before the base set-up, so requests sent while the
        // list is built are recorded too. TearDown removes it only after the base tear-down.
        channel = std::make_shared<RecordingChannel>();
        TcpChannel::setCurrent(channel);
        LocalTreeTest::SetUp();
        list->parentVC = host;
    }
    void TearDown() override {
        LocalTreeTest::TearDown();
        TcpChannel::setCurrent(nullptr);
    }
    void answerTree(entity::ModelList<RP_DptGrp_R> groups, entity::ModelList<RP_DptUser_R> users) {
        // Answers as if the server replied "svok". The last argument selects tree or search
        // handling.
        list->handleDptListResponse(0, "svok", answer(std::move(groups), std::move(users)), "dptList");
        // Half a second passes so the answer is on screen before rows are read.
        app->harness.advance(0.5);
    }
    void answerSearch(entity::ModelList<RP_DptUser_R> users) {
        list->handleDptListResponse(0, "svok", answer({}, std::move(users)), "searchList");
        app->harness.advance(0.5);
    }
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        // Reads whichever list is on screen: the result in search mode and the tree otherwise, for
        // as many rows as the table reports. Names are dereferenced, so every row here must have
        // one.
        const auto& shown = list->isSearchMode ? list->searchList : list->dataList;
        for (long row = 0; row < list->numberOfRows(*list->overScrollTableView, 0); ++row) {
            const auto& entry = shown->at(static_cast<std::size_t>(row));
            if (auto g = BuddyListBaseLayout::asGroup(entry))
                names.push_back(*g->gNM());
            else if (auto u = BuddyListBaseLayout::asUser(entry))
                names.push_back(*u->uNM());
        }
        return names;
    }
    std::shared_ptr<RecordingChannel> channel;
};

TEST_F(OrganogramBaseLayoutTest, RowsAreGroupsThenMembersEachBySeqAndEqualSeqsKeepTheirOrder) {
    // The third argument is the seq. Groups come before members, and within each kind rows go by
    // rising seq, negative first. The two seq-2 groups and the two seq-1 members keep the order
    // they arrived in.
    answerTree({group(1, "g5", 5), group(2, "g2", 2), group(3, "g2b", 2)},
               {user("a", "u1", 1), user("b", "u0", 0), user("c", "u1b", 1), user("d", "neg", -3)});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"g2", "g2b", "g5", "neg", "u0", "u1", "u1b"}));
    struct Case {
        std::any a, b;
        int order;
    };
    // compareBySeq gives -1, 0 or 1 for before, equal and after. Equal seqs compare 0, and a group
    // comes before a member even when its seq (9) is larger than the member's (0).
    for (const auto& [a, b, order] : std::vector<Case>{{group(1, "", 5), group(2, "", 2), 1},
                                                       {group(1, "", 2), group(2, "", 2), 0},
                                                       {user("a", "", 9), group(2, "", 0), 1},
                                                       {group(1, "", 9), user("a", "", 0), -1},
                                                       {user("a", "", -1), user("b", "", 0), -1}})
        EXPECT_EQ(OrganogramBaseLayout::compareBySeq(a, b), order);
}

TEST_F(OrganogramBaseLayoutTest, AnEmptyRootIsAnEmptyListTitledWithTheOrganisation) {
    // With no groups and no members the title is the CHAT_TITLE_SECTION3 text, and the
    // TOASTWARNINGUSERLIST toast does not appear.
    list->queryData();
    answerTree({}, {});
    EXPECT_EQ(list->numberOfRows(*list->overScrollTableView, 0), 0);
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), localizedMessage("CHAT_TITLE_SECTION3"));
    EXPECT_FALSE(app->harness.findByText(localizedMessage("TOASTWARNINGUSERLIST")));
}

TEST_F(OrganogramBaseLayoutTest, SearchModeShowsTheResultAndLeavingItTheTreeWithoutAsking) {
    answerTree({group(21, "플랫폼팀", 1)}, {user("minsu.kim", "김민수", 1)});
    // The number of requests sent so far, used to show that leaving search mode asks for nothing.
    const auto asked = channel->sent.size();
    list->setSearchMode(true);
    EXPECT_TRUE(list->groupTitleBar->isHidden());
    // Search mode hides the bar and shows no rows until a result comes. The result is ordered by
    // seq, so the seq-1 member comes first.
    EXPECT_TRUE(shownNames().empty());
    answerSearch({user("b", "나중", 2), user("a", "먼저", 1)});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"먼저", "나중"}));
    list->setSearchMode(false);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"플랫폼팀", "김민수"}));
    EXPECT_FALSE(list->groupTitleBar->isHidden());
    EXPECT_EQ(channel->sent.size(), asked);
    // A result that comes after search mode ended is kept but not shown, and dropped on return.
    answerSearch({user("c", "늦은", 0)});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"플랫폼팀", "김민수"}));
    // Entering search mode again drops the late result. An empty result then brings the
    // TOASTWARNINGSEARCH toast.
    list->setSearchMode(true);
    EXPECT_TRUE(shownNames().empty());
    answerSearch({});
    app->harness.settle();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGSEARCH")));
}

TEST_F(OrganogramBaseLayoutTest, InSearchModeMarksAreClearedOnTheResultAndCountedForTheHubOnly) {
    auto hub = std::make_shared<OrganogramCountingHub>();
    list->setSearchMode(true);
    answerSearch({user("a", "가", 1), user("b", "나", 2), user("c", "다", 3)});
    auto second = BuddyListBaseLayout::asUser(list->searchList->at(1));
    second->setIsCheck(true);
    list->updateCheckedCount();  // the owner is not the hub: nothing to tell
    list->parentVC = hub;
    // Now the owner is the hub, which hears groups and users. One marked member gives (0, 1), and
    // clearing the marks reports (0, 0).
    list->updateCheckedCount();
    list->clearAllChecks();
    EXPECT_FALSE(second->isCheck());
    EXPECT_EQ(hub->organogram, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
    // In search mode rows are looked up in the result, where "c" has seq 3 and sits at row 2.
    // Group 21 is in no list because no tree was loaded.
    EXPECT_EQ(list->indexPathOfItem(user("c", "?"))->row, 2);
    EXPECT_FALSE(list->indexPathOfItem(group(21, "?")));
}

TEST_F(OrganogramBaseLayoutTest, PresenceReachesTheFirstOfAPersonsRowsInTheTreeAndInTheResult) {
    answerTree({}, {user("u1", "트리", 1)});
    list->setSearchMode(true);
    answerSearch({user("u1", "첫째", 1), user("u1", "둘째", 2)});
    auto notice = std::make_shared<RP_NotifyStatusChanged_R>();
    notice->setUID("u1");
    notice->setSta(6);
    // The notice is posted as its Model base. Only the first "u1" row of the tree and the first of
    // the result take presence 6.
    ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged",
                                                 std::static_pointer_cast<Model>(notice));
    EXPECT_EQ(BuddyListBaseLayout::asUser(list->dataList->at(0))->sta(), 6);
    EXPECT_EQ(BuddyListBaseLayout::asUser(list->searchList->at(0))->sta(), 6);
    EXPECT_EQ(BuddyListBaseLayout::asUser(list->searchList->at(1))->sta(), 0);
}

TEST_F(OrganogramBaseLayoutTest, PullingDownAsksForTheCurrentDepartmentAgain) {
    list->queryData();
    answerTree({group(21, "플랫폼팀", 1)}, {});
    list->pushParentGroup(BuddyListBaseLayout::asGroup(list->dataList->at(0)));
    answerTree({}, {user("minsu.kim", "김민수", 1)});
    list->refresh();
    // There are three tree requests: the first load, the opened department, and the refresh, which
    // asks for gID 21 again and clears dataList until its answer arrives.
    const auto asked = channel->withKey("dptList");
    ASSERT_EQ(asked.size(), 3U);
    EXPECT_EQ(asked[2].body()["gID"], 21);
    EXPECT_FALSE(list->dataList);
}

}  // namespace
}  // namespace treetest
