/*
 * Checks the notes box list through the notes fixture: it opens the screen, waits for the server's
 * answers and looks at the recorded requests and the rows that result. The tests trace how box
 * choice, type and period panels, keyword search and paging shape each messageList body, how fixed
 * boxes and seq-sorted user categories fill the box table, and how stars, pushed notes and taps on
 * rows change the list or open the detail. Each test begins with openNotes, and most steps that
 * send a request are followed by waitForAnswers before any checks.
 */
#include "NotesFixture.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/CommHandler.h"
#include "notes/NoteDetailViewController.h"
#include "notes/NoteTableViewCell.h"

namespace notestest {
namespace {

class BoxListTest : public NotesTest {
  protected:
    // The filter panel's button with that text.
    void tapChoice(const std::string& text) {
        auto button = app->harness.findByText(text);
        ASSERT_TRUE(button) << text;
        ASSERT_TRUE(app->harness.tap(button));
        app->harness.settle();
        // Waiting here means the request the choice sends has been answered before the caller
        // inspects the body or the rows.
        waitForAnswers();
    }
    std::shared_ptr<NoteTableViewCell> row(long index) {
        // Null when the row has no visible cell or that cell is not a NoteTableViewCell, so
        // callers scroll first or assert on the result.
        return std::dynamic_pointer_cast<NoteTableViewCell>(box->views.tv->cellForRowAtIndexPath({0, index}));
    }
};

TEST_F(BoxListTest, FirstRequestAsksForAllBoxesOfThreeMonths) {
    openNotes();
    ASSERT_TRUE(last("categoryList"));
    // The category list is asked for with an empty JSON object as its body.
    EXPECT_EQ(last("categoryList")->data, "{}");
    EXPECT_EQ(last("categoryList")->code, 0x05000094u);
    const auto* list = last("messageList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->code, 0x05000005u);
    const Json expected = {{"messageClass", 100},
                           {"messageType", 3},
                           {"readMode", 3},
                           {"sDate", AppFunc::threeMonthsAgo()},
                           {"eDate", AppFunc::todayDateString()},
                           {"currentCount", 0},
                           {"requestCount", 20},
                           {"searchType", 100},
                           {"favType", 2},
                           {"isDel", 0}};
    // The whole body is compared, so any extra or missing field fails, including a filter or catId
    // key.
    EXPECT_EQ(list->body(), expected);
    // The seed's three months hold 21 notes that are not deleted: one page of twenty, newest first.
    ASSERT_EQ(box->data.size(), 20u);
    // Adjacent pairs must have non-increasing date keys, which proves newest-first order over the
    // whole page.
    for (std::size_t i = 1; i < box->data.size(); ++i)
        EXPECT_GE(NoteListSupport::dateKey(box->data[i - 1]->date()),
                  NoteListSupport::dateKey(box->data[i]->date()));
    EXPECT_EQ(box->views.titleL->text(), "쪽지");
    EXPECT_EQ(box->views.tv->numberOfRowsInSection(0), 20);
}

TEST_F(BoxListTest, BoxTypeAndPeriodMakeTheRequest) {
    openNotes();
    // Each row gives the box id and title passed in, the messageClass and catId the request must
    // carry, and the title shown. Id 15 with a title gives class 100 and catId 15; id 99 gives
    // class 100 without catId; id 1 gives class 1 with catId 0.
    struct Case {
        int box;
        const char* title;
        int messageClass;
        std::optional<int> catId;
        const char* shown;
    } boxes[] = {
        {1, "", 1, 0, "미분류"},
        {2, "", 2, std::nullopt, "공지사항"},
        {6, "", 6, std::nullopt, "쪽지"},
        {7, "", 7, std::nullopt, "투자정보"},
        {8, "", 8, std::nullopt, "시스템"},
        {15, "프로젝트", 100, 15, "프로젝트"},
        {3, "", 100, 3, "쪽지"},
        {99, "", 100, std::nullopt, "쪽지"},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.box);
        box->selectNoteType(c.box, c.title);
        waitForAnswers();
        const auto body = last("messageList")->body();
        EXPECT_EQ(body["messageClass"], c.messageClass);
        // The catId key must be missing, not just null, when the case expects none.
        EXPECT_EQ(body.contains("catId"), c.catId.has_value());
        if (c.catId) {
            EXPECT_EQ(body["catId"], *c.catId);
        }
        EXPECT_EQ(box->views.titleL->text(), c.shown);
        EXPECT_EQ(body["sDate"], AppFunc::threeMonthsAgo());
    }
    // Types and periods are chosen in their panels.
    struct Choice {
        // Tag 1 is the type panel, and tag 2 the period panel.
        int tag;
        const char* text;
        const char* field;
        Json value;
    } choices[] = {
        {1, "받은 쪽지", "messageType", 2},
        {1, "보낸 쪽지", "messageType", 1},
        {1, "전체", "messageType", 3},
        {2, "1주일", "sDate", AppFunc::oneWeekAgo()},
        {2, "오늘", "sDate", AppFunc::todayDateString()},
        {2, "1년", "sDate", AppFunc::oneYearAgo()},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.text);
        app->harness.tap(c.tag == 1 ? box->views.typeBtn : box->views.dateBtn);
        app->harness.settle();
        // Tapping the panel's button must show its panel before a choice can be found by its text.
        ASSERT_FALSE((c.tag == 1 ? box->views.typeFilterV : box->views.dateFilterV)->isHidden());
        tapChoice(c.text);
        // Choosing closes the panel again and shows the choice's text in the label beside the
        // button.
        EXPECT_TRUE((c.tag == 1 ? box->views.typeFilterV : box->views.dateFilterV)->isHidden());
        EXPECT_EQ(last("messageList")->body()[c.field], c.value);
        EXPECT_EQ((c.tag == 1 ? box->views.selectedTypeL : box->views.selectedDateL)->text(), c.text);
        for (const auto& item : box->data) {
            // After a received or sent choice every row has that type; value 3 (all) is not
            // checked per row.
            if (std::string(c.field) == "messageType" && c.value != 3) {
                EXPECT_EQ(item->messageType(), c.value == 1 ? 1 : 2);
            }
        }
    }
    // A box chosen later puts the period back to three months but keeps the type.
    box->selectNoteType(7, "");
    waitForAnswers();
    // The period label goes back to "3개월" while the type choice made above stays in place.
    EXPECT_EQ(last("messageList")->body()["sDate"], AppFunc::threeMonthsAgo());
    EXPECT_EQ(box->views.selectedDateL->text(), "3개월");
    // A box id of -2 or less only changes the id.
    const auto sent = channel->sent.size();
    box->selectNoteType(-5, "");
    // The id is stored, and the unchanged request count shows no page was asked for.
    EXPECT_EQ(box->currentGroupId, -5);
    EXPECT_EQ(channel->sent.size(), sent);
    // No box: the category list is asked for instead of a page.
    box->selectNoteType(0, "");
    waitForAnswers();
    // Box 0 sends categoryList as the newest request instead of messageList.
    EXPECT_EQ(channel->sent.back().key, "categoryList");
}

TEST_F(BoxListTest, BoxTableKeepsTheFixedRowsFirstAndSortsCategoriesBySeq) {
    openNotes();
    // The seed's categories: 15 (seq 3), 16 (seq -1), 17 (seq 0), 18 (seq -4).
    std::vector<std::pair<int, std::string>> rows;
    for (const auto& item : box->catalogData)
        rows.emplace_back(item->catId(), item->catName().value_or(""));
    // Seven fixed rows come first, then user categories by ascending seq: 18 (-4), 16 (-1), 17
    // (0), 15 (3).
    const std::vector<std::pair<int, std::string>> expected = {
        {100, localizedMessage("TEXTMESSAGEALLBOX")},
        {7, localizedMessage("TEXTMESSAGEFAVBOX")},
        {8, localizedMessage("TEXTMESSAGEINVESTINFOBOX")},
        {1, localizedMessage("TEXTMESSAGESYSTEMINFOBOX")},
        {2, localizedMessage("TEXTMESSAGENOTICEBOX")},
        {2, localizedMessage("TEXTMESSAGENONEBOX")},
        {2, localizedMessage("TEXTMESSAGEREMOVEBOX")},
        {18, "보관"},
        {16, "거래처"},
        {17, "개인"},
        {15, "프로젝트"},
    };
    EXPECT_EQ(rows, expected);
    // The boundary between fixed rows and user categories lies between index 6 and index 7.
    EXPECT_FALSE(box->catalogData[6]->isUserCategory());
    EXPECT_TRUE(box->catalogData[7]->isUserCategory());
}

TEST_F(BoxListTest, PagingMergesUntilAPageAddsNothing) {
    openNotes();
    ASSERT_EQ(box->data.size(), 20u);
    auto& tv = *box->views.tv;
    auto toBottom = [&] {
        // Scrolling 10 points past the bottom is what starts the next page's request.
        tv.setContentOffset({0, tv.contentSize().height - tv.bounds().height() + 10}, false);
        app->harness.settle();
        waitForAnswers();
    };
    toBottom();
    // The next page asks from currentCount 20, and the list grows from 20 to 25 while more data is
    // still possible.
    EXPECT_EQ(last("messageList")->body()["currentCount"], 20);
    EXPECT_EQ(box->data.size(), 25u);
    EXPECT_TRUE(box->moreDataPossible);
    EXPECT_FALSE(box->isLoading);
    toBottom();
    EXPECT_EQ(last("messageList")->body()["currentCount"], 25);
    // The request from 25 adds nothing, which turns moreDataPossible off.
    EXPECT_FALSE(box->moreDataPossible);
    const auto asked = count("messageList");
    toBottom();
    // With no more data, scrolling to the bottom again sends no request.
    EXPECT_EQ(count("messageList"), asked);
    std::set<std::int64_t> unique;
    for (const auto& item : box->data)
        unique.insert(item->messageId());
    // Merging pages must not bring any message id in twice.
    EXPECT_EQ(unique.size(), box->data.size());
}

TEST_F(BoxListTest, EmptyFirstPageToastsOnlyForAKeyword) {
    openNotes();
    const auto toast = localizedMessage("TOASTWARNINGSEARCH");
    app->harness.tap(box->views.keywordTF);
    app->harness.type("없는제목");
    EXPECT_TRUE(box->views.keywordRemoveBtn->isEnabled());
    EXPECT_EQ(box->views.keywordV->backgroundColor(), *ui::Color::fromHex("FFFFFF"));
    // Only the opening request exists, because typing alone sends nothing; pressing return sends
    // the search.
    EXPECT_EQ(count("messageList"), 1u);  // typing searches nothing
    app->harness.pressReturn();
    waitForAnswers();
    EXPECT_EQ(last("messageList")->body()["filter"], "없는제목");
    EXPECT_TRUE(box->data.empty());
    EXPECT_TRUE(toastShown(toast));
    // After 4 seconds of virtual time the toast has gone.
    app->harness.advance(4);
    ASSERT_FALSE(toastShown(toast));
    // Without a keyword an empty box shows no toast.
    app->harness.tap(box->views.keywordRemoveBtn);
    waitForAnswers();
    EXPECT_FALSE(last("messageList")->body().contains("filter"));
    EXPECT_FALSE(box->views.keywordRemoveBtn->isEnabled());
    box->selectNoteType(6, "");
    waitForAnswers();
    // An empty box without a keyword leaves no toast, even though the list is empty.
    EXPECT_TRUE(box->data.empty());
    EXPECT_FALSE(toastShown(toast));
}

TEST_F(BoxListTest, StarSendsTheNewStateAndShowsTheAnswer) {
    openNotes();
    long index = -1;
    for (std::size_t i = 0; i < box->data.size(); ++i)
        if (box->data[i]->favType() != 1) {
            index = static_cast<long>(i);
            break;
        }
    ASSERT_GE(index, 0);
    const auto id = box->data[static_cast<std::size_t>(index)]->messageId();
    box->views.tv->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::top, false);
    app->harness.settle();
    auto cell = row(index);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->favoriteBtn->isSelected());
    app->harness.tap(cell->favoriteBtn);
    const auto* star = last("setFavoriteStatus");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->code, 0x050000A4u);
    // The body holds the note's id, today's date and the new state 1, not the old one.
    EXPECT_EQ(star->body(), (Json{{"msgID", id}, {"date", AppFunc::todayDateString()}, {"favType", 1}}));
    ASSERT_TRUE(pumpUntil([&] { return box->data[static_cast<std::size_t>(index)]->favType() == 1; }));
    EXPECT_TRUE(row(index)->favoriteBtn->isSelected());
    // The list moved before the answer came: the answer still marks the note it was asked for.
    app->harness.advance(0.5);  // the loading view has gone
    app->harness.tap(row(index)->favoriteBtn);
    auto moved = box->data[static_cast<std::size_t>(index)];
    box->data.erase(box->data.begin() + index);
    box->data.push_back(moved);
    // The second tap turns the star off; the moved object itself reaches 0 at its new place at the
    // end.
    ASSERT_TRUE(pumpUntil([&] { return moved->favType() == 0; }));
    // A tag outside the list does nothing.
    const auto sent = channel->sent.size();
    // Both -1 and the list's size lie outside the list, so neither call sends a request.
    box->setFavoriteStatus(-1);
    box->setFavoriteStatus(static_cast<int>(box->data.size()));
    EXPECT_EQ(channel->sent.size(), sent);
}

