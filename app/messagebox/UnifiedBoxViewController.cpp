/*
 * Builds a two-page storage box screen: a paging scroll view holds the message list as page 1 on
 * the left and the chat log list as page 2 on the right, under a tab bar whose highlight follows
 * the scroll and whose buttons jump to a page. The title area stacks a main bar, a search bar and
 * selection bars in one slot and shows one of them at a time, chosen by search mode and the count
 * of checked rows. Bars and lists reach the screen only through weak parentVC links set in
 * viewDidLoad, so moveToPage and onPageSelected call loadViewIfNeeded before acting. Choosing a
 * page asks both lists to load, drops any search and clears all checks. The period menu reports
 * back through a relay and sets the duration of the list on the current page.
 */
#include "messagebox/UnifiedBoxViewController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chatlist/older/ChatLogListLayout.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "messagebox/MessageListLayout.h"
#include "platform/foundation/Log.h"
#include "platform/render/TextIndex.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Background shared by the main, search and selection title bars.
const ui::Color titleColor = ui::Color::fromRGB255(59, 89, 152);

// The period texts by tag.
constexpr std::array<const char*, 6> periodKeys = {"PERIOD_1WEEK", "PERIOD_1MONTH", "PERIOD_3MONTH",
                                                   "PERIOD_TODAY", "PERIOD_6MONTH", "PERIOD_1YEAR"};
constexpr double periodFontSize = 17;
constexpr double periodMinWidth = 60;
constexpr double periodPadding = 8;

// The period button holds whichever period the person picks, so it is as wide as the widest period
// text of the device's language, with some room on each side.
double periodButtonWidth() {
    double widest = 0;
    for (const char* key : periodKeys)
        widest = std::max(
            widest,
            CommonFunc::getSize(localizedMessage(key), ControlHelper::font(false, periodFontSize)).width);
    // Rounds the text width up to a whole point, adds padding on both sides and keeps 60 as the
    // floor: a widest text of 43.2 gives 44 + 16 = 60, and one of 71.5 gives 72 + 16 = 88.
    return std::max(periodMinWidth, std::ceil(widest) + 2 * periodPadding);
}

// A 50 by 50 bar button whose 10-point insets on every side draw the image at 30 by 30; right and
// rightMargin place it from the bar's right edge, which is how the search button sits just left of
// the period button.
std::shared_ptr<ui::Button> imageButton(UIRelativeLayout& bar, const std::string& image, bool right,
                                        double rightMargin) {
    auto button = ControlHelper::createButton(bar, false, false, false, right, false, std::nullopt,
                                              std::nullopt, AppFunc::loadBundleImage(image), nullptr, nullptr,
                                              nullptr, 50, 50, 0, 0, rightMargin, 0, 14, std::nullopt);
    button->setImageEdgeInsets({10, 10, 10, 10});
    bar.addSubview(button);
    return button;
}

// White title, right-aligned and 50 high, starting on the one-week text until setPeriodText
// changes it.
std::shared_ptr<ui::Button> periodButtonOf(UIRelativeLayout& bar, double width) {
    auto button = ControlHelper::createButton(bar, false, false, false, true, false, ui::Color::whiteColor(),
                                              std::nullopt, nullptr, nullptr, nullptr, nullptr, width, 50, 0,
                                              0, 0, 0, periodFontSize, localizedMessage("PERIOD_1WEEK"));
    bar.addSubview(button);
    return button;
}

// The period button's text of a tag; none for a tag without one.
std::optional<std::string> periodKey(std::optional<int> tag) {
    // An absent tag maps to -1, so it gives no text, and so does any tag outside 0 to 5.
    const int index = tag.value_or(-1);
    if (index < 0 || index >= static_cast<int>(periodKeys.size()))
        return std::nullopt;
    return periodKeys[static_cast<std::size_t>(index)];
}

void setPeriodTextOf(ui::Button& button, std::optional<int> tag) {
    auto key = periodKey(tag);
    // An unknown tag only logs and leaves the button's current text.
    if (!key) {
        ui::log("default");
        return;
    }
    button.setTitle(localizedMessage(*key), ui::ControlState::normal);
}

