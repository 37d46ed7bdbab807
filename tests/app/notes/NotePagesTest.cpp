/*
 * Tests the notes drawer, the favourites page and the deleted page, and writes pictures of them.
 * The NotePagesTest fixture stands in for the main screen: a tap on the box list's menu button
 * only posts "TO_OPEN_MENU", so openDrawer builds the drawer from that notification's catalogData
 * and presents it on the notes screen. tapDrawerRow then taps a row's button, which posts
 * "CHANGE_NOTE_TAB" followed by "TO_SELECT_NOTE_TYPE"; these move the tab control and retitle the
 * box list. The other tests check the bodies sent to the server and the unstar and restore flows.
 * NotePicturesTest replays the screens once as a phone and once as a tablet.
 */
#include "NotesFixture.h"

#include "core/AppFunc.h"
#include "notes/DeletedNoteTableViewCell.h"
#include "notes/NoteRightMenuViewCell.h"
#include "notes/NoteRightMenuViewCotroller.h"
#include "notes/NoteTableViewCell.h"
#include "tests/app/ui/support/AppFixture.h"

namespace notestest {
namespace {

class NotePagesTest : public NotesTest {
  protected:
    // Presents the drawer as the main screen does on "TO_OPEN_MENU".
    std::shared_ptr<NoteRightMenuViewCotroller> openDrawer() {
        if (!menuAsks)
            menuAsks = &observe("TO_OPEN_MENU");
        auto& asked = *menuAsks;
        const auto before = asked.size();
        app->harness.tap(box->views.menuBtn);
        EXPECT_EQ(asked.size(), before + 1);
        if (asked.size() == before)
            return nullptr;
        auto screen = ScreenFactory::shared().noteMenu(*asked.back().value("catalogData")->asList());
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
        screen->view()->setBackgroundColor(ui::Color::clearColor());
        notes->present(screen, false);
        app->harness.settle();
        app->harness.advance(0.5);  // slid in
        return std::dynamic_pointer_cast<NoteRightMenuViewCotroller>(screen);
    }
    // Null until the first openDrawer call. After that it points at the list that observe
    // returned, and later calls reuse it.
    std::vector<ui::Notification>* menuAsks = nullptr;

    // Goes through the cell's own menuBtn rather than selecting the row, so the path is the same
    // one a finger takes. A row that is not built fails the assertion.
    void tapDrawerRow(const std::shared_ptr<NoteRightMenuViewCotroller>& drawer, long row) {
        auto cell = drawer->rightMenuTV->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        auto menu = std::dynamic_pointer_cast<NoteRightMenuViewCell>(cell);
        ASSERT_TRUE(app->harness.tap(menu->menuBtn));
    }
    // Reads phone or tablet from the application's interface idiom, so useTablet alone decides the
    // file suffix, e.g. notes_drawer_tablet.png.
    void picture(const std::string& name) {
        const auto size = app->harness.application()->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad
                              ? std::string("tablet")
                              : std::string("phone");
        app->harness.layout();
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("notes_" + name + "_" + size + ".png")));
    }
};

