/*
 * Runs the bookmark screen: a title bar with a back button, a tab bar with two tab buttons and a
 * sliding indicator, and a paging scroll view that holds the user page and the admin page side by
 * side. The constructor builds these views and their layout params. viewDidLoad gives each part a
 * weak pointer to the controller and makes the controller the scroll delegate, so tab and back
 * taps do nothing before it runs. Each viewWillAppear shows the loading view and sends one
 * MyBookmarkList request, and responseTcpData hands the same list to both pages before calling
 * showGroup on each. Scrolling moves the tab indicator, and tab taps set the page offset.
 */
#include "profile/bookmark/BookMarkViewController.h"

#include <algorithm>

#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/MemoBookmarkModels.h"
#include "platform/render/Font.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/Window.h"
#include "profile/bookmark/AdminBookMarkLayout.h"
#include "profile/bookmark/UserBookMarkLayout.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"

// --- title bar

BookMarkViewController::BookMarkTitleBar::BookMarkTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    // Taps go through onBackClick, which acts only once viewDidLoad has set parentVC.
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onBackClick(); }, ui::ControlEvent::touchUpInside);
    ui::ModalKeys::goesBackOnEscape(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    titleTextView->setText(localizedMessage("TITLETEXTBOOKMARK"));
    addSubview(backButton);
    addSubview(titleTextView);
}