// Halves away from zero, as the page arithmetic rounds.
int roundedPage(double x, double width) {
    // The scroll view may have no width before layout, so page 0 is returned instead of dividing
    // by zero.
    if (width == 0)
        return 0;
    // With width 320, an offset of 160 gives 0.5, which rounds to index 1, so the page counts as
    // changed at the halfway point of a swipe.
    return static_cast<int>(std::round(x / width));
}

// Turns a list's search off and empties its results before reloading, so no old results linger for
// the next search.
void leaveSearch(SearchTableViewBaseLayout& list) {
    list.isSearchMode = false;
    list.searchList = std::make_shared<ListRows>();
    list.overScrollTableView->reloadData();
}

}  // namespace

// --- title bars

UnifiedBoxViewController::UnifiedBoxTitleBar::UnifiedBoxTitleBar() {
    // Both the title bar and the search bar compute this same width, so their period buttons
    // match.
    const double periodWidth = periodButtonWidth();
    setBackgroundColor(titleColor);
    menuButton = imageButton(*this, "navigation_launcher.png", false, 0);
    titleImage = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("navigation_history.png"));
    auto imageParams = ControlHelper::addParams(*this, true, false, false, false, 30, 30, 0, 50, 0, 0);
    imageParams->baseView = titleImage;
    addSubview(titleImage);
    // The label's right margin of periodWidth + 50 keeps it clear of the period button and of the
    // 50-wide search button to its left.
    titleTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 0, 85, periodWidth + 50, 0, 18);
    titleTextView->setText(localizedMessage("MENU_STORAGE"));
    addSubview(titleTextView);
    periodButton = periodButtonOf(*this, periodWidth);
    searchButton = imageButton(*this, "navigation_search.png", true, periodWidth);
    // Actions capture the bar's raw pointer and reach the screen through the weak parentVC, so a
    // tap before viewDidLoad, or after the screen is gone, does nothing.
    auto* raw = this;
    menuButton->addAction(
        [raw](ui::Control&, const ui::Event*) {
            if (auto parent = raw->parentVC.lock())
                parent->openMenu(true);
        },
        ui::ControlEvent::touchUpInside);
    searchButton->addAction(
        [raw](ui::Control&, const ui::Event*) {
            if (auto parent = raw->parentVC.lock())
                parent->enterSearchMode();
        },
        ui::ControlEvent::touchUpInside);
    periodButton->addAction(
        [raw](ui::Control&, const ui::Event*) {
            if (auto parent = raw->parentVC.lock())
                parent->openPeriodMenu();
        },
        ui::ControlEvent::touchUpInside);
}

void UnifiedBoxViewController::UnifiedBoxTitleBar::setPeriodText(std::optional<int> tag) {
    setPeriodTextOf(*periodButton, tag);
}

UnifiedBoxViewController::SearchTitleBar::SearchTitleBar() {
    const double periodWidth = periodButtonWidth();
    setBackgroundColor(titleColor);
    backButton = imageButton(*this, "navigation_prev.png", false, 0);
    searchTextView = ControlHelper::createTextField(
        *this, true, false, false, false, false, ui::Color::blackColor(), ui::Color::whiteColor(),
        matchParentSize, 30, 0, 50, periodWidth + 10, 0, 14, std::nullopt);
    searchTextView->setAttributedPlaceholder(
        ui::AttributedString(localizedMessage("PLACEHOLDERSEARCHINPUT"),
                             ui::TextAttributes{.font = ControlHelper::font(false, 14),
                                                .foregroundColor = ui::Color::fromRGB255(199, 199, 205)}));
    searchTextView->traits().returnKeyType = ui::ReturnKeyType::search;
    searchTextView->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    addSubview(searchTextView);
    // A right margin of periodWidth + 5 puts the clear button at the field's right end, just left
    // of the period button.
    clearButton =
        ControlHelper::createButton(*this, true, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_clear.png"), nullptr, nullptr,
                                    nullptr, 30, 30, 0, 0, periodWidth + 5, 0, 14, std::nullopt);
    addSubview(clearButton);
    periodButton = periodButtonOf(*this, periodWidth);
    auto* raw = this;
    backButton->addAction(
        [raw](ui::Control&, const ui::Event*) {
            if (auto parent = raw->parentVC.lock())
                parent->onTitleBarAction(50);
        },
        ui::ControlEvent::touchUpInside);
    // Clearing only empties the field; nothing is searched until the next return.
    clearButton->addAction([raw](ui::Control&, const ui::Event*) { raw->searchTextView->setText(""); },
                           ui::ControlEvent::touchUpInside);
    periodButton->addAction(
        [raw](ui::Control&, const ui::Event*) {
            if (auto parent = raw->parentVC.lock())
                parent->openPeriodMenu();
        },
        ui::ControlEvent::touchUpInside);
}