TEST_F(BoxListTest, NewNotesJoinTheAllNotesBoxOnly) {
    openNotes();
    // The server delivers a note sent to oneself and pushes it as a received note.
    RP_SendMessage_S send;
    send.setRcvID(std::string("jiwoo.han|1"));
    send.setMsgText(std::string("새 쪽지 도착"));
    send.setMsgContent(std::string("<p>새 쪽지 도착</p>"));
    send.setMsgCls(7);
    // Listens for alertMessage pushes and converts their payload to a list item, ignoring pushes
    // without data.
    struct Pushes : TcpReceiverDelegate {
        void responseTcpData(std::int32_t, std::int32_t, const std::optional<std::string>&,
                             const std::optional<std::string>& data, bool, const std::optional<std::string>&,
                             const RequestKey& key) override {
            if (key.asString() == "alertMessage" && data)
                pushed = EntityHandler::forClass<RP_GetMessageListItem_R>().convert<RP_GetMessageListItem_R>(
                    *data);
        }
        std::shared_ptr<RP_GetMessageListItem_R> pushed;
    };
    auto pushes = std::make_shared<Pushes>();
    // The listener is registered before sending so the push is not missed.
    CommHandler::registerTcpListener(pushes, 0x05000002, 0, RequestKey(std::string("alertMessage")));
    NoteListSupport::send(std::make_shared<NoteAnswer>(nullptr), "sendMessage",
                          EntityHandler::forClass<RP_SendMessage_S>().convertToJson(send));
    ASSERT_TRUE(pumpUntil([&] { return pushes->pushed != nullptr; }));
    auto item = pushes->pushed;
    EXPECT_EQ(item->messageType(), 2);
    EXPECT_EQ(item->title(), "새 쪽지 도착");
    // The sender name is filled from displayName before the item is posted.
    item->setSenderName(item->displayName());

    box->selectNoteType(2, "");
    waitForAnswers();
    const auto notice = ids(box->data);
    ui::NotificationCenter::defaultCenter().post("NewMessage", item);
    // In box 2 a posted new note leaves the ids as they were.
    EXPECT_EQ(ids(box->data), notice);
    box->selectNoteType(99, "");
    waitForAnswers();
    ASSERT_FALSE(box->data.empty());
    ui::NotificationCenter::defaultCenter().post("NewMessage", item);
    // In box 99 the posted note goes in at the front of the list.
    EXPECT_EQ(box->data.front()->messageId(), item->messageId());
    const auto size = box->data.size();
    ui::NotificationCenter::defaultCenter().post("NewMessage", item);  // the same push again
    // Posting the same message id again adds no second row.
    EXPECT_EQ(box->data.size(), size);
    // Objects of another kind under the name are no message, nor one posted without its kind.
    auto another = std::make_shared<RP_GetMessageListItem_R>(*item);
    another->setMessageId(item->messageId() + 1000);
    ui::NotificationCenter::defaultCenter().post("NewMessage", std::make_shared<RP_SendMessage_S>(send));
    // A different message type, and a list item posted as an untyped pointer even with a new id,
    // both leave the size unchanged.
    ui::NotificationCenter::defaultCenter().post("NewMessage", std::shared_ptr<void>(another));
    EXPECT_EQ(box->data.size(), size);
}

