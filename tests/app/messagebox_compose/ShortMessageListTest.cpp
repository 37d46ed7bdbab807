/*
 * Tests the short-message list placed on a storage box page, and its detail screen, both driven by
 * the fake channel. The list fixture places the layout under the box's bars, sets a duration
 * option and queries. The first page answer fills dataList, and reaching the last row asks for
 * more with the count already shown. Search mode shows searchList instead. A delete sends the
 * checked ids and, on success, removes them from both lists. The detail fixture presents one item
 * with optional user ids and checks how the tinyUserInfoList answer fills the names.
 */
#include "messagebox/ReceiversViewController.h"
#include "messagebox/shortmessage/IPTMsgDetailViewController.h"
#include "messagebox/shortmessage/IPTMsgListLayout.h"
#include "platform/foundation/Locale.h"
#include "tests/app/messagebox/MessageBoxFixture.h"

namespace msgboxtest {
namespace {

// Items are titled with their id; type 1 items carry no sndId.
Json shortMessage(std::int64_t id, int type, const std::string& date) {
    auto item = message(id, type, date, 4);
    item["title"] = "문자 " + std::to_string(id);
    if (type == 1)
        item.erase("sndId");
    return item;
}

// The short-message list placed on a storage box under its bars, as a page would be.
class ShortMessageListTest : public MessageBoxTest {
  protected:
    void TearDown() override {
        shortList.reset();
        MessageBoxTest::TearDown();
    }
    IPTMsgListLayout& placeList() {
        showBox();
        shortList = std::make_shared<IPTMsgListLayout>();
        const auto size = box->view()->bounds().size;
        // The frame starts at the box's pageTop and takes the rest of its height.
        shortList->setFrame({0, UnifiedBoxViewController::pageTop, size.width,
                             size.height - UnifiedBoxViewController::pageTop});
        // parentVC is the box, which is where the detail screen is presented in the tests below.
        shortList->parentVC = box;
        box->view()->addSubview(shortList);
        // Set before queryData, which sends the first page request.
        shortList->setDurationOption(2);
        shortList->queryData();
        harness().layout();
        return *shortList;
    }
    // The list placed and its first page answered.
    IPTMsgListLayout& listWith(const std::vector<Json>& first) {
        placeList();
        channel->answer("IPTMsgList", page(first));
        settle();
        harness().layout();
        return *shortList;
    }
    std::vector<std::int64_t> shownIds() const {
        std::vector<std::int64_t> ids;
        // Reads whichever list the layout shows, so the ids follow search mode; an unset list
        // gives no ids.
        const auto& rows = shortList->isSearchMode ? shortList->searchList : shortList->dataList;
        if (rows)
            for (const auto& row : *rows)
                ids.push_back(std::any_cast<std::shared_ptr<RP_GetMessageListItem_R>>(row)->messageId());
        return ids;
    }
    std::shared_ptr<IPTMsgListLayout::IPTMsgView> row(long index) {
        return std::dynamic_pointer_cast<IPTMsgListLayout::IPTMsgView>(
            shortList->overScrollTableView->cellForRowAtIndexPath({0, index}));
    }
    // A tap at a point of a row, in the row's own coordinates.
    bool tapRow(long index, ui::Point at) {
        auto cell = row(index);
        // Converts the row-local point before tapping; returns false when that row has no cell.
        return cell && harness().tap(cell->convertPointTo(at, nullptr));
    }