void UnifiedBoxViewController::SearchTitleBar::setPeriodText(std::optional<int> tag) {
    setPeriodTextOf(*periodButton, tag);
}

// Return ends editing and searches the current page's list with the field's whole text.
bool UnifiedBoxViewController::SearchTitleBar::textFieldShouldReturn(ui::TextField& textField) {
    textField.endEditing(true);
    textField.resignFirstResponder();
    if (auto parent = parentVC.lock())
        parent->searchCurrentPage(textField.text());
    return true;
}

bool UnifiedBoxViewController::SearchTitleBar::shouldChangeCharactersInRange(ui::TextField& textField,
                                                                             ui::TextRange range,
                                                                             const std::string& replacement) {
    const auto& text = textField.text();
    // The range arrives in UTF-16 units, so both ends become UTF-8 byte offsets before they are
    // compared with the string's size: in "ab한" the range 2..3 maps to bytes 2..5.
    const auto from = ui::utf8OffsetFromUtf16(text, range.location);
    const auto to = ui::utf8OffsetFromUtf16(text, range.location + range.length);
    // The field ends up empty only when the edit spans the whole text and inserts nothing; the
    // clear button is hidden then and shown after any other edit, and the edit itself is never
    // refused.
    const bool empty = from == 0 && to >= text.size() && replacement.empty();
    clearButton->setHidden(empty);
    return true;
}

// backCode and actionCode are what the back and action buttons pass to onTitleBarAction, unless a
// subclass overrides the click handlers.
UnifiedBoxViewController::SelectionTitleBar::SelectionTitleBar(int backCode, int actionCode,
                                                               const std::string& actionImage)
    : backCode_(backCode), actionCode_(actionCode) {
    setBackgroundColor(titleColor);
    backButton = imageButton(*this, "navigation_prev.png", false, 0);
    // Shows the checked-row count that showSelection writes.
    selCntTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 0, 60, 60, 0, 18);
    addSubview(selCntTextView);
    deleteButton = imageButton(*this, actionImage, true, 0);
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    deleteButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onDeleteClick(); },
                            ui::ControlEvent::touchUpInside);
}

void UnifiedBoxViewController::SelectionTitleBar::onBackClick() {
    if (auto parent = parentVC.lock())
        parent->onTitleBarAction(backCode_);
}

void UnifiedBoxViewController::SelectionTitleBar::onDeleteClick() {
    if (auto parent = parentVC.lock())
        parent->onTitleBarAction(actionCode_);
}

// Codes 60 and 61, though this bar overrides both clicks to act on the chat log list directly,
// doing what onTitleBarAction does for those codes.
UnifiedBoxViewController::ChatLogTitleBar::ChatLogTitleBar()
    : SelectionTitleBar(60, 61, "navigation_list_quit.png") {}

void UnifiedBoxViewController::ChatLogTitleBar::onBackClick() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    auto& list = *parent->chatLogListLayout;
    // In search mode only the search results are unchecked, otherwise every row; a count of zero
    // then hides this bar.
    if (list.isSearchMode)
        list.checkAllSearchResults(false);
    else
        list.checkAll(false);
    parent->updateChatLogTitleBar(0);
}