TEST_F(NotePagesTest, DrawerRowsPickThePageAndTheBox) {
    openNotes();
    auto drawer = openDrawer();
    ASSERT_TRUE(drawer);
    // The drawer has eleven rows, and its layoutV is flush with the right edge: minX must equal
    // the view width minus layoutV's width, within half a point.
    EXPECT_EQ(drawer->rightMenuTV->numberOfRowsInSection(0), 11);
    EXPECT_NEAR(drawer->layoutV->frame().minX(),
                drawer->view()->bounds().width() - drawer->layoutV->frame().width(), 0.5);
    auto& tabs = observe("CHANGE_NOTE_TAB");
    auto& types = observe("TO_SELECT_NOTE_TYPE");
    std::vector<std::string> order;
    // Both notifications feed one vector, so the order between the two different names can be
    // checked. Adding both names to observed lists them with those that observe registers.
    auto record = [&order](const ui::Notification& n) { order.push_back(n.name); };
    ui::NotificationCenter::defaultCenter().addObserver(this, "CHANGE_NOTE_TAB", record);
    ui::NotificationCenter::defaultCenter().addObserver(this, "TO_SELECT_NOTE_TYPE", record);
    observed.push_back("CHANGE_NOTE_TAB");
    observed.push_back("TO_SELECT_NOTE_TYPE");

    tapDrawerRow(drawer, 1);  // favourites
    ASSERT_EQ(tabs.size(), 1u);
    // The favourites row moves the tab control to index 2. It still sends a type and an empty
    // title, and the box list takes them as its group id and title.
    EXPECT_EQ(*tabs[0].value("tabType")->asInt32(), 2);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(*types[0].value("notiType")->asInt32(), 99);
    EXPECT_EQ(*types[0].value("noteTitle")->asString(), "");
    EXPECT_EQ(order, (std::vector<std::string>{"CHANGE_NOTE_TAB", "TO_SELECT_NOTE_TYPE"}));
    EXPECT_EQ(notes->selectedIndex(), 2u);
    EXPECT_EQ(box->currentGroupId, 100);
    EXPECT_EQ(box->views.titleL->text(), "쪽지");
    EXPECT_EQ(box->views.selectedDateL->text(), "3개월");
    // Posted at the tap; the drawer goes 0.45 seconds later.
    app->harness.advance(0.4);
    EXPECT_TRUE(notes->presentedViewController());
    // After 0.4 s the drawer is still up; the further 0.1 s passes the 0.45 s delay, and settle
    // lets the dismissal finish.
    app->harness.advance(0.1);
    app->harness.settle();
    EXPECT_FALSE(notes->presentedViewController());
    waitForAnswers();

    // Each case maps a drawer row to the tab, box type and title it posts, and to the title the
    // box list then shows. An empty title shows the box's fixed name; a non-empty one is shown as
    // it is.
    struct Case {
        long row;
        int tab;
        int box;
        const char* title;
        const char* shown;
    } cases[] = {
        {6, 1, 99, "", "쪽지"},
        {2, 0, 7, "", "투자정보"},
        {5, 0, 1, "", "미분류"},
        {10, 0, 15, "프로젝트", "프로젝트"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Returns to tab 0 first, so the drawer can be opened again from the box list's menu
        // button.
        NoteListSupport::postChangeTab(0);
        app->harness.settle();
        waitForAnswers();
        auto again = openDrawer();
        ASSERT_TRUE(again);
        tapDrawerRow(again, c.row);
        EXPECT_EQ(*tabs.back().value("tabType")->asInt32(), c.tab);
        EXPECT_EQ(*types.back().value("notiType")->asInt32(), c.box);
        EXPECT_EQ(*types.back().value("noteTitle")->asString(), c.title);
        EXPECT_EQ(notes->selectedIndex(), static_cast<std::size_t>(c.tab));
        EXPECT_EQ(box->views.titleL->text(), c.shown);
        app->harness.advance(1);
        waitForAnswers();
    }
}

TEST_F(NotePagesTest, FavouritesListStarredNotesAndTheStarTakesOneOut) {
    openNotes();
    showPage(NoteVC::favourites);
    auto favourites = page<FavoriteNoteVC>(NoteVC::favourites);
    ASSERT_TRUE(favourites);
    // On appearance: the notes after those held, then a fresh first page; the first answer is dropped.
    ASSERT_GE(count("messageList"), 3u);
    // The last request is the fresh first page: it starts at count 0 and asks only for starred,
    // undeleted notes of the class checked.
    const auto body = last("messageList")->body();
    EXPECT_EQ(body["favType"], 1);
    EXPECT_EQ(body["isDel"], 0);
    EXPECT_EQ(body["messageClass"], 100);
    EXPECT_EQ(body["currentCount"], 0);
    ASSERT_FALSE(favourites->data.empty());
    // Putting the ids into a set shows that the merged pages hold each note once.
    std::set<std::int64_t> unique;
    for (const auto& item : favourites->data) {
        EXPECT_EQ(item->favType(), 1);
        unique.insert(item->messageId());
    }
    EXPECT_EQ(unique.size(), favourites->data.size());

    auto& favs = observe("SET_FAV_STATUS");
    const auto target = favourites->data.front()->messageId();
    auto cell =
        std::dynamic_pointer_cast<NoteTableViewCell>(favourites->views.tv->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->favoriteBtn->isSelected());
    // channel->answered counts the server answers received so far. It lets the check below accept
    // a notification only if an answer arrived during the tap.
    const auto answeredBefore = channel->answered;
    app->harness.tap(cell->favoriteBtn);
    EXPECT_EQ(last("disFavoriteMsg")->body(),
              (Json{{"msgID", target}, {"date", AppFunc::todayDateString()}, {"favType", 0}}));
    // Told only once the server has taken it (its answer may already be in when the tap ends).
    EXPECT_TRUE(favs.empty() || channel->answered > answeredBefore);
    // The star tap sends disFavoriteMsg with favType 0 and today's date. The page waits for the
    // answer before it posts SET_FAV_STATUS and drops the note from its data.
    ASSERT_TRUE(pumpUntil([&] { return !favs.empty(); }));
    EXPECT_EQ(*favs[0].value("targetMsgId")->asInt64(), target);
    EXPECT_EQ(NoteListSupport::indexOf(favourites->data, target), -1);
    // A touch area outside the list opens nothing.
    auto& opened = observe("TO_OPEN_NOTE_DETAIL");
    favourites->sendToDetail(-1);
    EXPECT_TRUE(opened.empty());
    picture("favourites");
}

TEST_F(NotePagesTest, DeletedNotesAreTickedInOrderAndRestoredOnce) {
    openNotes();
    showPage(NoteVC::deleted);
    auto deleted = page<DeletedNoteVC>(NoteVC::deleted);
    ASSERT_TRUE(deleted);
    // The deleted page asks with isDel 1 and messageType 3.
    EXPECT_EQ(last("messageList")->body()["isDel"], 1);
    EXPECT_EQ(last("messageList")->body()["messageType"], 3);
    // Restoring with nothing ticked asks nothing.
    app->harness.tap(deleted->views.restoreBtn);
    EXPECT_EQ(count("recoverMessage"), 0u);

    // Three notes of the ids of the example, ticked 12, 7, 30 (one ticked, unticked and ticked again).
    NoteItems items;
    for (std::int64_t id : {30, 12, 7}) {
        auto item = std::make_shared<RP_GetMessageListItem_R>();
        item->setMessageId(id);
        item->setMessageType(id == 12 ? 1 : 2);
        item->setIsRead(id == 7 ? 0 : 1);
        item->setTitle("삭제된 쪽지 " + std::to_string(id));
        // The day is id % 9 + 1, so note 30 and note 12 fall on the 4th and note 7 on the 8th.
        // Only note 7 is unread, and only note 12 has messageType 1.
        item->setDate(std::string("2024-03-0") + std::to_string(id % 9 + 1) + " 10:00:00");
        items.push_back(item);
    }
    deleted->data = items;
    deleted->views.tv->reloadData();
    app->harness.settle();
    // Finds the note's row by id rather than by position, because the table may show the rows in
    // another order than items.
    auto tick = [&](std::int64_t id) {
        const long row = NoteListSupport::indexOf(deleted->data, id);
        auto cell = std::dynamic_pointer_cast<DeletedNoteTableViewCell>(
            deleted->views.tv->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        app->harness.tap(cell->checkBoxBtn);
    };
    tick(12);
    tick(7);
    tick(7);
    tick(7);
    tick(30);
    // Ticking 7 three times leaves it ticked, and it appears once. selectedMsgIds keeps the ids in
    // tick order, as strings.
    EXPECT_EQ(deleted->selectedMsgIds, (std::vector<std::string>{"12", "7", "30"}));
    auto unread = std::dynamic_pointer_cast<DeletedNoteTableViewCell>(
        deleted->views.tv->cellForRowAtIndexPath({0, NoteListSupport::indexOf(deleted->data, 7)}));
    EXPECT_TRUE(unread->checkBoxBtn->isSelected());
    // An unread row's message label is 18-point semibold. Note 12's labels use the plain 14 and 12
    // point sizes.
    EXPECT_EQ(unread->messageL->font(), ui::Font::systemFont(18, ui::FontWeight::semibold));
    auto sent = std::dynamic_pointer_cast<DeletedNoteTableViewCell>(
        deleted->views.tv->cellForRowAtIndexPath({0, NoteListSupport::indexOf(deleted->data, 12)}));
    EXPECT_EQ(sent->messageL->font(), ui::Font::systemFont(14));
    EXPECT_EQ(sent->createdL->font(), ui::Font::systemFont(12));
    picture("deleted_ticked");

    auto& reloads = observe("RELOAD_MAIN");
    app->harness.tap(deleted->views.restoreBtn);
    const auto* restore = last("recoverMessage");
    ASSERT_TRUE(restore);
    // The request sends the ticked ids in tick order, joined by commas, and covers three months
    // ago through today.
    EXPECT_EQ(restore->code, 0x050000A5u);
    EXPECT_EQ(restore->body(), (Json{{"sDate", AppFunc::threeMonthsAgo()},
                                     {"eDate", AppFunc::todayDateString()},
                                     {"msgID", "12,7,30"}}));
    // Once the answer is in, the page posts one reload, clears the ticks and asks for its list
    // again from count 0.
    waitForAnswers();
    EXPECT_EQ(reloads.size(), 1u);
    EXPECT_TRUE(deleted->selectedMsgIds.empty());
    EXPECT_EQ(last("messageList")->body()["currentCount"], 0);
}

TEST_F(NotePagesTest, RestoredNoteReturnsToTheBoxList) {
    openNotes();
    showPage(NoteVC::deleted);
    auto deleted = page<DeletedNoteVC>(NoteVC::deleted);
    // Filter index 0 widens the period, so older deleted notes are listed too.
    deleted->selectedDateFilter(0);  // a year
    waitForAnswers();
    ASSERT_FALSE(deleted->data.empty());
    const auto id = deleted->data.front()->messageId();
    auto cell =
        std::dynamic_pointer_cast<DeletedNoteTableViewCell>(deleted->views.tv->cellForRowAtIndexPath({0, 0}));
    app->harness.tap(cell->checkBoxBtn);
    app->harness.tap(deleted->views.restoreBtn);
    waitForAnswers();
    EXPECT_EQ(NoteListSupport::indexOf(deleted->data, id), -1);
    NoteListSupport::postChangeTab(0);
    app->harness.settle();
    box->selectedDateFilter(0);
    waitForAnswers();
    auto& tv = *box->views.tv;
    // Scrolls ten points past the bottom to make the box list load its next page. This repeats
    // until the restored note is found or the list reports that no more pages exist.
    while (box->moreDataPossible && NoteListSupport::indexOf(box->data, id) < 0) {
        tv.setContentOffset({0, tv.contentSize().height - tv.bounds().height() + 10}, false);
        app->harness.settle();
        waitForAnswers();
    }
    EXPECT_GE(NoteListSupport::indexOf(box->data, id), 0);
}

// Pictures of the box list with the period panel open, the drawer, the favourites and the ticked
// deleted notes, on a phone and on a tablet.
class NotePicturesTest : public NotePagesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotePicturesTest, BoxListFilterAndDrawer) {
    // The parameter true selects the tablet layout.
    if (GetParam())
        useTablet();
    openNotes();
    app->harness.tap(box->views.dateBtn);
    app->harness.settle();
    picture("box_filter");
    // Closes the period panel before the drawer is opened on top.
    box->closeSubMenu();
    auto drawer = openDrawer();
    ASSERT_TRUE(drawer);
    picture("drawer");
    tapDrawerRow(drawer, 1);
    app->harness.advance(1);
    waitForAnswers();
    picture("favourites");
    NoteListSupport::postChangeTab(NoteVC::deleted);
    app->harness.settle();
    waitForAnswers();
    auto deleted = page<DeletedNoteVC>(NoteVC::deleted);
    deleted->selectedDateFilter(0);
    waitForAnswers();
    // Rows 0 and 2 are ticked only if those cells exist, so a shorter list still works. At least
    // one tick must take.
    for (long row : {0L, 2L}) {
        auto cell = std::dynamic_pointer_cast<DeletedNoteTableViewCell>(
            deleted->views.tv->cellForRowAtIndexPath({0, row}));
        if (cell)
            app->harness.tap(cell->checkBoxBtn);
    }
    EXPECT_FALSE(deleted->selectedMsgIds.empty());
    picture("deleted_ticked");
}

// The name generator suffixes each instance with "phone" or "tablet".
INSTANTIATE_TEST_SUITE_P(Sizes, NotePicturesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "tablet" : "phone"; });

}  // namespace
}  // namespace notestest