TEST_F(BoxListTest, ListIsFetchedOnAppearanceOnlyWhenSignedInAndActive) {
    openNotes(false);
    app->harness.advance(1);
    // Before sign-in, appearing and a second of time send no list request.
    EXPECT_EQ(count("messageList"), 0u);  // not signed in
    signIn();
    _App::shared().isBackground = true;
    notes->setSelectedIndex(NoteVC::deleted);
    app->harness.settle();
    notes->setSelectedIndex(0);
    app->harness.settle();
    // While the app is in the background, switching tabs away and back sends no request.
    EXPECT_EQ(count("messageList"), 0u);
    _App::shared().isBackground = false;
    notes->setSelectedIndex(NoteVC::deleted);
    app->harness.settle();
    waitForAnswers();
    const auto before = count("messageList");
    notes->setSelectedIndex(0);
    app->harness.settle();
    waitForAnswers();
    // Signed in and active, coming back sends exactly one new first-page request, which brings
    // twenty rows.
    EXPECT_EQ(count("messageList"), before + 1);
    EXPECT_EQ(last("messageList")->body()["currentCount"], 0);
    EXPECT_EQ(box->data.size(), 20u);
}

TEST_F(BoxListTest, AnswerToAReplacedSearchIsDropped) {
    openNotes();
    // Two searches before either answer: the period then the keyword.
    box->selectedDateFilter(0);
    app->harness.tap(box->views.keywordTF);
    app->harness.type("보고서");
    app->harness.pressReturn();
    waitForAnswers();
    // At least three list requests: the opening one, the period search and the keyword search.
    ASSERT_GE(count("messageList"), 3u);
    ASSERT_FALSE(box->data.empty());
    // Only keyword matches remain, so the period search's answer, arriving later than it was
    // asked, did not overwrite them.
    for (const auto& item : box->data)
        EXPECT_NE(item->title()->find("보고서"), std::string::npos) << *item->title();
}