void UnifiedBoxViewController::ChatLogTitleBar::onDeleteClick() {
    if (auto parent = parentVC.lock())
        parent->chatLogListLayout->confirmDeleteChecked();
}

// --- tab bar

UnifiedBoxViewController::UnifiedBoxTabBar::UnifiedBoxTabBar() {
    setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    // A full-size background behind the highlight and the buttons.
    backView = std::make_shared<ui::View>();
    ControlHelper::addParams(*this, false, false, false, false, matchParentSize, matchParentSize, 0, 0, 0, 0)
        ->baseView = backView;
    addSubview(backView);
    backButtonView = std::make_shared<ui::View>();
    backButtonView->setBackgroundColor(ui::Color::fromRGB255(28, 44, 77));
    // A tab-wide darker block behind the selected tab; followScroll slides it by changing its left
    // margin.
    ControlHelper::addParams(*this, false, false, false, false, tabWidth, matchParentSize, 0, 0, 0, 0)
        ->baseView = backButtonView;
    addSubview(backButtonView);
    backButtonLineView = std::make_shared<ui::View>();
    backButtonLineView->setBackgroundColor(ui::Color::whiteColor());
    // A 2-point white line, one tab wide, that moves together with the block.
    ControlHelper::addParams(*this, false, false, true, false, tabWidth, 2, 0, 0, 0, 0)->baseView =
        backButtonLineView;
    addSubview(backButtonLineView);
    buttonsLayout = std::make_shared<UILinearLayout>();
    ControlHelper::addParams(*this, false, false, false, false, matchParentSize, matchParentSize, 0, 0, 0, 0)
        ->baseView = buttonsLayout;
    addSubview(buttonsLayout);
    // button1 carries section 2's text and opens page 1, the message list; button2 carries section
    // 1's text and opens page 2, the chat log.
    button1 = ControlHelper::createLinearButton(*buttonsLayout, false, ui::Color::whiteColor(), std::nullopt,
                                                nullptr, nullptr, nullptr, nullptr, tabWidth, tabBarHeight, 0,
                                                0, 0, 0, 12, localizedMessage("STORAGE_TITLE_SECTION2"));
    bar1 = ControlHelper::createLinearView(*buttonsLayout, ui::Color::whiteColor(), 1, 15, 15, 0, 0, 0);
    button2 = ControlHelper::createLinearButton(*buttonsLayout, false, ui::Color::whiteColor(), std::nullopt,
                                                nullptr, nullptr, nullptr, nullptr, tabWidth, tabBarHeight, 0,
                                                0, 0, 0, 12, localizedMessage("STORAGE_TITLE_SECTION1"));
    buttonsLayout->addSubview(button1);
    buttonsLayout->addSubview(bar1);
    buttonsLayout->addSubview(button2);
    auto* raw = this;
    // Both tabs share one action, which tells them apart by the sender.
    for (const auto& button : {button1, button2})
        button->addAction([raw](ui::Control& sender, const ui::Event*) { raw->moveToTab(sender); },
                          ui::ControlEvent::touchUpInside);
}

void UnifiedBoxViewController::UnifiedBoxTabBar::moveToTab(const ui::View& sender) {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // Compares the sender's address with each button, so a sender that is neither does nothing.
    if (&sender == button1.get())
        parent->moveToPage(1);
    else if (&sender == button2.get())
        parent->moveToPage(2);
}

void UnifiedBoxViewController::UnifiedBoxTabBar::followScroll(double x) {
    // The highlight moves at half the scroll speed and stops at maxHighlightOffset: with 320-wide
    // pages, the page 2 offset of 320 gives a margin of 160 unless the cap is lower.
    const double margin = std::min(x / 2, maxHighlightOffset);
    for (const auto& view : {backButtonView, backButtonLineView})
        if (auto params = findLayoutParams(this, view.get()))
            params->leftMargin = margin;
    // The new margins take effect only when the relative layout runs again.
    layoutRelativeChildren();
}