    std::shared_ptr<IPTMsgListLayout> shortList;
};

TEST_F(ShortMessageListTest, PagesAskForClassFourAndStopOnAPageOfRepeats) {
    placeList();
    ASSERT_EQ(channel->count("IPTMsgList"), 1u);
    auto body = channel->withKey("IPTMsgList").front().body();
    EXPECT_EQ(channel->withKey("IPTMsgList").front().code, 0x05000005u);
    // The first page asks with currentCount 0 and a page size of 15, over the list's own start and
    // end dates.
    for (const auto& [key, value] : std::vector<std::pair<std::string, Json>>{{"messageClass", 4},
                                                                              {"messageType", 3},
                                                                              {"readMode", 3},
                                                                              {"currentCount", 0},
                                                                              {"requestCount", 15},
                                                                              {"searchType", 0},
                                                                              {"sDate", shortList->startDate},
                                                                              {"eDate", shortList->endDate}})
        EXPECT_EQ(body[key], value) << key;
    // filter is sent only with a search.
    EXPECT_FALSE(body.contains("filter"));
    EXPECT_FALSE(body.contains("catId"));
    // Two share an id: two rows, newest first; an undated one sorts last.
    channel->answer("IPTMsgList", page({shortMessage(1, 2, "2026-12-01 09:00:00"), shortMessage(2, 1, ""),
                                        shortMessage(1, 2, "2026-12-01 09:00:00"),
                                        shortMessage(3, 2, "2026-12-05 09:00:00")}));
    settle();
    // The repeated id 1 gives one row: 3 is newest and comes first, then 1, and 2 is last because
    // it has no date.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 1, 2}));

    // The table reached its last row and asked for more; a short next page still allows another,
    // one that adds nothing ends the paging.
    ASSERT_EQ(channel->count("IPTMsgListMore"), 1u);
    body = channel->withKey("IPTMsgListMore").back().body();
    // currentCount counts distinct rows, 3, not the four items received.
    EXPECT_EQ(body["currentCount"], 3);
    EXPECT_EQ(body["messageClass"], 4);
    channel->answer("IPTMsgListMore", page({shortMessage(4, 1, "2026-11-20 09:00:00")}));
    settle();
    // One new row was added, so paging goes on and the next request carries currentCount 4.
    EXPECT_TRUE(shortList->moreDataPossible);
    ASSERT_EQ(channel->count("IPTMsgListMore"), 2u);
    EXPECT_EQ(channel->withKey("IPTMsgListMore").back().body()["currentCount"], 4);
    channel->answer("IPTMsgListMore", page({shortMessage(4, 1, "2026-11-20 09:00:00")}));
    settle();
    // A page that repeats id 4 adds nothing, so paging stops.
    EXPECT_EQ(shortList->moreDataPossible, false);
    // Later overscrolls send nothing and leave the table unlocked.
    shortList->overScroll(1);
    EXPECT_EQ(channel->count("IPTMsgListMore"), 2u);
    EXPECT_FALSE(shortList->overScrollTableView->isLockListView);
    // Id 4, dated before 1, is placed between 1 and the undated 2.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{3, 1, 4, 2}));
}

TEST_F(ShortMessageListTest, AnEmptySearchShowsTheToastAndAnEmptyListDoesNot) {
    listWith({});
    settle();
    // An empty list that is not a search shows no toast.
    EXPECT_FALSE(harness().findByText(localizedMessage("TOASTWARNINGSEARCH")));
    shortList->isSearchMode = true;
    // Spaces inside the keyword are removed too, and search requests use searchType 1.
    shortList->search(" 회 의 ");
    ASSERT_EQ(channel->count("IPTMsgList"), 2u);
    const auto body = channel->withKey("IPTMsgList").back().body();
    EXPECT_EQ(body["searchType"], 1);
    EXPECT_EQ(body["filter"], "회의");
    channel->answer("IPTMsgList", page({}));
    harness().settle();
    // An empty search answer shows the toast.
    EXPECT_TRUE(harness().findByText(localizedMessage("TOASTWARNINGSEARCH")));
    // A blank keyword sends no next page and leaves the table free.
    shortList->searchKeyword = " ";
    shortList->moreDataPossible = true;
    shortList->overScroll(1);
    EXPECT_EQ(channel->count("IPTMsgListMore"), 0u);
    EXPECT_FALSE(shortList->overScrollTableView->isLockListView);
}

TEST_F(ShortMessageListTest, TheCheckAreaChecksAndTheRestOfTheRowOpens) {
    listWith({shortMessage(1, 1, "2026-12-05 09:00:00"), shortMessage(2, 2, "2026-12-04 09:00:00"),
              shortMessage(3, 3, "2026-12-03 09:00:00")});
    // x 30 lies in the check area; taps at x 200 below open the row instead.
    ASSERT_TRUE(tapRow(0, {30, 30}));
    settle();
    EXPECT_FALSE(box->presentedViewController());
    EXPECT_TRUE(row(0)->__data->isCheck());
    EXPECT_FALSE(row(0)->checkImageView->isHidden());
    // A checked row shows its check image on a light gray background.
    EXPECT_EQ(row(0)->backgroundColor(), ui::Color::fromRGB255(238, 238, 238));

    struct Case {
        long row;
        const char* title;
        std::vector<std::string> userIds;
    };
    // Type 1 gives the sent title and no ids; type 2 gives the received title with the sender's
    // id; type 3 gives the received title but no ids.
    const Case cases[] = {{0, "TEXTIPPMESSAGEDETAILSENDMESSAGE", {}},
                          {1, "TEXTIPPMESSAGEDETAILRECEIVEMESSAGE", {"minsu.kim"}},
                          {2, "TEXTIPPMESSAGEDETAILRECEIVEMESSAGE", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(tapRow(c.row, {200, 30}));
        harness().finishTransitions();
        auto detail = std::dynamic_pointer_cast<IPTMsgDetailViewController>(box->presentedViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->titleBar->titleTextView->text(), localizedMessage(c.title));
        // value_or makes a missing id list and an empty one compare alike.
        EXPECT_EQ(detail->userIds.value_or(std::vector<std::string>{}), c.userIds);
        detail->dismiss(false);
        harness().finishTransitions();
    }
    // Opening never checked anything.
    EXPECT_TRUE(row(0)->__data->isCheck());
    EXPECT_FALSE(row(1)->__data->isCheck());
}

TEST_F(ShortMessageListTest, DeleteSendsTheCheckedIdsAndRemovesThemFromBothLists) {
    listWith({shortMessage(1, 2, "2026-12-05 09:00:00"), shortMessage(2, 2, "2026-12-04 09:00:00"),
              shortMessage(3, 1, "2026-12-03 09:00:00"), shortMessage(4, 2, "2026-12-02 09:00:00"),
              shortMessage(5, 2, "2026-12-01 09:00:00")});
    // Checks rows 0 and 2, which hold ids 1 and 3.
    ASSERT_TRUE(tapRow(0, {30, 30}));
    ASSERT_TRUE(tapRow(2, {30, 30}));
    // Nothing is sent on a negative answer.
    shortList->onDialogResult(0, 0);
    EXPECT_EQ(channel->count("deleteIPTMsg"), 0u);

    // A failed delete leaves rows and checks.
    shortList->onDialogResult(1, 0);
    ASSERT_EQ(channel->count("deleteIPTMsg"), 1u);
    const auto sent = channel->withKey("deleteIPTMsg").front();
    EXPECT_EQ(sent.code, 0x05000007u);
    const auto body = sent.body();
    EXPECT_EQ(body["msgType"], 65);
    EXPECT_EQ(body["delType"], 1);
    // The checked ids are joined with commas in row order.
    EXPECT_EQ(body["msgID"], "1,3");
    // Status 0 with a sve1 result and no body is treated as a server error.
    channel->answer("deleteIPTMsg", std::nullopt, 0, std::string("sve1"));
    settle();
    EXPECT_TRUE(harness().findByText(localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR")));
    harness().tapAlertAction(localizedMessage("COMMON_OK"));
    harness().finishTransitions();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(row(0)->__data->isCheck());

    // The checks survive the failure, so the retry sends the same ids.
    shortList->onDialogResult(1, 0);
    EXPECT_EQ(channel->withKey("deleteIPTMsg").back().body()["msgID"], "1,3");
    channel->answer("deleteIPTMsg", Json::object());
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2, 4, 5}));
    // The table's row count follows the shortened data list.
    EXPECT_EQ(shortList->overScrollTableView->numberOfRowsInSection(0), 3);
}

TEST_F(ShortMessageListTest, ADeleteAlsoLeavesTheListNotOnShow) {
    listWith({shortMessage(1, 2, "2026-12-05 09:00:00"), shortMessage(2, 2, "2026-12-04 09:00:00")});
    shortList->isSearchMode = true;
    shortList->search("문자");
    // The search answer holds only id 2.
    channel->answer("IPTMsgList", page({shortMessage(2, 2, "2026-12-04 09:00:00")}));
    settle();
    // Row 0 of the search list is id 2.
    ASSERT_TRUE(tapRow(0, {30, 30}));
    shortList->onDialogResult(1, 0);
    EXPECT_EQ(channel->withKey("deleteIPTMsg").back().body()["msgID"], "2");
    channel->answer("deleteIPTMsg", Json::object());
    settle();
    // Id 2 is gone from the search list and, once search mode is off, from the data list too,
    // leaving only 1.
    EXPECT_TRUE(shownIds().empty());
    shortList->isSearchMode = false;
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
}

// The detail on given answers: the names of each kind of row.
class ShortMessageDetailTest : public MessageBoxTest {
  protected:
    void TearDown() override {
        detail.reset();
        host.reset();
        MessageBoxTest::TearDown();
    }
    // Presents a fixed item with the given type and ids; presenting and settling send the
    // tinyUserInfoList request that the tests then answer.
    void open(int type, std::optional<std::vector<std::string>> ids) {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        detail = std::make_shared<IPTMsgDetailViewController>();
        auto item = std::make_shared<RP_GetMessageListItem_R>();
        item->setMessageId(7);
        item->setMessageType(type);
        item->setTitle(std::string("3층 회의실로 오세요"));
        item->setDate(std::string("2026-12-01 09:30:00"));
        // Shown as the receivers when the id list is empty.
        item->setReceiverNames(std::string("김민수, 이하은"));
        detail->msgItem = item;
        detail->userIds = std::move(ids);
        host->present(detail, false);
        harness().finishTransitions();
        settle();
    }
    // Wraps id/name pairs into the users array that the answer expects.
    static Json users(const std::vector<std::pair<std::string, std::string>>& people) {
        Json list = Json::array();
        for (const auto& [id, name] : people)
            list.push_back({{"userId", id}, {"userName", name}});
        return Json{{"users", list}};
    }