// parentVC is weak: if the controller is gone or not yet linked, the tap does nothing. Otherwise
// the controller is dismissed with animation.
void BookMarkViewController::BookMarkTitleBar::onBackClick() {
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

// --- tab bar

BookMarkViewController::BookMarkTabBar::BookMarkTabBar() {
    // Three layers are stacked: the background across the whole bar, an indicator one tab wide,
    // and the button row on top. The addSubview order at the end of the constructor keeps the
    // indicator above the background and below the buttons.
    auto backParams = addMatchParentParams();
    backView = std::make_shared<ui::View>();
    backView->setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    backParams->baseView = backView;
    // The indicator is exactly one tab wide, and moveTabIndicator shifts it by changing its
    // leftMargin.
    auto indicatorParams = addParamsWithWidth(tabWidth);
    backButtonView = std::make_shared<ui::View>();
    backButtonView->setBackgroundColor(ui::Color::fromRGB255(28, 44, 77));
    indicatorParams->baseView = backButtonView;
    auto buttonsParams = addMatchParentParams();
    buttonsLayout = std::make_shared<UILinearLayout>();
    buttonsLayout->setBackgroundColor(ui::Color::clearColor());
    buttonsParams->baseView = buttonsLayout;

    // Each tab button is tabWidth wide and fills the bar's height. Its tap goes to moveToTab with
    // the button as sender, and moveToTab tells the tabs apart by pointer.
    auto tabButton = [this](const char* key) {
        auto button = ControlHelper::createLinearButton(
            *buttonsLayout, false, ui::Color::whiteColor(), std::nullopt, nullptr, nullptr, nullptr, nullptr,
            tabWidth, matchParentSize, 0, 0, 0, 0, 12, localizedMessage(key));
        // If the sender is not a Button, the cast gives null, moveToTab picks page 0 and nothing
        // moves.
        button->addTarget(
            alive_,
            [this](ui::Control& sender, const ui::Event*) { moveToTab(dynamic_cast<ui::Button*>(&sender)); },
            ui::ControlEvent::touchUpInside);
        return button;
    };
    button1 = tabButton("BOOKMARK_TITLE_SECTION1");
    buttonsLayout->addSubview(button1);
    // This is the divider between the two tabs; it is the +1 in moveTabIndicator's pitch.
    bar1 = ControlHelper::createLinearView(*buttonsLayout, ui::Color::fromRGB255(28, 44, 77), 1, 15, 15, 0, 0,
                                           0);
    buttonsLayout->addSubview(bar1);
    button2 = tabButton("BOOKMARK_TITLE_SECTION2");
    buttonsLayout->addSubview(button2);

    addSubview(backView);
    addSubview(backButtonView);
    addSubview(buttonsLayout);
}

// button1 maps to page 1 and button2 to page 2. Any other sender gives page 0, and page 0, like a
// missing parentVC, means no move.
void BookMarkViewController::BookMarkTabBar::moveToTab(const ui::Button* sender) {
    int page = 0;
    if (sender && sender == button1.get())
        page = 1;
    else if (sender && sender == button2.get())
        page = 2;
    auto parent = parentVC.lock();
    if (page != 0 && parent)
        parent->moveToPage(page);
}

void BookMarkViewController::BookMarkTabBar::moveTabIndicator(double x, double pageWidth) {
    // The tabs keep their width on any window, so the indicator runs over the tabs' span, not over
    // half the pages' span: one page's offset moves it one tab along (the tab and its divider).
    const double pitch = tabWidth + 1;
    // Worked example: pitch is 159.5 + 1 = 160.5. On a 320-wide page, x = 160 gives 160 / 320 ×
    // 160.5 = 80.25, and x = 320 gives 160.5. A zero page width (no window) gives 0 and avoids
    // dividing by zero.
    double left = pageWidth > 0 ? x / pageWidth * pitch : 0;
    // This keeps the indicator between the first tab and the second, even when the offset runs
    // outside 0 to one page width.
    left = std::clamp(left, 0.0, pitch);
    if (auto params = findLayoutParams(this, backButtonView.get()))
        params->leftMargin = left;
    // The new margin only takes effect on the relayout.
    layoutRelativeChildren();
}

// --- the screen

BookMarkViewController::BookMarkViewController() {
    // The title bar is 50 high at the top, and the tab bar sits below it through its topMargin.
    // The pages fill what is left below 50 + 45 = 95.
    auto titleParams = screenLayout->addParamsWithHeight(titleBarHeight);
    titleBar = std::make_shared<BookMarkTitleBar>();
    titleParams->baseView = titleBar;
    auto tabParams = screenLayout->addParamsWithHeight(tabBarHeight);
    tabParams->topMargin = titleBarHeight;
    tabBar = std::make_shared<BookMarkTabBar>();
    tabParams->baseView = tabBar;
    auto pageParams = screenLayout->addMatchParentParams();
    pageParams->topMargin = titleBarHeight + tabBarHeight;
    pageLayout = std::make_shared<ui::ScrollView>();
    // Paging stops each swipe on a whole page. That works because layoutPages makes each page
    // exactly one window width and the content exactly two.
    pageLayout->setPagingEnabled(true);
    pageLayout->setShowsHorizontalScrollIndicator(false);
    pageLayout->setShowsVerticalScrollIndicator(false);
    pageLayout->setBounces(false);
    pageParams->baseView = pageLayout;
    userBookMarkLayout = std::make_shared<UserBookMarkLayout>();
    adminBookMarkLayout = std::make_shared<AdminBookMarkLayout>();
    userBookMarkLayout->attach();
    adminBookMarkLayout->attach();
    pageLayout->addSubview(userBookMarkLayout);
    pageLayout->addSubview(adminBookMarkLayout);
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(tabBar);
    screenLayout->addSubview(pageLayout);
}

void BookMarkViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Presented full screen: nothing of the screen below may show past the pages.
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The links are made here through sharedController(). Until then every parentVC is empty, and
    // the scroll view has no delegate.
    auto me = std::dynamic_pointer_cast<BookMarkViewController>(sharedController());
    titleBar->parentVC = me;
    tabBar->parentVC = me;
    userBookMarkLayout->parentVC = me;
    adminBookMarkLayout->parentVC = me;
    // As delegate, the controller gets scrollViewDidScroll, which keeps the tab indicator in step
    // with the drag.
    pageLayout->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    layoutPages();
}

void BookMarkViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Every appearance reloads the list. The loading view started here is stopped in
    // responseTcpData.
    startLoadingView();
    requestBookmarks();
}

void BookMarkViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // The pages are laid out again after each layout pass, so they follow changes in the window
    // size.
    layoutPages();
}

// The width comes from the app window, or is 0 when there is no app or window. All paging math
// uses this width, not the scroll view's own.
double BookMarkViewController::windowWidth() const {
    auto app = AppDelegate::shared();
    return app && app->window ? app->window->bounds().width() : 0;
}