void UnifiedBoxViewController::UnifiedBoxTabBar::selectTab(int page) {
    // Both tabs are reset first so that only the chosen one ends bold at 16; an unknown page
    // leaves both regular and logs.
    for (const auto& button : {button1, button2})
        button->titleLabel()->setFont(ui::Font::named("Helvetica", 12));
    if (page == 1)
        button1->titleLabel()->setFont(ui::Font::named("Helvetica-Bold", 16));
    else if (page == 2)
        button2->titleLabel()->setFont(ui::Font::named("Helvetica-Bold", 16));
    else
        ui::log("default");
}

// --- the screen

void UnifiedBoxViewController::registerFactory() {
    // The plain factory only builds the screen; the unified one pushes it without animation and
    // opens it at page 1 or 2.
    ScreenFactory::shared().olderStorageBox = [] { return std::make_shared<UnifiedBoxViewController>(); };
    ScreenFactory::shared().unifiedBox = [](const std::shared_ptr<ui::NavigationController>& navigation,
                                            int page) {
        auto box = std::make_shared<UnifiedBoxViewController>();
        navigation->pushViewController(box, false);
        box->moveToPage(page);
        // onPageSelected is called directly so the lists load and the bars match the page opened.
        box->onPageSelected(page);
    };
}

UnifiedBoxViewController::UnifiedBoxViewController() {
    opensMenuAfterUnlock = true;
    titleBar = std::make_shared<UnifiedBoxTitleBar>();
    chatLogTitleBar = std::make_shared<ChatLogTitleBar>();
    messageTitleBar = std::make_shared<MessageTitleBar>();
    iptMsgTitleBar = std::make_shared<IPTMsgTitleBar>();
    callHistoryTitleBar = std::make_shared<CallHistoryTitleBar>();
    searchTitleBar = std::make_shared<SearchTitleBar>();
    // Each of the six bars gets a slot of barHeight at the top of the screen layout; they share
    // that slot, and only the main title bar starts out visible.
    for (const std::shared_ptr<UIRelativeLayout>& bar :
         std::initializer_list<std::shared_ptr<UIRelativeLayout>>{titleBar, chatLogTitleBar, messageTitleBar,
                                                                  iptMsgTitleBar, callHistoryTitleBar,
                                                                  searchTitleBar}) {
        auto params = screenLayout->addParamsWithHeight(barHeight);
        params->baseView = bar;
        bar->setHidden(bar != titleBar);
    }
    tabBar = std::make_shared<UnifiedBoxTabBar>();
    auto tabParams = screenLayout->addParamsWithHeight(tabBarHeight);
    // The tab bar sits right below the bar slot, and the pages start at pageTop below both.
    tabParams->topMargin = barHeight;
    tabParams->baseView = tabBar;
    pageLayout = std::make_shared<ui::ScrollView>();
    auto pageParams = screenLayout->addMatchParentParams();
    pageParams->topMargin = pageTop;
    pageParams->baseView = pageLayout;
    // Paging snaps to whole page widths, so a settled offset is 0 or one page width; with bouncing
    // off, the offset never goes past that range.
    pageLayout->setPagingEnabled(true);
    pageLayout->setShowsHorizontalScrollIndicator(false);
    pageLayout->setShowsVerticalScrollIndicator(false);
    pageLayout->setBounces(false);
    chatLogListLayout = std::make_shared<ChatLogListLayout>();
    messageListLayout = std::make_shared<MessageListLayout>();
    // Added here without frames; placePages sets them side by side.
    pageLayout->addSubview(chatLogListLayout);
    pageLayout->addSubview(messageListLayout);
    placePages();
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(chatLogTitleBar);
    screenLayout->addSubview(messageTitleBar);
    screenLayout->addSubview(searchTitleBar);
    screenLayout->addSubview(tabBar);
    screenLayout->addSubview(pageLayout);
    // The period menu is made once and presented again on every tap.
    periodMenuVC = std::make_shared<PeriodMenuViewController>();
}

