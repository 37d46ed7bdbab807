/*
 * Drives the bookmark screen against the test server, checking its user and administrator pages,
 * group breadcrumbs, icons, link opening, tab indicator, refresh and failure handling. The
 * BookMarkTest fixture builds a BookMarkViewController, shows it through the app harness and waits
 * until the user page has rows. Its helpers read a page's row names, title text and title icon,
 * and tap rows or the previous-group button. Each tap is followed by a settle, so assertions see
 * the finished layout. TearDown releases the screen before the base fixture's own teardown runs.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "profile/bookmark/AdminBookMarkLayout.h"
#include "profile/bookmark/BookMarkViewController.h"
#include "profile/bookmark/UserBookMarkLayout.h"
#include "profile_memo/ServerScreenTest.h"
#include "tests/platform/services/DesktopStandIn.h"
#include "ui/layout/LayoutParams.h"

namespace memotest {
namespace {

using Item = std::shared_ptr<RP_MyBookMarkItem_R>;

// Compares the PNG encodings, so two images match only when their bytes do; a missing image on
// either side never matches.
bool sameImage(const std::shared_ptr<ui::Image>& image, const char* name) {
    auto bundled = AppFunc::loadBundleImage(name);
    return image && bundled && image->pngData() == bundled->pngData();
}

class BookMarkTest : public ServerScreenTest {
  protected:
    void TearDown() override {
        screen.reset();
        ServerScreenTest::TearDown();
    }
    void showBookmarks() {
        screen = std::make_shared<BookMarkViewController>();
        app->harness.show(screen);
        // The first answer from the server is awaited, so every test starts with the top-level
        // user rows on screen.
        waitAnswers([this] { return rowCount(screen->userBookMarkLayout->dataList) > 0; });
    }
    // Reads each row's item name in table order, "?" for an item without one; a page with no list
    // yet gives an empty vector.
    static std::vector<std::string> names(const BookMarkBaseLayout& page) {
        std::vector<std::string> out;
        if (page.dataList)
            for (const auto& row : *page.dataList)
                out.push_back(std::any_cast<Item>(row)->name().value_or("?"));
        return out;
    }
    static std::string title(const BookMarkBaseLayout& page) {
        return page.groupTitleBar->groupNameTextView->text();
    }
    static bool titleImageIs(const BookMarkBaseLayout& page, const char* name) {
        return sameImage(page.groupTitleBar->groupImageView->image(), name);
    }
    // Taps the page's row of that name.
    void tapRow(BookMarkBaseLayout& page, const std::string& name) {
        const auto all = names(page);
        const auto it = std::find(all.begin(), all.end(), name);
        ASSERT_NE(it, all.end()) << name;
        // The row index is the name's position in dataList within section 0, so this relies on the
        // table showing rows in dataList order.
        auto cell = page.overScrollTableView->cellForRowAtIndexPath({0, it - all.begin()});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(app->harness.tap(cell));
        app->harness.settle();
    }
    void tapPrev(BookMarkBaseLayout& page) {
        ASSERT_TRUE(app->harness.tap(page.groupTitleBar->prevButton));
        app->harness.settle();
    }
    // The tab indicator's left edge, used to follow it as the pages scroll.
    double indicatorLeft() const { return screen->tabBar->backButtonView->frame().minX(); }

    std::shared_ptr<BookMarkViewController> screen;
};

TEST_F(BookMarkTest, UserPageBreadcrumbAndTopToast) {
    showBookmarks();
    auto& page = *screen->userBookMarkLayout;
    EXPECT_EQ(names(page), (std::vector<std::string>{"업무", "빈 그룹", "카브로"}));
    EXPECT_EQ(title(page), localizedMessage("TITLETEXTBOOKMARK"));
    EXPECT_TRUE(titleImageIs(page, "list_icon_favorite.png"));
    picture("bookmark_user_phone");

    // Entering a group replaces the rows with its children, and the title becomes the path of
    // group names joined by " > ".
    tapRow(page, "업무");
    EXPECT_EQ(names(page), (std::vector<std::string>{"개발", "메일"}));
    EXPECT_EQ(title(page), "업무");
    tapRow(page, "개발");
    EXPECT_EQ(names(page), (std::vector<std::string>{"위키", "빌드"}));
    EXPECT_EQ(title(page), "업무 > 개발");
    EXPECT_TRUE(titleImageIs(page, "list_icon_folder1_yellow.png"));

    // Each prev tap goes up one level, restoring that level's title and rows.
    tapPrev(page);
    EXPECT_EQ(title(page), "업무");
    tapPrev(page);
    EXPECT_EQ(title(page), localizedMessage("TITLETEXTBOOKMARK"));
    EXPECT_EQ(names(page), (std::vector<std::string>{"업무", "빈 그룹", "카브로"}));
    // The warning must not appear on the way back up; it comes only from the extra tap at top
    // level.
    EXPECT_FALSE(toastShown(localizedMessage("TOASTWARNINGTOPLEVEL")));
    tapPrev(page);
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGTOPLEVEL")));
}

TEST_F(BookMarkTest, FolderIconsFollowTheGroupsItems) {
    showBookmarks();
    auto& page = *screen->userBookMarkLayout;
    auto icon = [&](long row) {
        auto cell = std::dynamic_pointer_cast<BookMarkBaseLayout::BMGroupView>(
            page.overScrollTableView->cellForRowAtIndexPath({0, row}));
        return cell ? cell->groupImageView->image() : nullptr;
    };
    // The first two rows are groups, and their folder colours differ by their items; the third row
    // is a link cell showing the favourite icon and its address.
    EXPECT_TRUE(sameImage(icon(0), "list_icon_folder1_yellow.png"));
    EXPECT_TRUE(sameImage(icon(1), "list_icon_folder1_grey.png"));
    auto link = std::dynamic_pointer_cast<BookMarkBaseLayout::BookMarkView>(
        page.overScrollTableView->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(link);
    EXPECT_TRUE(sameImage(link->bookmarkImageView->image(), "list_color_icon_fav.png"));
    EXPECT_EQ(link->urlTextView->text(), "http://www.kavro.example");
    // A link with a preview loads it instead.
    tapRow(page, "업무");
    auto withPreview = std::dynamic_pointer_cast<BookMarkBaseLayout::BookMarkView>(
        page.overScrollTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(withPreview);
    // The second child of the first group carries a preview image, and the image view loads that
    // address.
    EXPECT_EQ(withPreview->bookmarkImageView->imageUrl(), "https://mail.kavro.example/og.png");
}

TEST_F(BookMarkTest, EachPageTakesOnlyItsOwnItems) {
    showBookmarks();
    auto& admin = *screen->adminBookMarkLayout;
    // Every administrator item, at any depth, and never a user item; the user page lists its
    // top level only (items whose pid names another group stay out).
    EXPECT_EQ(names(admin), (std::vector<std::string>{"공지", "인사", "규정", "포털", "그룹웨어"}));
    for (const auto& name : names(*screen->userBookMarkLayout))
        EXPECT_TRUE(name != "공지" && name != "위키") << name;
    // Page 2 is the administrator page; it must be on screen before its rows can be tapped.
    screen->moveToPage(2);
    app->harness.settle();
    tapRow(admin, "공지");
    EXPECT_EQ(title(admin), "공지");
    EXPECT_TRUE(titleImageIs(admin, "list_icon_folder1_green.png"));
    // Opening an admin group changes the title and icon but leaves all five rows, since this page
    // already lists every depth.
    EXPECT_EQ(names(admin).size(), 5u);
    picture("bookmark_admin_phone");
    tapPrev(admin);
    EXPECT_EQ(title(admin), localizedMessage("TITLETEXTBOOKMARK"));
}

TEST_F(BookMarkTest, LinksOpenWithAWebScheme) {
    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"wiki.kavro.example", "http://wiki.kavro.example"},
        {"HTTPS://ci.kavro.example/builds", "HTTPS://ci.kavro.example/builds"},
        {"Http://a.example", "Http://a.example"},
        {"https://b.example", "https://b.example"},
        {"ftp://c.example", "http://ftp://c.example"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookMarkBaseLayout::bookmarkAddress(c.url), c.opened) << c.url.value_or("(none)");

    showBookmarks();
    std::vector<std::string> opened;
    // Both web schemes are caught so tapped links are recorded instead of leaving the app.
    for (const char* scheme : {"http", "https"})
        ui::Application::shared()->registerURLHandler(scheme, [&opened](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    auto& page = *screen->userBookMarkLayout;
    tapRow(page, "업무");
    tapRow(page, "개발");
    // Tapping a link keeps the page, so the next link is still there to tap; both reach the
    // handlers in tap order, in the form bookmarkAddress gave them.
    tapRow(page, "위키");
    tapRow(page, "빌드");
    app->harness.settle();
    EXPECT_EQ(opened,
              (std::vector<std::string>{"http://wiki.kavro.example", "HTTPS://ci.kavro.example/builds"}));
}

TEST_F(BookMarkTest, ALinkNoBrowserOpensIsTold) {
    ui::test::DesktopStandIn desktop;  // a desktop without a browser
    showBookmarks();
    auto& page = *screen->userBookMarkLayout;
    tapRow(page, "업무");
    tapRow(page, "개발");
    tapRow(page, "위키");
    app->harness.finishTransitions();
    // The alert lists its message, then its one button; tapping OK must close it, and the address
    // was still handed to the desktop exactly once.
    EXPECT_EQ(app->harness.alertTexts(),
              (std::vector<std::string>{"No browser could open http://wiki.kavro.example.", "OK"}));
    picture("bookmark_no_browser");
    ASSERT_TRUE(app->harness.tapAlertAction("OK"));
    EXPECT_FALSE(app->harness.topAlert());
    EXPECT_EQ(desktop.handed, std::vector<std::string>{"http://wiki.kavro.example"});
}

TEST_F(BookMarkTest, IndicatorFollowsThePageOnNarrowAndWideWindows) {
    // Runs a narrow and a wide window, each with a fresh screen shown after the resize.
    for (double width : {320.0, 1024.0}) {
        SCOPED_TRACE(width);
        app->harness.appWindow()->transitionToSize({width, 768});
        showBookmarks();
        // The pages sit side by side and each is as wide as the window, so the admin page starts
        // at x = width.
        EXPECT_DOUBLE_EQ(screen->userBookMarkLayout->frame().width(), width);
        EXPECT_DOUBLE_EQ(screen->adminBookMarkLayout->frame().minX(), width);
        EXPECT_DOUBLE_EQ(indicatorLeft(), 0);
        ASSERT_TRUE(app->harness.tap(screen->tabBar->button2));
        app->harness.settle();
        EXPECT_DOUBLE_EQ(screen->pageLayout->contentOffset().x, width);
        // Under the second tab, whatever the window's width.
        EXPECT_DOUBLE_EQ(indicatorLeft(), screen->tabBar->button2->frame().minX());
        // Halfway between the pages the indicator sits halfway: at width 320, an offset of 160
        // puts it at half of the second tab's left edge.
        screen->pageLayout->setContentOffset({width / 2, 0});
        app->harness.settle();
        EXPECT_NEAR(indicatorLeft(), screen->tabBar->button2->frame().minX() / 2, 0.01);
        ASSERT_TRUE(app->harness.tap(screen->tabBar->button1));
        app->harness.settle();
        EXPECT_DOUBLE_EQ(indicatorLeft(), 0);
    }
}

TEST_F(BookMarkTest, PullAsksAgainAndEndsWithTheAnswer) {
    showBookmarks();
    auto& page = *screen->userBookMarkLayout;
    tapRow(page, "업무");
    // Counts earlier list requests, so the pull is shown to add exactly one.
    const long asked = channel->count("MyBookmarkList");
    page.refreshControl->beginRefreshing();
    // beginRefreshing comes first; the spinner must stay on until the answer arrives and must end
    // with it.
    page.refresh();
    EXPECT_EQ(channel->count("MyBookmarkList"), asked + 1);
    EXPECT_TRUE(page.refreshControl->isRefreshing());
    waitAnswers([&] { return !page.refreshControl->isRefreshing(); });
    // The answer rebuilds the page from the top level, leaving the group that was open.
    EXPECT_EQ(names(page), (std::vector<std::string>{"업무", "빈 그룹", "카브로"}));
    EXPECT_EQ(title(page), localizedMessage("TITLETEXTBOOKMARK"));
}

TEST_F(BookMarkTest, FailureShowsTheDialogAndKeepsTheLists) {
    showBookmarks();
    auto& page = *screen->userBookMarkLayout;
    tapRow(page, "업무");
    // Every later list request answers with a timeout status; viewWillAppear then asks again.
    channel->fail["MyBookmarkList"] = {CommHandler::statusTimeout, std::nullopt};
    screen->viewWillAppear(false);
    settleRequests();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("ALERT_TIMEOUT_ERROR")));
    // The failed reload keeps the opened group's rows. The loading view's count returns to zero,
    // so every show was matched by a hide.
    EXPECT_EQ(names(page), (std::vector<std::string>{"개발", "메일"}));
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
}

TEST_F(BookMarkTest, ComingBackMakesTheTopCurrentAndBackDismisses) {
    // The screen is presented modally over a plain root, so the back button has something to
    // dismiss back to.
    auto root = std::make_shared<ui::ViewController>();
    app->harness.show(root);
    screen = std::make_shared<BookMarkViewController>();
    root->present(screen, false);
    waitAnswers([this] { return rowCount(screen->userBookMarkLayout->dataList) > 0; });
    tapRow(*screen->userBookMarkLayout, "업무");
    // Appearing again resets the page to the top level even though a group was open.
    screen->viewWillAppear(false);
    settleRequests();
    EXPECT_EQ(title(*screen->userBookMarkLayout), localizedMessage("TITLETEXTBOOKMARK"));
    ASSERT_TRUE(app->harness.tap(screen->titleBar->backButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(BookMarkTest, TabletPictures) {
    // Restarts in the tablet layout before showing, then pictures each page.
    restartAsTablet();
    showBookmarks();
    picture("bookmark_user_tablet");
    screen->moveToPage(2);
    app->harness.settle();
    picture("bookmark_admin_tablet");
}

}  // namespace
}  // namespace memotest
