/*
 * Drives the message list through the shared fixture: it shows the box list or opens a box,
 * answers the requests the list sends on the fake channel, and checks the rows, request bodies,
 * alerts and toasts that follow. Every test starts with showBox, and most then call openBox with a
 * first page before acting. Answers are fed by key through channel->answer or channel->fail, and
 * settle lets each result reach the screen. Pushed messages are posted on the default notification
 * center under the name NewMessage, and the list's reaction to them is checked the same way.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "tests/app/messagebox/MessageBoxFixture.h"

namespace msgboxtest {
namespace {

using MessageListTest = MessageBoxTest;

// Builds the object a push carries: only id, class, date and a message type of 2 are set, and
// every other field is left as constructed.
std::shared_ptr<RP_GetMessageListItem_R> pushed(std::int64_t id, int messageClass, const std::string& date) {
    auto item = std::make_shared<RP_GetMessageListItem_R>();
    item->setMessageId(id);
    item->setMessageClass(messageClass);
    item->setMessageType(2);
    item->setDate(date);
    return item;
}

// Posts the item under NewMessage on the default center, the name whose handling the push tests
// below check.
void postNewMessage(const std::shared_ptr<RP_GetMessageListItem_R>& item) {
    ui::NotificationCenter::defaultCenter().post("NewMessage", item);
}

TEST_F(MessageListTest, TheBoxListHoldsTheFixedBoxesThenTheUsersBySeq) {
    showBox();
    std::vector<std::string> names;
    for (const auto& row : *list().dataList)
        names.push_back(std::any_cast<std::shared_ptr<RP_MsgCatItem_R>>(row)->catName().value_or(""));
    const std::vector<std::string> expected = {localizedMessage("TEXTMESSAGEALLBOX"),
                                               localizedMessage("TEXTMESSAGEINVESTINFOBOX"),
                                               localizedMessage("TEXTMESSAGESYSTEMINFOBOX"),
                                               "거래처",  // seq -4 sorts among the fixed boxes
                                               localizedMessage("TEXTMESSAGENONEBOX"),
                                               localizedMessage("TEXTMESSAGENOTICEBOX"),
                                               "프로젝트"};
    EXPECT_EQ(names, expected);
    // The box list is one page: the group title bar stays hidden and no further page is offered.
    EXPECT_TRUE(list().groupTitleBar->isHidden());
    EXPECT_EQ(list().moreDataPossible, false);
}

// Each case pairs a box id with the messageClass and optional catId that both its first-page and
// more-page requests must carry. User box 37 asks with class 1 and its own id as catId, box 1
// sends catId 0, and the other fixed boxes send no catId.
TEST_F(MessageListTest, EachBoxAsksForItsClassAndCategoryOnEveryPage) {
    struct Case {
        std::int32_t box;
        int messageClass;
        std::optional<int> catId;
    };
    const Case cases[] = {{100, 100, std::nullopt}, {7, 7, std::nullopt}, {8, 8, std::nullopt}, {1, 1, 0},
                          {2, 2, std::nullopt},     {37, 1, 37}};
    showBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Cleared so the counts below cover only this box's first page and its single more-page
        // request.
        channel->sent.clear();
        openBox(c.box, {message(1, 2, "2026-12-10 10:00:00")});
        // The over-scroll sends the more-page request, which differs from the first only in
        // currentCount: 0 for the first page, then 1 because one message is shown.
        list().overScroll(1);
        for (const auto& key : {"messageList", "messageListMore"}) {
            ASSERT_EQ(channel->count(key), 1u) << key;
            const auto body = channel->withKey(key).front().body();
            EXPECT_EQ(body["messageClass"], c.messageClass);
            if (c.catId) {
                EXPECT_EQ(body["catId"], *c.catId);
            } else {
                EXPECT_FALSE(body.contains("catId"));
            }
            EXPECT_EQ(body["messageType"], 3);
            EXPECT_EQ(body["readMode"], 3);
            EXPECT_EQ(body["requestCount"], 15);
            EXPECT_EQ(body["searchType"], 0);
            EXPECT_FALSE(body.contains("filter"));
            EXPECT_EQ(body["currentCount"], std::string(key) == "messageList" ? 0 : 1);
        }
        // The pending more-page request is closed with an empty page, and going back needs the
        // categoryList answer before the next case can open its box.
        channel->answer("messageListMore", page({}));
        list().goToBoxList();
        channel->answer("categoryList", boxes({}));
        settle();
    }
}

TEST_F(MessageListTest, PagesMergeWithoutRepeatsAndAPageOfKnownMessagesEndsPaging) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00"), message(2, 2, "2026-12-10 09:00:00"),
                  message(1, 2, "2026-12-10 10:00:00")});
    // The first page holds id 1 twice and shows it once.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_FALSE(list().groupTitleBar->isHidden());
    list().overScroll(1);
    // This page repeats id 2 and adds id 3, so only 3 joins and paging stays possible.
    channel->answer("messageListMore",
                    page({message(2, 2, "2026-12-10 09:00:00"), message(3, 2, "2026-12-09 09:00:00")}));
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(list().moreDataPossible, true);
    list().overScroll(1);
    // A page made only of known ids ends paging and unlocks the list view, so the over-scroll at
    // the end sends nothing and the count stays at two.
    channel->answer("messageListMore", page({message(3, 2, "2026-12-09 09:00:00")}));
    settle();
    EXPECT_EQ(list().moreDataPossible, false);
    EXPECT_FALSE(list().overScrollTableView->isLockListView);
    list().overScroll(1);
    EXPECT_EQ(channel->count("messageListMore"), 2u);
}

TEST_F(MessageListTest, DatesOfBothFormsSortByTimeAndNoDateSortsLast) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00"), message(2, 2, ""), message(3, 2, "20261210110000"),
                  message(4, 2, "어제"), message(5, 2, "2026-12-11 08:00:00")});
    const auto ids = shownIds();
    ASSERT_EQ(ids.size(), 5u);
    // Both the dashed form and the fourteen-digit form are read as times, so ids 5, 3 and 1 run
    // from newest to oldest, and every dated row comes before the rows without a usable date.
    EXPECT_EQ(std::vector<std::int64_t>(ids.begin(), ids.begin() + 3), (std::vector<std::int64_t>{5, 3, 1}));
    // An unreadable date counts as none.
    EXPECT_EQ(std::vector<std::int64_t>(ids.begin() + 3, ids.end()), (std::vector<std::int64_t>{2, 4}));
}

TEST_F(MessageListTest, CheckColumnChecksCaptionOpensLongPressChecksOnce) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00", 1, 0), message(2, 1, "2026-12-09 10:00:00")});
    // Converts a point inside a row's cell to window coordinates so the harness can hit that spot;
    // x 20 falls in the check column and x 200 in the caption.
    auto cellPoint = [&](long row, ui::Point p) {
        auto cell = list().overScrollTableView->cellForRowAtIndexPath({0, row});
        return cell->convertPointTo(p, nullptr);
    };
    // A tap in the check column only checks the row: nothing is presented and the cell's check box
    // shows checked.
    ASSERT_TRUE(harness().tap(cellPoint(0, {20, 30})));
    EXPECT_TRUE(shownMessages()[0]->isCheck());
    EXPECT_FALSE(box->presentedViewController());
    auto cell =
        std::dynamic_pointer_cast<MessageView>(list().overScrollTableView->cellForRowAtIndexPath({0, 0}));
    EXPECT_TRUE(cell->checkBoxButton->isChecked());

    // A long press of 3 on the caption checks the row instead of opening it, raising the selection
    // count to 2.
    ASSERT_TRUE(harness().longPress(cellPoint(1, {200, 30}), 3));
    settle();
    EXPECT_TRUE(shownMessages()[1]->isCheck());
    EXPECT_FALSE(box->presentedViewController());
    EXPECT_EQ(box->messageTitleBar->selCntTextView->text(), "2");

    // A plain tap on the caption opens the detail even while rows are checked; message 1, built
    // with 2 as its second argument, shows the received-message title.
    ASSERT_TRUE(harness().tap(cellPoint(0, {200, 30})));
    harness().finishTransitions();
    auto detail = std::dynamic_pointer_cast<MessageDetailViewController>(box->presentedViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->msgItem->messageId(), 1);
    EXPECT_EQ(detail->titleBar->titleTextView->text(),
              localizedMessage("TEXTMESSAGELOGDETAILRECEIVEMESSAGE"));
}

TEST_F(MessageListTest, RowsShowDirectionUnreadAndFiles) {
    ASSERT_TRUE(ui::TimeZone::setCurrent("Asia/Seoul"));  // the server's own zone: its times as written
    showBox();
    auto withFile = message(3, 2, "2026-12-08 10:00:00");
    // A non-empty files array makes the attachment icon visible; row 0 has none and keeps it
    // hidden.
    withFile["files"] = Json::array({{{"name", "a.pdf"}}});
    openBox(100,
            {message(1, 2, "2026-12-10 10:30:00", 1, 0), message(2, 1, "2026-12-09 10:00:00"), withFile});
    auto row = [&](long i) {
        return std::dynamic_pointer_cast<MessageView>(
            list().overScrollTableView->cellForRowAtIndexPath({0, i}));
    };
    EXPECT_EQ(row(0)->userNameTextView->text(), "김민수");
    // The tinted background belongs to message 1, built with trailing arguments 1 and 0; the read
    // test below shows a read row taking the plain background row 1 has here.
    EXPECT_EQ(row(0)->backgroundColor(), ui::Color::fromRGB255(190, 209, 221));
    // Seconds are dropped from the shown date.
    EXPECT_EQ(row(0)->messageDateTextView->text(), "2026-12-10 10:30");
    EXPECT_TRUE(row(0)->attachFileImageView->isHidden());
    EXPECT_EQ(row(1)->userNameTextView->text(), "한지우");
    EXPECT_EQ(row(1)->backgroundColor(), ui::Color::fromRGB255(250, 250, 250));
    EXPECT_FALSE(row(2)->attachFileImageView->isHidden());
    // Cleared so later tests read times in the default zone.
    ui::TimeZone::setCurrent(std::nullopt);
}

TEST_F(MessageListTest, DeletingRemovesTheMessagesWhoseIdsWereSent) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00"), message(2, 2, "2026-12-09 10:00:00"),
                  message(3, 2, "2026-12-08 10:00:00")});
    auto shown = shownMessages();
    // Rows 0 and 2 are checked directly, and updateCheckedCount brings the title bar in line
    // before delete is tapped.
    shown[0]->setIsCheck(true);
    shown[2]->setIsCheck(true);
    list().updateCheckedCount();
    ASSERT_TRUE(harness().tap(box->messageTitleBar->deleteButton));
    EXPECT_EQ(harness().alertTexts(),
              (std::vector<std::string>{localizedMessage("DIALOGTITLEDELETEMESSAGE"),
                                        localizedMessage("DIALOGTEXTDELETEMESSAGE"),
                                        localizedMessage("COMMON_CANCEL"), localizedMessage("COMMON_OK")}));
    // Cancel closes the alert without sending anything.
    ASSERT_TRUE(harness().tapAlertAction(localizedMessage("COMMON_CANCEL")));
    EXPECT_EQ(channel->count("deleteMessage"), 0u);

    // confirmDeleteChecked raises the same alert again; OK then sends one request whose msgID
    // joins the checked ids with commas, in row order.
    list().confirmDeleteChecked();
    settle();
    ASSERT_TRUE(harness().tapAlertAction(localizedMessage("COMMON_OK")));
    ASSERT_EQ(channel->count("deleteMessage"), 1u);
    const auto body = channel->withKey("deleteMessage").front().body();
    EXPECT_EQ(body["msgID"], "1,3");
    EXPECT_EQ(body["msgCls"], 0);
    EXPECT_EQ(body["msgType"], 2);
    EXPECT_EQ(body["delType"], 1);
    // The marks change before the answer: what goes is what was sent.
    shown[0]->setIsCheck(false);
    shown[1]->setIsCheck(true);
    // Only ids 1 and 3 are removed although row 0 is now unchecked and row 1 checked; the count
    // then reads 1 for the still-checked row 1.
    channel->answer("deleteMessage", std::optional<std::string>("{}"));
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(box->messageTitleBar->selCntTextView->text(), "1");
}

TEST_F(MessageListTest, NothingCheckedSendsNoDeleteAndAFailedDeleteKeepsTheRows) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00")});
    // Nothing is checked yet, so even argument 1 sends no request.
    list().deleteMessages(1);
    EXPECT_EQ(channel->count("deleteMessage"), 0u);
    shownMessages()[0]->setIsCheck(true);
    // With a row checked, argument 0 still sends nothing; only argument 1 asks.
    list().deleteMessages(0);
    EXPECT_EQ(channel->count("deleteMessage"), 0u);
    list().deleteMessages(1);
    // Status 995 keeps the row and raises the time-out text.
    channel->fail("deleteMessage", 995);
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
    const auto texts = harness().alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), localizedMessage("ALERT_TIMEOUT_ERROR")), texts.end());
}

TEST_F(MessageListTest, FailedListAnswersShowTheStatusText) {
    struct Case {
        std::int32_t status;
        std::optional<std::string> code;
        const char* key;
    };
    // Status 995 and 999 each map to their own text, and status 0 with a code maps to the server
    // text; in every case the shown rows stay and the loading overlay is gone.
    const Case cases[] = {{995, std::nullopt, "ALERT_TIMEOUT_ERROR"},
                          {999, std::nullopt, "ALERT_INTERNET_CONNECTION_ERROR"},
                          {0, std::string("sve0"), "ALERT_SERVER_COMMUNICATION_ERROR"}};
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        list().requestMessageList();
        channel->answer("messageList", std::nullopt, c.status, c.code);
        settle();
        const auto texts = harness().alertTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), localizedMessage(c.key)), texts.end());
        EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
        EXPECT_FALSE(loadingShown());
        // Dismissed so that the next case's alert is the only one found.
        if (auto alert = harness().topAlert())
            alert->dismiss(false);
        settle();
    }
}

TEST_F(MessageListTest, BackOnTheBoxListWarnsAndSendsNothing) {
    showBox();
    const auto sent = channel->sent.size();
    // Going back while the box list is already shown sends no request and shows the top-level
    // warning toast instead.
    list().goToBoxList();
    harness().settle();
    EXPECT_EQ(channel->sent.size(), sent);
    EXPECT_TRUE(harness().findByText(localizedMessage("TOASTWARNINGTOPLEVEL")));
}

TEST_F(MessageListTest, NoRecordOfTheOtherKindIsDrawnWhileTheModeChanges) {
    showBox();
    auto box37 = std::make_shared<RP_MsgCatItem_R>();
    box37->setCatId(37);
    list().openBox(*box37);
    // Opening a box empties the rows at once, so no box row is drawn as a message while the first
    // page is pending.
    EXPECT_EQ(list().numberOfRows(*list().overScrollTableView, 0), 0);
    // A push before the box's first page does not join the list of boxes.
    postNewMessage(pushed(9, 1, "2026-12-10 10:00:00"));
    channel->answer("messageList", page({message(1, 2, "2026-12-10 10:00:00")}));
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
    list().goToBoxList();
    // Going back likewise drops the messages before the box list arrives; the empty answer still
    // yields the five fixed boxes.
    EXPECT_EQ(list().numberOfRows(*list().overScrollTableView, 0), 0);
    channel->answer("categoryList", boxes({}));
    settle();
    EXPECT_EQ(list().numberOfRows(*list().overScrollTableView, 0), 5);
}

TEST_F(MessageListTest, APushedMessageJoinsOnlyABoxThatHoldsItAndOnlyOnce) {
    struct Case {
        const char* name;
        std::int32_t box;
        std::vector<Json> firstPage;
        std::shared_ptr<RP_GetMessageListItem_R> message;
        std::vector<std::int64_t> shown;
    };
    // The all box takes a push of any class and sorts it by date, so the newer 9 comes first; a
    // class box takes only its own class, placed by date after 1; a user box, a box whose first
    // page was empty and an id already shown each leave the list unchanged.
    const std::vector<Case> cases = {
        {"all box", 100, {message(1, 2, "2026-12-10 10:00:00")}, pushed(9, 8, "2026-12-11 10:00:00"), {9, 1}},
        {"its class",
         7,
         {message(1, 2, "2026-12-10 10:00:00", 7)},
         pushed(9, 7, "2026-12-09 10:00:00"),
         {1, 9}},
        {"another class",
         8,
         {message(1, 2, "2026-12-10 10:00:00", 8)},
         pushed(9, 7, "2026-12-11 10:00:00"),
         {1}},
        {"a user box", 37, {message(1, 2, "2026-12-10 10:00:00")}, pushed(9, 1, "2026-12-11 10:00:00"), {1}},
        {"empty box", 100, {}, pushed(9, 1, "2026-12-11 10:00:00"), {}},
        {"known id",
         100,
         {message(1, 2, "2026-12-10 10:00:00"), message(2, 2, "2026-12-09 10:00:00")},
         pushed(2, 1, "2026-12-09 10:00:00"),
         {1, 2}},
    };
    showBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openBox(c.box, c.firstPage);
        postNewMessage(c.message);
        settle();
        EXPECT_EQ(shownIds(), c.shown);
        list().goToBoxList();
        channel->answer("categoryList", boxes({}));
        settle();
    }
    // While the box list is shown a push changes nothing.
    postNewMessage(pushed(10, 1, "2026-12-11 10:00:00"));
    EXPECT_EQ(list().dataList->size(), 5u);
    // An object of another kind under the name is no message.
    openBox(100, {message(1, 2, "2026-12-10 10:00:00")});
    auto& center = ui::NotificationCenter::defaultCenter();
    center.post("NewMessage", std::make_shared<RP_MsgCatItem_R>());
    center.post("NewMessage", std::make_shared<std::int64_t>(11));
    // Even a real message item is ignored when posted as a plain void pointer, and so is a post
    // with no object at all.
    center.post("NewMessage", std::shared_ptr<void>(pushed(12, 1, "2026-12-11 10:00:00")));
    center.post("NewMessage");
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{1}));
}

TEST_F(MessageListTest, SearchAsksWithTheKeywordAndKeepsItsOwnList) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00")});
    box->enterSearchMode();
    // The keyword is sent with every space removed, not only trimmed, and with searchType 1; this
    // is the second messageList request after the box's own first page.
    list().search("  주간 회의 ");
    ASSERT_EQ(channel->count("messageList"), 2u);
    const auto body = channel->withKey("messageList").back().body();
    EXPECT_EQ(body["searchType"], 1);
    EXPECT_EQ(body["filter"], "주간회의");
    channel->answer("messageList", page({message(5, 2, "2026-12-10 10:00:00")}));
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{5}));
    // The search results replace the list rather than merge with it.
    EXPECT_EQ(list().dataList->size(), 1u);
    // A search with no results shows the search warning toast and leaves no rows.
    list().search("회의록");
    channel->answer("messageList", page({}));
    harness().settle();
    EXPECT_TRUE(harness().findByText(localizedMessage("TOASTWARNINGSEARCH")));
    EXPECT_TRUE(shownIds().empty());
}

TEST_F(MessageListTest, ReadingAMessageMarksItsRow) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00", 1, 0)});
    // didReadMessage takes the message id, sets isRead to 1 on that row, and the row redraws with
    // the plain background.
    list().didReadMessage(1);
    EXPECT_EQ(shownMessages()[0]->isRead(), 1);
    auto row =
        std::dynamic_pointer_cast<MessageView>(list().overScrollTableView->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(row->backgroundColor(), ui::Color::fromRGB255(250, 250, 250));
}

}  // namespace
}  // namespace msgboxtest