std::shared_ptr<UnifiedBoxViewController> UnifiedBoxViewController::self() {
    // Casts the screen's own shared pointer back to this type so weak links to it can be handed to
    // the bars, the lists and the menu relay.
    return std::static_pointer_cast<UnifiedBoxViewController>(sharedController());
}

void UnifiedBoxViewController::viewDidLoad() {
    MenuBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // Each bar, list and the relay gets the screen as its weak parent here, so none of their
    // actions reach the screen before viewDidLoad.
    auto me = self();
    titleBar->parentVC = me;
    chatLogTitleBar->parentVC = me;
    messageTitleBar->parentVC = me;
    iptMsgTitleBar->parentVC = me;
    callHistoryTitleBar->parentVC = me;
    searchTitleBar->parentVC = me;
    tabBar->parentVC = me;
    // The search title bar is its own field's delegate and handles return and the clear button's
    // visibility.
    searchTitleBar->searchTextView->setDelegate(
        std::static_pointer_cast<ui::TextFieldDelegate>(searchTitleBar));
    // The screen follows the page scroll to move the tab highlight and to notice page changes.
    pageLayout->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    chatLogListLayout->parentVC = me;
    messageListLayout->parentVC = me;
    // The menu lives in this screen, so it tells the screen through a weak link.
    struct Relay : PeriodMenuVCDelegate {
        std::weak_ptr<UnifiedBoxViewController> box;
        void onSelectPeriod(int tag) override {
            if (auto target = box.lock())
                target->onSelectPeriod(tag);
        }
    };
    auto relay = std::make_shared<Relay>();
    relay->box = me;
    periodMenuVC->delegate = relay;
}

ui::Size UnifiedBoxViewController::pageSize() const {
    // Falls back to the main screen's bounds when there is no app delegate or window, and to
    // defaultStatusBarHeight when the window reports a height of 0.
    auto app = AppDelegate::shared();
    auto window = app ? app->window : nullptr;
    const ui::Size size = window ? window->bounds().size : ui::Window::mainScreenBounds().size;
    double statusBar = window ? window->statusBarHeight() : 0;
    if (statusBar == 0)
        statusBar = defaultStatusBarHeight;
    // Pages leave out the status bar and everything above pageTop: with an 812-high window, a 44
    // status bar and a pageTop of 100, pages would be 668 high.
    return {size.width, size.height - pageTop - statusBar};
}

void UnifiedBoxViewController::placePages() {
    const auto size = pageSize();
    // The content is two pages wide: the message list takes the left page, index 0, and the chat
    // log the right one, index 1.
    pageLayout->setContentSize({2 * size.width, size.height});
    chatLogListLayout->setFrame({size.width, 0, size.width, size.height});
    messageListLayout->setFrame({0, 0, size.width, size.height});
}

void UnifiedBoxViewController::viewWillAppear(bool animated) {
    MenuBaseViewController::viewWillAppear(animated);
    chatLogListLayout->queryData();
    onPageSelected(currentPage());
}

void UnifiedBoxViewController::viewDidLayoutSubviews() {
    MenuBaseViewController::viewDidLayoutSubviews();
    // Frames are worked out again on every layout, so the pages follow a change of window size.
    placePages();
}

int UnifiedBoxViewController::pageIndex() const {
    // The index of the page nearest the current offset: 0 for the message list, 1 for the chat
    // log.
    return roundedPage(pageLayout->contentOffset().x, pageLayout->frame().size.width);
}

int UnifiedBoxViewController::currentPage() const {
    // Pages are numbered from 1, so this is pageIndex plus one.
    return pageIndex() + 1;
}

void UnifiedBoxViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Scroll views other than the page scroller are ignored.
    if (&scrollView != pageLayout.get())
        return;
    tabBar->followScroll(scrollView.contentOffset().x);
    const int page = currentPage();
    // onPageSelected runs once per page change, not on every scroll step; previousPage holds the
    // last page handled.
    if (page != previousPage) {
        onPageSelected(page);
        previousPage = page;
    }
}