    std::shared_ptr<BaseViewController> host;
    std::shared_ptr<IPTMsgDetailViewController> detail;
};

TEST_F(ShortMessageDetailTest, NamesFollowTheKindOfMessage) {
    struct Case {
        const char* what;
        int type;
        std::optional<std::vector<std::string>> ids;
        std::vector<std::string> asked;
        std::vector<std::pair<std::string, std::string>> answer;
        const char* sender;
        const char* receivers;
    };
    // asked is the request's userIds: the given ids with the logged-in user added at the end when
    // absent, so a list that already holds it is not extended.
    const std::vector<Case> cases = {
        {"sent to A and B",
         1,
         std::vector<std::string>{"a", "b"},
         {"a", "b", me},
         {{"a", "에이"}, {"b", "비"}, {me, "한지우"}},
         "한지우",
         "에이,비"},
        {"sent to A and oneself",
         1,
         std::vector<std::string>{"a", me},
         {"a", me},
         {{"a", "에이"}, {me, "한지우"}},
         "한지우",
         "에이,한지우"},
        {"received from C",
         2,
         std::vector<std::string>{"c"},
         {"c", me},
         {{"c", "씨"}, {me, "한지우"}},
         "씨",
         "한지우"},
        {"another type", 3, std::vector<std::string>{"c"}, {"c", me}, {{"c", "씨"}, {me, "한지우"}}, "", ""},
        {"sent, from the list without ids",
         1,
         std::vector<std::string>{},
         {me},
         {{me, "한지우"}},
         "한지우",
         "김민수, 이하은"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        channel->sent.clear();
        open(c.type, c.ids);
        ASSERT_EQ(channel->count("tinyUserInfoList"), 1u);
        EXPECT_EQ(channel->sent.back().body()["userIds"], Json(c.asked));
        EXPECT_EQ(detail->messageEditText->text(), "3층 회의실로 오세요");
        // Only the date part of the item's date is shown.
        EXPECT_EQ(detail->senderTabBar->datetimeTextView->text(), "2026-12-01");
        channel->answer("tinyUserInfoList", users(c.answer));
        EXPECT_EQ(detail->senderTabBar->senderTextView->text(), c.sender);
        // Sent items join the receiver names with a comma and no space; received items show the
        // logged-in user; type 3 shows neither.
        EXPECT_EQ(detail->receiverTabBar->receiversTextView->text(), c.receivers);
        detail->dismiss(false);
        harness().finishTransitions();
    }
}

// In Korean the sender and receiver captions are drawn whole from the bar's left edge and end clear
// of the names.
TEST_F(ShortMessageDetailTest, KoreanCaptionsEndBeforeTheNames) {
    // The locale is set only around open, so the captions are built in Korean and later tests see
    // the default.
    ui::Locale::setCurrent("ko_KR");
    open(2, std::vector<std::string>{"c"});
    ui::Locale::setCurrent(std::nullopt);
    channel->answer("tinyUserInfoList", users({{"c", "김민수"}, {me, "한지우"}}));
    // Each entry pairs a caption key with its bar, caption view and names view for the shared
    // layout check.
    const msgboxtest::CaptionBar bars[] = {
        {"TEXTMESSAGELOGDETAILSENDER", detail->senderTabBar, detail->senderTabBar->sendTitleTextView,
         detail->senderTabBar->senderTextView},
        {"TEXTMESSAGELOGDETAILRECEIVER", detail->receiverTabBar, detail->receiverTabBar->recvTitleTextView,
         detail->receiverTabBar->receiversTextView},
    };
    for (const auto& b : bars)
        msgboxtest::expectCaptionClearOfNames(harness(), b);
}

TEST_F(ShortMessageDetailTest, AFailedAnswerLeavesTheNamesEmptyAndTheListShowsOnlyOneself) {
    open(2, std::vector<std::string>{"c"});
    // A failed answer leaves the names blank and raises no alert.
    channel->answer("tinyUserInfoList", std::nullopt, 0, std::string("sve1"));
    EXPECT_EQ(detail->senderTabBar->senderTextView->text(), "");
    EXPECT_FALSE(harness().topAlert());
    ASSERT_TRUE(harness().tap(detail->receiverTabBar->detailButton));
    harness().finishTransitions();
    auto list = std::dynamic_pointer_cast<ReceiversViewController>(detail->presentedViewController());
    ASSERT_TRUE(list);
    // The receivers list falls back to the logged-in user alone, with an empty title.
    EXPECT_EQ(list->userIds, (std::vector<std::string>{me}));
    EXPECT_EQ(list->titleBar->titleTextView->text(), "");
}

}  // namespace
}  // namespace msgboxtest