TEST_F(BoxListTest, RowOpensTheDetailOnThePhone) {
    openNotes();
    auto& opened = observe("TO_OPEN_NOTE_DETAIL");
    auto cell = row(0);
    ASSERT_TRUE(cell);
    const auto item = box->data.front();
    app->harness.tap(cell->touchAreaBtn);
    app->harness.advance(1);
    ASSERT_EQ(opened.size(), 1u);
    // The open notice holds the note's id, its type as recvType and its class.
    EXPECT_EQ(*opened[0].value("messageId")->asInt64(), item->messageId());
    EXPECT_EQ(*opened[0].value("recvType")->asInt32(), item->messageType());
    EXPECT_EQ(*opened[0].value("messageClass")->asInt32(), item->messageClass());
    // Opening marks the note as read.
    EXPECT_EQ(item->isRead(), 1);
    auto navigation = notes->navigationController();
    ASSERT_TRUE(navigation);
    auto detail = std::dynamic_pointer_cast<NoteDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->messageId, item->messageId());
    // The phone pushes the detail onto the notes navigation stack and hides the bottom bar.
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_F(BoxListTest, RowOpensTheDetailOnTheRightOfTheTablet) {
    useTablet();
    openNotes();
    auto right = pad->rightNVC;
    ASSERT_TRUE(right);
    auto cell = row(1);
    ASSERT_TRUE(cell);
    app->harness.tap(cell->touchAreaBtn);
    // Waits for the first detail to finish loading before the second row is tapped.
    waitForAnswers();  // the detail's loading overlay is down again
    app->harness.tap(row(0)->touchAreaBtn);
    waitForAnswers();
    ASSERT_EQ(right->viewControllers().size(), 2u);  // the second note replaced the first
    auto detail = std::dynamic_pointer_cast<NoteDetailViewController>(right->topViewController());
    ASSERT_TRUE(detail);
    // The detail shown on the right belongs to the row tapped last.
    EXPECT_EQ(detail->messageId, box->data.front()->messageId());
}

}  // namespace
}  // namespace notestest