void UnifiedBoxViewController::moveToPage(int page) {
    // Runs viewDidLoad first if needed, so the parent links are in place before the offset
    // changes.
    loadViewIfNeeded();
    // With a 375-wide page, page 2 moves to offset 375 and page 1 to offset 0.
    pageLayout->setContentOffset({pageSize().width * (page - 1), 0}, false);
}

void UnifiedBoxViewController::loadPage(int page) {
    // Page 2 always queries the chat log again.
    if (page == 2) {
        chatLogListLayout->queryData();
    } else if (page == 1) {
        auto& list = *messageListLayout;
        // The message list refetches only when it is marked changed or not marked at all, and it
        // clears the flag first; with no current group, or group 0, it asks for its categories
        // instead of messages.
        if (list.isChanged != false) {
            list.isChanged = false;
            if (list.currentGroupId.value_or(0) == 0)
                list.requestCategoryList();
            else
                list.requestMessageList();
        }
    }
}

void UnifiedBoxViewController::onPageSelected(int page) {
    loadViewIfNeeded();
    loadPage(page);
    // The chosen page and each neighbour within 1 to 2 load, so with two pages both lists are
    // asked to load whichever page is chosen.
    if (page - 1 >= 1)
        loadPage(page - 1);
    if (page + 1 <= 2)
        loadPage(page + 1);
    // A page change drops any search and any checked rows on both lists.
    leaveSearch(*messageListLayout);
    leaveSearch(*chatLogListLayout);
    messageListLayout->checkAll(false);
    chatLogListLayout->checkAll(false);
    tabBar->selectTab(page);
    // The main bar shows the chosen list's period, and the search button is hidden on page 1 and
    // shown on page 2.
    if (page == 1) {
        updateMessageTitleBar(0);
        titleBar->setPeriodText(messageListLayout->currentDurOption);
        searchTitleBar->setPeriodText(chatLogListLayout->currentDurOption);
        titleBar->searchButton->setHidden(true);
    } else if (page == 2) {
        updateChatLogTitleBar(0);
        titleBar->setPeriodText(chatLogListLayout->currentDurOption);
        searchTitleBar->setPeriodText(chatLogListLayout->currentDurOption);
        titleBar->searchButton->setHidden(false);
    } else {
        // Any other page only logs and leaves the title bars as they are.
        ui::log("default");
    }
}

namespace {

// The title area for a selection bar of a list with `count` checked rows.
void showSelection(UnifiedBoxViewController& box, SearchTableViewBaseLayout& list,
                   UnifiedBoxViewController::SelectionTitleBar& own, int count) {
    // Hides every selection bar except this list's own, and the search bar, then decides which bar
    // shows.
    for (const std::shared_ptr<UnifiedBoxViewController::SelectionTitleBar>& bar :
         std::initializer_list<std::shared_ptr<UnifiedBoxViewController::SelectionTitleBar>>{
             box.chatLogTitleBar, box.messageTitleBar, box.iptMsgTitleBar, box.callHistoryTitleBar}) {
        if (bar.get() != &own)
            bar->setHidden(true);
    }
    box.searchTitleBar->setHidden(true);
    // In search mode with nothing checked, the search bar comes back; otherwise this list's bar
    // shows for one or more checked rows, and outside search mode the main bar hides while any row
    // is checked.
    if (list.isSearchMode && count == 0) {
        box.searchTitleBar->setHidden(false);
        own.setHidden(true);
    } else {
        if (!list.isSearchMode)
            box.titleBar->setHidden(count > 0);
        own.setHidden(count == 0);
        // The search keyboard is dismissed in every case except a search with nothing checked.
        box.searchTitleBar->searchTextView->endEditing(true);
        box.searchTitleBar->searchTextView->resignFirstResponder();
    }
    // The count text is set even when the bar is hidden, for example 0 after clearing.
    own.selCntTextView->setText(std::to_string(count));
    own.setSelectedCount(count);
}

}  // namespace

void UnifiedBoxViewController::updateChatLogTitleBar(int count) {
    showSelection(*this, *chatLogListLayout, *chatLogTitleBar, count);
}