// Worked example: a 320 × 568 window with a 20 status bar gives a height of 568 − 50 − 45 − 20 =
// 453. The content is 640 × 453, the user page sits at x 0 and the admin page at x 320. A reported
// status bar of 0 is replaced by defaultStatusBarHeight.
void BookMarkViewController::layoutPages() {
    auto app = AppDelegate::shared();
    const auto window = app ? app->window : nullptr;
    const double width = windowWidth();
    double statusBar = window ? window->statusBarHeight() : 0;
    if (statusBar == 0)
        statusBar = defaultStatusBarHeight;
    const double windowHeight = window ? window->bounds().height() : 0;
    const double height = windowHeight - titleBarHeight - tabBarHeight - statusBar;
    pageLayout->setContentSize({width * 2, height});
    userBookMarkLayout->setFrame({0, 0, width, height});
    adminBookMarkLayout->setFrame({width, 0, width, height});
}

void BookMarkViewController::moveToPage(int page) {
    // Page 1 goes to offset 0 and page 2 to one window width, with no animation. moveToTab passes
    // only 1 or 2.
    pageLayout->setContentOffset({windowWidth() * (page - 1), 0}, false);
}

void BookMarkViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The raw offset and the window width go to the tab bar, which turns them into the indicator's
    // position.
    tabBar->moveTabIndicator(scrollView.contentOffset().x, windowWidth());
}

void BookMarkViewController::requestBookmarks() {
    // Nothing is sent when the controller is not held by a shared pointer.
    auto me = std::dynamic_pointer_cast<BookMarkViewController>(sharedController());
    if (!me)
        return;
    // The request key is the command name, which is how responseTcpData recognises this answer.
    // The body is empty.
    TcpChannel::current().requestTcp(
        std::static_pointer_cast<TcpReceiverDelegate>(me), CommandTable::code(CommandKey::MyBookmarkList), 0,
        std::string(), std::nullopt, RequestKey(std::string(CommandKey::MyBookmarkList)), false);
}

void BookMarkViewController::endRefreshing() {
    // This stops pull-to-refresh on both pages and skips a page that has no refresh control.
    for (BookMarkBaseLayout* page : {static_cast<BookMarkBaseLayout*>(userBookMarkLayout.get()),
                                     static_cast<BookMarkBaseLayout*>(adminBookMarkLayout.get())}) {
        if (page->refreshControl)
            page->refreshControl->endRefreshing();
    }
}

void BookMarkViewController::responseTcpData(std::int32_t status, std::int32_t,
                                             const std::optional<std::string>& responseCode,
                                             const std::optional<std::string>& data, bool,
                                             const std::optional<std::string>&,
                                             const RequestKey& requestKey) {
    // Only the bookmark list answer is handled here, but the loading view stops for any answer.
    if (requestKey == RequestKey(std::string(CommandKey::MyBookmarkList))) {
        std::shared_ptr<RP_MyBookMarkList_R> answer;
        // The answer is parsed only when answeredOk passes and data is present. Otherwise answer
        // stays null and an error dialog for the status is shown.
        if (answeredOk(status, responseCode) && data)
            answer = EntityHandler::forClass<RP_MyBookMarkList_R>().convert<RP_MyBookMarkList_R>(*data);
        if (!answer)
            showDialog(errorMessageKey(status), nullptr, 0);
        // Both pages get one shared vector. An answer without bookmarks gives an empty list, not
        // null.
        auto list = answer ? std::make_shared<std::vector<std::shared_ptr<RP_MyBookMarkItem_R>>>(
                                 answer->bookmarks().value_or(entity::ModelList<RP_MyBookMarkItem_R>{}))
                           : nullptr;
        for (BookMarkBaseLayout* page : {static_cast<BookMarkBaseLayout*>(userBookMarkLayout.get()),
                                         static_cast<BookMarkBaseLayout*>(adminBookMarkLayout.get())}) {
            // On success each page goes back to the top level: group id 0, no group name and an
            // empty parent chain.
            if (list) {
                page->bookmarks = list;
                page->currentGroupId = 0;
                page->currentGroupName.clear();
                page->arrParentGroup.clear();
            }
            // A failed answer keeps the lists: a pull that emptied a page gets its rows back.
            page->showGroup(-1, "");
        }
        // Refreshing ends only after both pages have been redrawn.
        endRefreshing();
    }
    stopLoadingView();
}
