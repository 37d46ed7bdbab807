/*
 * Tests the two-page box screen: page 1 holds the message list and page 2 the chat log list,
 * switched by the tab bar or moveToPage. The first appearance asks categoryList and
 * chatRoomHistory once each; a period choice sets the text on both title bars and re-asks only the
 * list on screen, and on page 1's box list it also sets the range the next message query sends.
 * Search mode, the message selection bar and the title bar codes are driven through the box's own
 * methods and checked through bar visibility, tab fonts, log lines and the requests sent.
 */
#include "chatlist/older/ChatLogListLayout.h"
#include "core/AppFunc.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Locale.h"
#include "tests/app/messagebox/MessageBoxFixture.h"

namespace msgboxtest {
namespace {

using StorageBoxTest = MessageBoxTest;

std::string title(const std::shared_ptr<ui::Button>& button) {
    return button->titleLabel()->text();
}

TEST_F(StorageBoxTest, FirstAppearanceAsksOnceForEachListAndShowsThreeMonths) {
    showBox(false);
    EXPECT_EQ(channel->count("categoryList"), 1u);
    EXPECT_EQ(channel->count("chatRoomHistory"), 1u);
    EXPECT_EQ(channel->count("messageList"), 0u);
    EXPECT_EQ(title(box->titleBar->periodButton), localizedMessage("PERIOD_3MONTH"));
    EXPECT_EQ(title(box->searchTitleBar->periodButton), localizedMessage("PERIOD_3MONTH"));
    // The search button is hidden on page 1, and the current tab's title uses the bold font.
    EXPECT_TRUE(box->titleBar->searchButton->isHidden());
    EXPECT_FALSE(box->titleBar->isHidden());
    EXPECT_EQ(box->currentPage(), 1);
    EXPECT_EQ(box->tabBar->button1->titleLabel()->font().name(), "Helvetica-Bold");
    EXPECT_EQ(box->tabBar->button2->titleLabel()->font().name(), "Helvetica");
    // Appearing again does not reload a page that is not marked changed.
    box->viewWillAppear(false);
    EXPECT_EQ(channel->count("categoryList"), 1u);
    EXPECT_EQ(channel->count("chatRoomHistory"), 1u);
}

TEST_F(StorageBoxTest, TappingTheSecondTabPagesWithoutAnimation) {
    showBox();
    ASSERT_TRUE(harness().tap(box->tabBar->button2));
    // The offset is one page width at once, with no animation to finish; the selected tab grows to
    // 16 points, the other stays at 12, and the highlight sits at its maximum offset.
    EXPECT_DOUBLE_EQ(box->pageLayout->contentOffset().x, box->pageLayout->frame().size.width);
    EXPECT_EQ(box->previousPage, 2);
    EXPECT_EQ(box->tabBar->button2->titleLabel()->font().name(), "Helvetica-Bold");
    EXPECT_DOUBLE_EQ(box->tabBar->button2->titleLabel()->font().pointSize(), 16);
    EXPECT_EQ(box->tabBar->button1->titleLabel()->font().name(), "Helvetica");
    EXPECT_DOUBLE_EQ(box->tabBar->button1->titleLabel()->font().pointSize(), 12);
    EXPECT_FALSE(box->titleBar->searchButton->isHidden());
    EXPECT_DOUBLE_EQ(box->tabBar->backButtonView->frame().origin.x,
                     UnifiedBoxViewController::UnifiedBoxTabBar::maxHighlightOffset);
    // Returning to page 1 reloads nothing.
    ASSERT_TRUE(harness().tap(box->tabBar->button1));
    EXPECT_DOUBLE_EQ(box->pageLayout->contentOffset().x, 0);
    EXPECT_EQ(channel->count("categoryList"), 1u);
    EXPECT_EQ(channel->count("chatRoomHistory"), 1u);
}

TEST_F(StorageBoxTest, APeriodAppliesToTheListOnScreen) {
    showBox();
    // Page 1 with the box list: the box list again, and the range for the next message query.
    box->onSelectPeriod(0);
    EXPECT_EQ(title(box->titleBar->periodButton), localizedMessage("PERIOD_1WEEK"));
    EXPECT_EQ(title(box->searchTitleBar->periodButton), localizedMessage("PERIOD_1WEEK"));
    EXPECT_EQ(channel->count("categoryList"), 2u);
    EXPECT_EQ(channel->count("chatRoomHistory"), 1u);
    openBox(100, {});
    // The box opened after the choice sends sDate one week back.
    EXPECT_EQ(channel->withKey("messageList").back().body()["sDate"], AppFunc::oneWeekAgo());

    box->moveToPage(2);
    // On page 2, tag 5 is one year and only chatRoomHistory is asked again, with sDate one year
    // back; no message request follows.
    box->onSelectPeriod(5);
    EXPECT_EQ(title(box->titleBar->periodButton), localizedMessage("PERIOD_1YEAR"));
    EXPECT_EQ(title(box->searchTitleBar->periodButton), localizedMessage("PERIOD_1YEAR"));
    ASSERT_EQ(channel->count("chatRoomHistory"), 2u);
    EXPECT_EQ(channel->withKey("chatRoomHistory").back().body()["sDate"], AppFunc::oneYearAgo());
    EXPECT_EQ(channel->count("messageList"), 1u);

    // An unknown tag 9 is only logged and leaves the title at one year.
    box->onSelectPeriod(9);
    EXPECT_TRUE(logged("default"));
    EXPECT_EQ(title(box->titleBar->periodButton), localizedMessage("PERIOD_1YEAR"));
}

// Every period fits its button whole, in each language, beside the search button; the pictures show
// the chat-log page's title and search bars with "3 months".
TEST_F(StorageBoxTest, PeriodButtonsHoldEveryPeriodInEachLanguage) {
    // Each locale is paired with the language code used both for the localized texts and in the
    // picture file names.
    const std::pair<const char*, const char*> languages[] = {
        {"en_US", "en"}, {"ko_KR", "ko"}, {"ja_JP", "ja"}, {"zh_CN", "zh"}};
    for (const auto& [locale, language] : languages) {
        SCOPED_TRACE(locale);
        ui::Locale::setCurrent(locale);
        showBox();
        ASSERT_TRUE(harness().tap(box->tabBar->button2));
        harness().layout();
        const std::pair<const char*, int> periods[] = {{"PERIOD_1WEEK", 0},  {"PERIOD_1MONTH", 1},
                                                       {"PERIOD_3MONTH", 2}, {"PERIOD_TODAY", 3},
                                                       {"PERIOD_6MONTH", 4}, {"PERIOD_1YEAR", 5}};
        for (const auto& [key, tag] : periods) {
            SCOPED_TRACE(key);
            box->titleBar->setPeriodText(tag);
            box->searchTitleBar->setPeriodText(tag);
            harness().layout();
            for (const auto& button : {box->titleBar->periodButton, box->searchTitleBar->periodButton}) {
                EXPECT_EQ(title(button), localizedMessage(key, language));
                // sizeThatFits with no limit gives the title's natural width, which must not
                // exceed the button's frame.
                EXPECT_LE(button->sizeThatFits({}).width, button->frame().size.width);
                EXPECT_FALSE(button->titleLabel()->isTruncated());
            }
        }
        EXPECT_LE(box->titleBar->searchButton->frame().maxX(), box->titleBar->periodButton->frame().minX());
        EXPECT_LE(box->searchTitleBar->searchTextView->frame().maxX(),
                  box->searchTitleBar->periodButton->frame().minX());

        // Tag 2 is three months, the period the pictures show, with an empty chat log answer.
        box->onSelectPeriod(2);
        channel->answer("chatRoomHistory", Json{{"roomList", Json::array()}});
        settle();
        const std::string name = std::string("storage_box_period_") + language + "_phone.png";
        ASSERT_TRUE(harness().snapshot()->writePng(uitest::screensFolder() / ("messagebox_" + name)));
        box->enterSearchMode();
        harness().layout();
        ASSERT_TRUE(harness().snapshot()->writePng(uitest::screensFolder() / ("messagebox_search_" + name)));
        box->onTitleBarAction(50);
    }
}

TEST_F(StorageBoxTest, CheckingAMessageShowsTheSelectionBarUntilItsBackButton) {
    showBox();
    openBox(100, {message(1, 2, "2026-12-10 10:00:00"), message(2, 2, "2026-12-09 10:00:00")});
    auto row = list().overScrollTableView->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    // x 20 in the row is the check column, so the tap checks rather than opens, and the selection
    // bar takes the title bar's place.
    const auto origin = row->convertPointTo({20, 30}, nullptr);
    ASSERT_TRUE(harness().tap(origin));
    EXPECT_FALSE(box->messageTitleBar->isHidden());
    EXPECT_TRUE(box->titleBar->isHidden());
    EXPECT_EQ(box->messageTitleBar->selCntTextView->text(), "1");
    EXPECT_EQ(box->messageTitleBar->selectedMsgCount, 1);

    // Its back button unchecks every row and resets the count to 0.
    ASSERT_TRUE(harness().tap(box->messageTitleBar->backButton));
    EXPECT_TRUE(box->messageTitleBar->isHidden());
    EXPECT_FALSE(box->titleBar->isHidden());
    EXPECT_EQ(box->messageTitleBar->selCntTextView->text(), "0");
    for (const auto& m : shownMessages())
        EXPECT_FALSE(m->isCheck());
}

TEST_F(StorageBoxTest, SearchBarStatesAndPagingEndsSearch) {
    showBox();
    ASSERT_TRUE(harness().tap(box->tabBar->button2));
    ASSERT_TRUE(harness().tap(box->titleBar->searchButton));
    EXPECT_FALSE(box->searchTitleBar->isHidden());
    EXPECT_TRUE(box->titleBar->isHidden());
    EXPECT_TRUE(box->chatLogListLayout->isSearchMode);
    EXPECT_EQ(harness().firstResponder(), box->searchTitleBar->searchTextView);

    // A one-letter keyword is refused; a longer one is searched on the page on screen.
    box->searchCurrentPage(" a ");
    EXPECT_EQ(channel->count("chatRoomHistory"), 1u);
    // Typing with a newline submits the keyword, and the inner space is removed in the filter.
    harness().type("회의 록\n");
    ASSERT_EQ(channel->count("chatRoomHistory"), 2u);
    EXPECT_EQ(channel->withKey("chatRoomHistory").back().body()["filter"], "회의록");
    // The log page's loading overlay stays up until its answer.
    channel->answer("chatRoomHistory", Json{{"roomList", Json::array()}});
    settle();

    // Moving to page 1 ends search on both lists and brings back the title bar.
    ASSERT_TRUE(harness().tap(box->tabBar->button1));
    EXPECT_FALSE(box->chatLogListLayout->isSearchMode);
    EXPECT_FALSE(list().isSearchMode);
    EXPECT_TRUE(box->searchTitleBar->isHidden());
    EXPECT_FALSE(box->titleBar->isHidden());
}

TEST_F(StorageBoxTest, SearchBackButtonLeavesSearchOnBothLists) {
    showBox();
    box->enterSearchMode();
    EXPECT_TRUE(list().isSearchMode);
    // The search back button ends search on both lists at once, whichever page is shown.
    ASSERT_TRUE(harness().tap(box->searchTitleBar->backButton));
    EXPECT_FALSE(list().isSearchMode);
    EXPECT_FALSE(box->chatLogListLayout->isSearchMode);
    EXPECT_TRUE(box->searchTitleBar->isHidden());
    EXPECT_FALSE(box->titleBar->isHidden());
}

TEST_F(StorageBoxTest, APageItDoesNotHaveLoadsNothing) {
    showBox();
    const auto sent = channel->sent.size();
    box->enterSearchMode();
    // Page 4 does not exist: nothing is sent, a log line is written, search ends, and neither tab
    // is bold.
    box->onPageSelected(4);
    EXPECT_EQ(channel->sent.size(), sent);
    EXPECT_TRUE(logged("default"));
    EXPECT_FALSE(list().isSearchMode);
    EXPECT_EQ(box->tabBar->button1->titleLabel()->font().name(), "Helvetica");
    EXPECT_EQ(box->tabBar->button2->titleLabel()->font().name(), "Helvetica");
}

TEST_F(StorageBoxTest, UnknownTitleBarCodesOnlyLog) {
    showBox();
    // Each of these codes only writes a log line.
    for (int code : {80, 81, 90, 91, 12}) {
        logLines.clear();
        box->onTitleBarAction(code);
        EXPECT_TRUE(logged("default")) << code;
    }
}

TEST_F(StorageBoxTest, TheMessageBoxPushOpensThePageOfMessages) {
    UnifiedBoxViewController::registerFactory();
    auto root = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    harness().show(root);
    // The registered factory pushes the box onto the navigation stack, opened on page 1 with its
    // box list asked once.
    ScreenFactory::shared().unifiedBox(root, 1);
    settle();
    auto opened = std::dynamic_pointer_cast<UnifiedBoxViewController>(root->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->currentPage(), 1);
    EXPECT_EQ(channel->count("categoryList"), 1u);
    EXPECT_EQ(opened->tabBar->button1->titleLabel()->font().name(), "Helvetica-Bold");
    // The factory slots are cleared so later tests start without them.
    ScreenFactory::shared().unifiedBox = nullptr;
    ScreenFactory::shared().olderStorageBox = nullptr;
}

}  // namespace
}  // namespace msgboxtest