void UnifiedBoxViewController::updateMessageTitleBar(int count) {
    showSelection(*this, *messageListLayout, *messageTitleBar, count);
}

// Showing the search bar clears its field and focuses it, and hiding it closes the keyboard and
// brings back the main bar; the selection bars are hidden in both cases.
void UnifiedBoxViewController::showSearchBar(bool show) {
    for (const auto& bar : std::initializer_list<std::shared_ptr<SelectionTitleBar>>{
             chatLogTitleBar, messageTitleBar, iptMsgTitleBar, callHistoryTitleBar})
        bar->setHidden(true);
    auto& field = *searchTitleBar->searchTextView;
    if (show) {
        field.setText("");
        searchTitleBar->setHidden(false);
        titleBar->setHidden(true);
        field.becomeFirstResponder();
    } else {
        field.endEditing(true);
        field.resignFirstResponder();
        searchTitleBar->setHidden(true);
        titleBar->setHidden(false);
    }
}

void UnifiedBoxViewController::enterSearchMode() {
    const int index = pageIndex();
    // Only page indexes 0 and 1 exist; any other offset only logs.
    if (index != 0 && index != 1) {
        ui::log("default");
        return;
    }
    showSearchBar(true);
    // Index 0 searches the message list and index 1 the chat log, both handled through their
    // common search base.
    SearchTableViewBaseLayout& list =
        index == 0 ? static_cast<SearchTableViewBaseLayout&>(*messageListLayout) : *chatLogListLayout;
    list.isSearchMode = true;
    // Results stay empty until a keyword is returned from the search field.
    list.searchList = std::make_shared<ListRows>();
    list.overScrollTableView->reloadData();
}

void UnifiedBoxViewController::searchCurrentPage(const std::string& keyword) {
    // Sends the keyword to the list on the visible page; any other index only logs.
    switch (pageIndex()) {
        case 0:
            messageListLayout->search(keyword);
            break;
        case 1:
            chatLogListLayout->search(keyword);
            break;
        default:
            ui::log("default");
    }
}

void UnifiedBoxViewController::onSelectPeriod(int tag) {
    const int index = pageIndex();
    if (index != 0 && index != 1) {
        ui::log("default");
        return;
    }
    // Both period buttons take the new text, whichever page it applies to.
    titleBar->setPeriodText(tag);
    searchTitleBar->setPeriodText(tag);
    // The chat log queries again at once; the message list goes through loadPage(1), which
    // refetches only while the list is marked changed.
    if (index == 1) {
        chatLogListLayout->setDurationOption(tag);
        chatLogListLayout->queryData();
        return;
    }
    messageListLayout->setDurationOption(tag);
    loadPage(1);
}

void UnifiedBoxViewController::openPeriodMenu() {
    // Shown without animation over this screen; the choice returns through the relay to
    // onSelectPeriod.
    present(periodMenuVC, false);
}

// Codes from the bars: 50 ends search on both lists, 60 and 70 uncheck the chat log or the message
// list and reset its bar, and 61 and 71 ask that list to confirm deleting its checked rows; any
// other code only logs.
void UnifiedBoxViewController::onTitleBarAction(int code) {
    switch (code) {
        case 50:
            showSearchBar(false);
            leaveSearch(*messageListLayout);
            leaveSearch(*chatLogListLayout);
            break;
        case 60:
            if (chatLogListLayout->isSearchMode)
                chatLogListLayout->checkAllSearchResults(false);
            else
                chatLogListLayout->checkAll(false);
            updateChatLogTitleBar(0);
            break;
        case 61:
            chatLogListLayout->confirmDeleteChecked();
            break;
        case 70:
            if (messageListLayout->isSearchMode)
                messageListLayout->checkAllSearchResults(false);
            else
                messageListLayout->checkAll(false);
            updateMessageTitleBar(0);
            break;
        case 71:
            messageListLayout->confirmDeleteChecked();
            break;
        default:
            ui::log("default");
    }
}
