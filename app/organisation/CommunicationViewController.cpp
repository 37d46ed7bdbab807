/*
 * Runs the older hub screen: four title bars stacked in one slot, a tab bar, and a horizontally
 * paged scroll view holding the buddy, room, organogram and extra-function pages. Scrolling works
 * out a 1-based page number; a change of page loads that page and its neighbours, clears every
 * page's checks and search, and picks the title bar, and the page layouts later report their check
 * counts through the update methods. Sub-menu codes and TCP answers turn into room creation, buddy
 * joins and composers. Each time the screen appears it either loads data or covers itself and
 * presents the sign-in, retrying while another screen is up.
 */
#include "organisation/CommunicationViewController.h"

#include <cmath>

#include "chatlist/buddy/ChatBuddyGroupSelPopupViewController.h"
#include "chatlist/buddy/ChatBuddyListLayout.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ShortMessageCallModels.h"
#include "frameworks/communication/LoginManager.h"
#include "messagebox/SendMessageViewController.h"
#include "messagebox/shortmessage/SendIPTMsgViewController.h"
#include "organisation/EtcFuncLayout.h"
#include "organisation/HubRoomPage.h"
#include "organisation/OrganogramListLayout.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "platform/uikit/Window.h"
#include "signin/LoginViewController.h"

namespace {

// The application window's size and status-bar height (20 when it reports none).
struct ScreenMetrics {
    double width = 0;
    double height = 0;
    double statusBar = BaseViewController::defaultStatusBarHeight;
};

// Uses the window's bounds when the app delegate and its window exist, and the main screen's
// bounds otherwise; the status-bar height is read only from a window.
ScreenMetrics screenMetrics() {
    ScreenMetrics metrics;
    auto delegate = AppDelegate::shared();
    auto window = delegate ? delegate->window : nullptr;
    const ui::Size size = window ? window->bounds().size : ui::Window::mainScreenBounds().size;
    metrics.width = size.width;
    metrics.height = size.height;
    if (window && window->statusBarHeight() != 0)
        metrics.statusBar = window->statusBarHeight();
    return metrics;
}

// The menu holds its delegate strongly: a forwarder keeps the hub out of that cycle.
class SubMenuForwarder : public SubMenuVCDelegate {
  public:
    explicit SubMenuForwarder(std::weak_ptr<CommunicationViewController> hub) : hub_(std::move(hub)) {}
    // Once the hub has been destroyed, menu taps are dropped.
    void selectSubMenu(int tag) override {
        if (auto hub = hub_.lock())
            hub->selectSubMenu(tag);
    }

  private:
    std::weak_ptr<CommunicationViewController> hub_;
};

}  // namespace

void CommunicationViewController::registerFactory() {
    // Each call of the stored creator makes a new hub that holds the given login delegate only
    // weakly.
    ScreenFactory::shared().olderHub = [](const std::weak_ptr<LoginViewDelegate>& delegate) {
        auto hub = std::make_shared<CommunicationViewController>();
        hub->loginDelegate = delegate;
        return hub;
    };
}

CommunicationViewController::CommunicationViewController() {
    opensMenuAfterUnlock = true;
}

// Both registrations are keyed by `this`, so removing them here keeps the notification centre and
// the TCP channel from calling into a destroyed hub.
CommunicationViewController::~CommunicationViewController() {
    ui::NotificationCenter::defaultCenter().removeObserver(this, "CreateChatRoom");
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

// Every delegate and parent pointer this file hands out comes from this cast of the shared
// controller.
std::shared_ptr<CommunicationViewController> CommunicationViewController::self() {
    return std::static_pointer_cast<CommunicationViewController>(sharedController());
}

// --- building

void CommunicationViewController::viewDidLoad() {
    MenuBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The bars, the page layout, the forwarder and the notification block hold the hub only
    // through this weak pointer.
    auto weak = std::weak_ptr<CommunicationViewController>(self());

    titleBar = std::make_shared<CommnicationTitleBar>();
    chatRoomTitleBar = std::make_shared<ChatRoomTitleBar>();
    chatBuddyTitleBar = std::make_shared<ChatBuddyTitleBar>();
    organogramTitleBar = std::make_shared<OrganogramTitleBar>();
    searchTitleBar = std::make_shared<SearchTitleBar>();
    titleBar->parentVC = weak;
    chatRoomTitleBar->parentVC = weak;
    chatBuddyTitleBar->parentVC = weak;
    organogramTitleBar->parentVC = weak;
    searchTitleBar->parentVC = weak;
    // All five bars get the same slot at the top, `titleHeight` high, so they overlap; only the
    // main bar starts visible, and the update and show methods later switch which one shows.
    for (const auto& bar : std::initializer_list<std::shared_ptr<ui::View>>{
             titleBar, chatRoomTitleBar, chatBuddyTitleBar, organogramTitleBar, searchTitleBar}) {
        screenLayout->addParamsWithHeight(titleHeight)->baseView = bar;
        bar->setHidden(bar != titleBar);
    }

    tabBar = std::make_shared<CommnicationTabBar>();
    tabBar->parentVC = weak;
    // The tab bar sits directly below the title slot.
    auto tabParams = screenLayout->addParamsWithHeight(tabHeight);
    tabParams->topMargin = titleHeight;
    tabParams->baseView = tabBar;

    pageLayout = std::make_shared<ui::ScrollView>();
    // The page area fills what is left below the title and tab bars.
    auto pageParams = screenLayout->addMatchParentParams();
    pageParams->topMargin = titleHeight + tabHeight;
    pageParams->baseView = pageLayout;
    // With paging on, each stop is one screen width, which is what `currentPage` divides by.
    pageLayout->setPagingEnabled(true);
    pageLayout->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    pageLayout->setShowsHorizontalScrollIndicator(false);
    pageLayout->setShowsVerticalScrollIndicator(false);
    pageLayout->setBounces(false);

    chatBuddyListLayout = std::make_shared<ChatBuddyListLayout>();
    chatRoomListLayout = HubRoomPage::make({});
    organogramListLayout = std::make_shared<OrganogramListLayout>();
    etcFuncLayout = std::make_shared<EtcFuncLayout>();
    chatBuddyListLayout->parentVC = std::static_pointer_cast<BaseViewController>(self());
    chatRoomListLayout->setParentVC(std::static_pointer_cast<BaseViewController>(self()));
    organogramListLayout->parentVC = std::static_pointer_cast<BaseViewController>(self());
    etcFuncLayout->parentVC = weak;
    // The frames are set before the views are added, so the pages take their places by the order
    // in `layoutPages`, not by the order of the `addSubview` calls below.
    layoutPages();
    pageLayout->addSubview(chatRoomListLayout->view());
    pageLayout->addSubview(chatBuddyListLayout);
    pageLayout->addSubview(organogramListLayout);
    pageLayout->addSubview(etcFuncLayout);

    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{
             titleBar, chatRoomTitleBar, chatBuddyTitleBar, organogramTitleBar, searchTitleBar, tabBar,
             pageLayout})
        screenLayout->addSubview(child);

    subMenuVC = std::make_shared<SubMenuViewController>();
    subMenuVC->delegate = std::make_shared<SubMenuForwarder>(weak);

    // The block holds the hub weakly; the destructor removes the observer by `this`.
    ui::NotificationCenter::defaultCenter().addObserver(this, "CreateChatRoom",
                                                        [weak](const ui::Notification& notification) {
                                                            if (auto hub = weak.lock())
                                                                hub->onCreateChatRoom(notification);
                                                        });

    // The cover starts hidden. It is raised in front of everything while a sign-in is on the way
    // and hidden once the sign-in screen has been presented.
    noBlinkScreen = std::make_shared<ui::ImageView>(view()->frame());
    noBlinkScreen->setImage(ui::Image::named("Default-568h.png"));
    noBlinkScreen->setHidden(true);
    view()->addSubview(noBlinkScreen);
}

void CommunicationViewController::layoutPages() {
    const ScreenMetrics m = screenMetrics();
    // The page height is the screen height minus both bars and the status bar, so the pages end at
    // the bottom edge.
    const double height = m.height - titleHeight - tabHeight - m.statusBar;
    pageLayout->setContentSize({pageCount * m.width, height});
    const std::shared_ptr<ui::View> pages[] = {chatBuddyListLayout, chatRoomListLayout->view(),
                                               organogramListLayout, etcFuncLayout};
    // Pages go side by side in page order: with a width of 375, the buddy page is at x 0, the
    // rooms at 375, the organogram at 750 and the extra functions at 1125, and the content is 4 ×
    // 375 wide when `pageCount` is 4.
    for (int n = 0; n < pageCount; ++n)
        pages[n]->setFrame({m.width * n, 0, m.width, height});
}

void CommunicationViewController::viewDidLayoutSubviews() {
    MenuBaseViewController::viewDidLayoutSubviews();
    layoutPages();
    noBlinkScreen->setFrame(view()->bounds());
}

// --- paging

std::int64_t CommunicationViewController::currentPage() const {
    // Before the scroll view has a width, the page is taken as 1 rather than dividing by zero.
    const double width = pageLayout->bounds().size.width;
    if (width <= 0)
        return 1;
    // The page is rounded to the nearest stop: an offset of 560 in a width of 375 gives
    // round(1.49) + 1 = 2, and 750 gives 3.
    return static_cast<std::int64_t>(std::round(pageLayout->contentOffset().x / width)) + 1;
}

void CommunicationViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Other scroll views that report to this delegate are ignored.
    if (&scrollView != pageLayout.get())
        return;
    // The tab mark follows every pixel of the scroll, but `onPageChanged` runs only when the
    // rounded page differs from `previousPage`, which means once for each half-page crossed.
    tabBar->moveSelectionMark(scrollView.contentOffset().x, scrollView.bounds().size.width);
    const std::int64_t page = currentPage();
    if (page != previousPage) {
        onPageChanged(page);
        previousPage = page;
    }
}

void CommunicationViewController::moveToPage(std::int64_t page) {
    // The page is 1-based: page 1 has offset 0 and page 3 has two screen widths. The move is not
    // animated.
    pageLayout->setContentOffset({screenMetrics().width * static_cast<double>(page - 1), 0}, false);
}

void CommunicationViewController::loadPageData(std::int64_t page) {
    // These numbers follow the frame order in `layoutPages`; page 4, the extra functions, has
    // nothing to query.
    switch (page) {
        case 1:
            chatBuddyListLayout->queryData();
            break;
        case 2:
            chatRoomListLayout->queryData();
            break;
        case 3:
            organogramListLayout->queryData();
            break;
        default:
            break;
    }
}

void CommunicationViewController::onPageChanged(std::int64_t page) {
    // The neighbours are loaded as well, so a swipe lands on a filled page: page 1 loads pages 1
    // and 2, and page 4 loads pages 3 and 4, where 4 does nothing.
    loadPageData(page);
    if (page - 1 > 0)
        loadPageData(page - 1);
    if (page + 1 <= pageCount)
        loadPageData(page + 1);
    // Leaving a page drops every selection and every search, so each title bar can start again
    // from counts of zero.
    chatRoomListLayout->clearChecks();
    chatRoomListLayout->setSearchMode(false);
    chatBuddyListLayout->clearAllChecks();
    // Out of search mode first: clearing there would leave the tree's own marks behind.
    organogramListLayout->setSearchMode(false);
    organogramListLayout->clearAllChecks();
    tabBar->selectTab(page);
    switch (page) {
        case 1:
            updateChatBuddyTitleBar(0, 0, 0, 0);
            break;
        case 2:
            updateChatRoomTitleBar(0);
            break;
        case 3:
            updateOrganogramTitleBar(0, 0);
            break;
        case 4:
            showMainTitleBar();
            break;
        default:
            // An unknown page is logged and returns before the search button is touched.
            ui::log("default");
            return;
    }
    // Only the room and organogram pages show the search button, which matches the two pages that
    // `startSearch` handles.
    titleBar->searchButton->setHidden(page == 1 || page == 4);
}

// --- title bars

void CommunicationViewController::setSearchField(bool focused) {
    // Focusing the field brings up the keyboard and resigning it closes the keyboard.
    if (focused)
        searchTitleBar->searchTextView->becomeFirstResponder();
    else
        searchTitleBar->searchTextView->resignFirstResponder();
}

// A count of zero shows the main bar, or the search bar while the room list is searching; any
// selection shows the room selection bar instead. For example, 2 rooms during a search hide the
// search bar, show the selection bar and close the keyboard.
void CommunicationViewController::updateChatRoomTitleBar(std::int64_t rooms) {
    chatBuddyTitleBar->setHidden(true);
    organogramTitleBar->setHidden(true);
    searchTitleBar->setHidden(true);
    if (!chatRoomListLayout->isSearchMode()) {
        titleBar->setHidden(rooms != 0);
        chatRoomTitleBar->setHidden(rooms == 0);
    } else {
        searchTitleBar->setHidden(rooms != 0);
        chatRoomTitleBar->setHidden(rooms == 0);
        if (rooms != 0)
            setSearchField(false);
    }
    chatRoomTitleBar->setSelectionCount(rooms);
}

void CommunicationViewController::updateChatBuddyTitleBar(int ownGroups, int orgGroups, int otherUsers,
                                                          int orgUsers) {
    chatRoomTitleBar->setHidden(true);
    organogramTitleBar->setHidden(true);
    searchTitleBar->setHidden(true);
    setSearchField(false);
    // The four counts are added as 64-bit values, so their sum cannot overflow an int.
    const std::int64_t total = std::int64_t{ownGroups} + orgGroups + otherUsers + orgUsers;
    titleBar->setHidden(total != 0);
    chatBuddyTitleBar->setHidden(total == 0);
    chatBuddyTitleBar->setSelectionCount(ownGroups, orgGroups, otherUsers, orgUsers);
}

void CommunicationViewController::updateOrganogramTitleBar(int groups, int users) {
    chatRoomTitleBar->setHidden(true);
    chatBuddyTitleBar->setHidden(true);
    searchTitleBar->setHidden(true);
    const std::int64_t total = std::int64_t{groups} + users;
    // Works like the room bar: the organogram's search mode decides whether a zero count shows the
    // search bar or the main bar.
    if (!organogramListLayout->isSearchMode) {
        titleBar->setHidden(total != 0);
        organogramTitleBar->setHidden(total == 0);
    } else {
        searchTitleBar->setHidden(total != 0);
        organogramTitleBar->setHidden(total == 0);
        if (total != 0)
            setSearchField(false);
    }
    organogramTitleBar->setSelectionCount(groups, users);
}

// Every other bar is hidden and the keyboard is closed.
void CommunicationViewController::showMainTitleBar() {
    chatRoomTitleBar->setHidden(true);
    chatBuddyTitleBar->setHidden(true);
    organogramTitleBar->setHidden(true);
    searchTitleBar->setHidden(true);
    titleBar->setHidden(false);
    setSearchField(false);
}

void CommunicationViewController::showSearchBar(bool on) {
    chatRoomTitleBar->setHidden(true);
    chatBuddyTitleBar->setHidden(true);
    organogramTitleBar->setHidden(true);
    // Opening clears the earlier keyword and focuses the field; closing drops the keyboard before
    // the bar is hidden.
    if (on) {
        searchTitleBar->searchTextView->setText("");
        searchTitleBar->setHidden(false);
        titleBar->setHidden(true);
        setSearchField(true);
    } else {
        setSearchField(false);
        searchTitleBar->setHidden(true);
        titleBar->setHidden(false);
    }
}

// --- action codes and search

void CommunicationViewController::selectSubMenu(int code) {
    // Codes 20–25 act on the buddy page, 30–33 on the organogram and 50 closes the search. Code 30
    // only clears the organogram's checks, and 33 keeps them.
    switch (code) {
        case 20:
            chatBuddyListLayout->clearAllChecks();
            updateChatBuddyTitleBar(0, 0, 0, 0);
            break;
        case 21:
            chatBuddyListLayout->openAddMembers();
            break;
        case 22:
            chatBuddyListLayout->openGroupEdit();
            break;
        case 23:
            chatBuddyListLayout->confirmDeleteChecked();
            break;
        case 24:
        case 25:
            // A chat or a message to the checked buddies also clears their checks and resets the
            // bar to zero.
            if (code == 24)
                chatBuddyListLayout->chatWithChecked();
            else
                chatBuddyListLayout->messageToChecked();
            chatBuddyListLayout->clearAllChecks();
            updateChatBuddyTitleBar(0, 0, 0, 0);
            break;
        case 30:
        case 31:
        case 32:
            if (code == 31)
                organogramListLayout->chatWithChecked();
            else if (code == 32)
                organogramListLayout->messageToChecked();
            organogramListLayout->clearAllChecks();
            updateOrganogramTitleBar(0, 0);
            break;
        case 33:
            organogramListLayout->addCheckedToBuddies();
            break;
        case 50:
            showSearchBar(false);
            chatRoomListLayout->setSearchMode(false);
            // Closing the search turns search mode off on both searchable pages, whichever page is
            // showing.
            organogramListLayout->setSearchMode(false);
            break;
        default:
            ui::log("default");
            break;
    }
}

void CommunicationViewController::startSearch() {
    // Index 2 is the organogram and index 1 is the rooms; on the other pages nothing happens.
    const std::int64_t index = currentPage() - 1;
    if (index == 2) {
        showSearchBar(true);
        organogramListLayout->setSearchMode(true);
    } else if (index == 1) {
        showSearchBar(true);
        chatRoomListLayout->setSearchMode(true);
    }
}

void CommunicationViewController::search(const std::string& keyword) {
    const std::int64_t index = currentPage() - 1;
    // The keyword goes to whichever of the two searchable pages is showing.
    if (index == 2)
        organogramListLayout->requestSearch(keyword);
    else if (index == 1)
        chatRoomListLayout->search(keyword);
}

// --- short message

void CommunicationViewController::openShortMessage(const UserList& members) {
    // An empty or missing list opens no composer.
    if (!members || members->empty())
        return;
    auto composer = std::make_shared<SendIPTMsgViewController>();
    entity::ModelList<RP_SendShortMessage_To_S> receivers;
    std::vector<std::string> ids;
    std::string names;
    // Null members are skipped in both lists, so `ids` and `receivers` stay in step. Each receiver
    // is named "name position", or the name alone, with the first phone number.
    for (const auto& member : *members) {
        if (!member)
            continue;
        // A member without an id keeps its place in the id list, as an empty id.
        ids.push_back(member->getUserId().value_or(""));
        auto receiver = std::make_shared<RP_SendShortMessage_To_S>();
        const std::string name = member->uNM().value_or("");
        receiver->setNm(member->poz() ? name + " " + *member->poz() : name);
        receiver->setNo(member->tel1());
        receivers.push_back(receiver);
        names += receiver->nm().value_or("") + ", ";
    }
    // The trailing ", " is cut off: "Kim Manager" and "Lee" give "Kim Manager, Lee".
    if (names.size() >= 2)
        names.resize(names.size() - 2);
    composer->dispUserNames = names;
    composer->sendTo = receivers;
    composer->userIds = ids;
    present(composer, true);
}

// --- sign-in

void CommunicationViewController::viewWillAppear(bool animated) {
    MenuBaseViewController::viewWillAppear(animated);
    ui::log("communicationview");
    auto delegate = AppDelegate::shared();
    auto login = AppDelegate::sharedLoginManager();
    // A lock whose secret cannot be read stays in force over the session the password signed in:
    // the idle lock asks for the password, not the hub each time it comes up.
    const bool lockStands = AppFunc::isPinActive() || (AppFunc::isLockOn() && login && login->isLogined());
    // The hub loads its data only when `pwdCheck` is not 1, a re-login is possible and the lock
    // still stands. With the PIN inactive and the lock off, for example, the cover goes up and the
    // sign-in is presented.
    const bool coverAndSignIn =
        (delegate && delegate->pwdCheck == 1) || !(login && login->isReLoginPossible() && lockStands);
    if (!coverAndSignIn) {
        chatBuddyListLayout->queryData();
        onPageChanged(currentPage());
        return;
    }
    if (!(delegate && delegate->pwdCheck == 1))
        ui::log("app.loginManager.isReLoginPossible() == false || AppFunc.isPinActive() == false");
    // Raising the cover before the sign-in is presented keeps the hub's content from showing
    // meanwhile.
    noBlinkScreen->setHidden(false);
    view()->bringSubviewToFront(noBlinkScreen);
    loadSignIn();
}

void CommunicationViewController::loadSignIn() {
    ui::log("loadSignIn()");
    // The check is made again inside the async block, because another screen can be presented
    // before that block runs.
    if (presentedViewController()) {
        signInWhenFree();
        return;
    }
    // Presenting now ends any wait that `signInWhenFree` started.
    signInPending_ = false;
    auto weak = std::weak_ptr<CommunicationViewController>(self());
    ui::RunLoop::main().async([weak] {
        auto hub = weak.lock();
        if (!hub)
            return;
        if (hub->presentedViewController()) {
            hub->signInWhenFree();
            return;
        }
        auto login = std::make_shared<LoginViewController>();
        login->loginDelegate = std::static_pointer_cast<LoginViewDelegate>(hub);
        // The sign-in is presented without animation, and the cover is hidden only once it is on
        // screen.
        hub->present(login, false, [weak] {
            if (auto shown = weak.lock())
                shown->noBlinkScreen->setHidden(true);
        });
    });
}

void CommunicationViewController::signInWhenFree() {
    // Another screen is up: the cover would stay alone behind it. The sign-in comes once it has gone.
    noBlinkScreen->setHidden(true);
    // The flag keeps a single polling chain running however many times this is called.
    if (signInPending_)
        return;
    signInPending_ = true;
    checkSignInWhenFree();
}

void CommunicationViewController::checkSignInWhenFree() {
    auto weak = std::weak_ptr<CommunicationViewController>(self());
    // Polls every half second. The chain stops when the hub has gone or the flag has been cleared,
    // and it presents the sign-in once no screen is up.
    ui::RunLoop::main().asyncAfter(0.5, [weak] {
        auto hub = weak.lock();
        if (!hub || !hub->signInPending_)
            return;
        if (hub->presentedViewController()) {
            hub->checkSignInWhenFree();
            return;
        }
        // The flag is cleared before `loadSignIn`, so a new wait can start if a screen is up again
        // by then.
        hub->signInPending_ = false;
        hub->noBlinkScreen->setHidden(false);
        hub->view()->bringSubviewToFront(hub->noBlinkScreen);
        hub->loadSignIn();
    });
}

void CommunicationViewController::onLoginFinished() {
    ui::log("로그인성공");
    // After the sign-in, the menu is closed, the rooms are queried and the first page is shown;
    // `onPageChanged` is called directly to load it and set up its bar.
    openMenu(false);
    chatRoomListLayout->queryData();
    moveToPage(1);
    onPageChanged(1);
}

void CommunicationViewController::onChangeScreenGeneration() {
    // Does nothing once the login delegate has gone.
    if (auto delegate = loginDelegate.lock())
        delegate->onChangeScreenGeneration();
}

void CommunicationViewController::innerAppDidBecomeActive(const ui::Notification&) {
    auto login = AppDelegate::sharedLoginManager();
    // Without a possible re-login, nothing is refreshed.
    if (!login || !login->isReLoginPossible())
        return;
    // The buddy list is emptied and scrolled to the top and its paging restarts at 1, so the query
    // rebuilds it from the first page.
    chatBuddyListLayout->isChanged = true;
    chatBuddyListLayout->curPage = 1;
    chatBuddyListLayout->dataList.reset();
    chatBuddyListLayout->overScrollTableView->setContentOffset({0, 0});
    chatBuddyListLayout->queryData();
    chatRoomListLayout->refreshData();
}

// --- chat rooms and buddies

void CommunicationViewController::showToastKey(const std::string& key) {
    // Messages are looked up by key and shown for 2.5 seconds, white on 80% black.
    showToast(localizedMessage(key), ui::Color(0, 0, 0, 0.8), ui::Color::whiteColor(), 2.5F);
}

void CommunicationViewController::presentComposer(const std::shared_ptr<ui::ViewController>& composer) {
    if (composer)
        present(composer, true);
}

void CommunicationViewController::requestCreateChatRoom(const Groups& groups, const Users& users,
                                                        const Users& invitees) {
    // The plain lists are wrapped in the optional list types, and both overloads then follow the
    // same path.
    requestCreateChatRoom(GroupList(groups), UserList(users), UserList(invitees));
}

void CommunicationViewController::requestCreateChatRoom(const GroupList& groups, const UserList& users,
                                                        const UserList& invitees) {
    // The first check uses the lists as given; the invitees do not count.
    if ((!groups || groups->empty()) && (!users || users->empty())) {
        showToastKey("TOASTWARNINGCREATECHATROOMANYONE");
        return;
    }
    auto login = AppDelegate::sharedLoginManager();
    const std::optional<std::string> me = login ? login->getUserId() : std::nullopt;
    // Someone without an id cannot be asked into a room: such entries are left out.
    auto ids = [&me](const UserList& list) {
        entity::ValueList values;
        if (list)
            for (const auto& user : *list)
                if (auto id = user ? user->getUserId() : std::nullopt; id && id != me)
                    values.emplace_back(*id);
        return values;
    };
    RP_CreateChatRoomWithConfirm_S body;
    body.setAutoInviteChatterList(ids(invitees));
    body.setChatterList(ids(users));
    entity::ValueList groupIds;
    if (groups)
        for (const auto& group : *groups)
            if (group)
                groupIds.emplace_back(group->gID());
    body.setGroupIdList(groupIds);
    // The second check runs after filtering: a list holding only the current user passes the first
    // toast but stops here.
    if (body.chatterList()->empty() && groupIds.empty()) {
        showToastKey("TOASTWARNINGCREATECHATROOM");
        return;
    }
    startLoadingView();
    // The request key is matched in `handleCommunicationResponse`, which also stops the loading
    // view.
    TcpChannel::current().requestTcp(
        std::static_pointer_cast<TcpReceiverDelegate>(self()), CommandTable::code(CommandKey::createRoom), 0,
        EntityHandler::forClass<RP_CreateChatRoomWithConfirm_S>().convertToJson(body), std::nullopt,
        RequestKey(std::string(CommandKey::createRoom)), false);
}

void CommunicationViewController::onCreateChatRoom(const ui::Notification& notification) {
    // The older room posts a dictionary of member lists; entries of another type are not read.
    auto object = notification.objectAs<ui::Dictionary>();
    if (!object)
        return;
    auto list = [&object](const char* key) -> UserList {
        auto it = object->find(key);
        if (it == object->end())
            return std::nullopt;
        if (auto users = it->second.asObject<entity::ModelList<RP_DptUser_R>>())
            return *users;
        return std::nullopt;
    };
    // New users become the room's chatters and old users its auto-invited members; a missing or
    // wrongly typed list becomes `nullopt`.
    const UserList newUsers = list("newUsers");
    const UserList oldUsers = list("oldUsers");
    // When one list is present but empty, `requestCreateChatRoom` shows its warning toast.
    if (!newUsers && !oldUsers)
        return;
    requestCreateChatRoom(GroupList(), newUsers, oldUsers);
}

void CommunicationViewController::addBuddies(const std::string& groupIds, const std::string& userIds) {
    // Both strings are passed as present values, even when they are empty.
    addBuddies(std::optional<std::string>(groupIds), std::optional<std::string>(userIds));
}

void CommunicationViewController::addBuddies(const std::optional<std::string>& groupIds,
                                             const std::optional<std::string>& userIds) {
    // When user ids are given, the popup asks which buddy group they go into and passes the group
    // ids along; its answer comes back through `onBuddyGroupSelected`. Without user ids, only the
    // groups are joined, straight away.
    if (userIds && !userIds->empty()) {
        auto popup = std::make_shared<ChatBuddyGroupSelPopupViewController>();
        popup->delegate = std::static_pointer_cast<ChatBuddyGroupSelPopupVCDelegate>(self());
        popup->groupIds = groupIds;
        popup->userIds = userIds;
        present(popup, true);
        return;
    }
    requestJoin(groupIds, userIds, std::nullopt);
}

void CommunicationViewController::onBuddyGroupSelected(const std::optional<std::string>& groupIds,
                                                       const std::optional<std::string>& userIds,
                                                       std::int32_t groupId) {
    requestJoin(groupIds, userIds, groupId);
}

void CommunicationViewController::requestJoin(const std::optional<std::string>& groupIds,
                                              const std::optional<std::string>& userIds,
                                              std::optional<std::int32_t> target) {
    auto receiver = std::static_pointer_cast<TcpReceiverDelegate>(self());
    // Up to two requests can go out, one for the groups and one for the users, and each starts the
    // loading view.
    if (groupIds && !groupIds->empty()) {
        RP_GroupJoin_S body;
        body.setGID(3);
        body.setGTY(2);
        body.setGroups(*groupIds);
        startLoadingView();
        TcpChannel::current().requestTcp(receiver, CommandTable::code(CommandKey::groupJoin), 0,
                                         EntityHandler::forClass<RP_GroupJoin_S>().convertToJson(body),
                                         std::nullopt, RequestKey(std::string(CommandKey::groupJoin)), false);
    }
    // Users are joined only with a target group id above 0, so a call from `addBuddies` with no
    // users ever sends this part.
    if (userIds && !userIds->empty() && target && *target > 0) {
        RP_UserJoin_S body;
        body.setUID(*userIds);
        body.setGID(*target);
        startLoadingView();
        TcpChannel::current().requestTcp(receiver, CommandTable::code(CommandKey::userJoin), 0,
                                         EntityHandler::forClass<RP_UserJoin_S>().convertToJson(body),
                                         std::nullopt, RequestKey(std::string(CommandKey::userJoin)), false);
    }
}

void CommunicationViewController::presentSendMessage(const Groups& groups, const Users& users) {
    presentSendMessage(GroupList(groups), UserList(users));
}

void CommunicationViewController::presentSendMessage(const GroupList& groups, const UserList& users) {
    auto composer = std::make_shared<SendMessageViewController>();
    composer->__groups = groups;
    composer->__users = users;
    present(composer, true);
}

void CommunicationViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                  const std::optional<std::string>& responseCode,
                                                  const std::optional<std::string>& data, bool,
                                                  const std::optional<std::string>&,
                                                  const RequestKey& requestKey) {
    // Only the status, the response code, the data and the key as a string (empty when it has
    // none) reach the handler.
    handleCommunicationResponse(status, responseCode, data, requestKey.asString().value_or(""));
}

void CommunicationViewController::handleCommunicationResponse(std::int32_t status,
                                                              const std::optional<std::string>& responseCode,
                                                              const std::optional<std::string>& data,
                                                              const std::string& requestKey) {
    // A success needs status 0, the response code "svok" and some data at once.
    const bool ok = status == 0 && responseCode == "svok" && data;
    if (requestKey == CommandKey::createRoom) {
        auto answer =
            ok ? EntityHandler::forClass<RP_CreateChatRoom_R>().convert<RP_CreateChatRoom_R>(data) : nullptr;
        // A reply that cannot be converted also shows the error dialog, with the status it came
        // with.
        if (answer) {
            auto room = std::make_shared<RP_ChatRoomListItem_R>();
            room->setRoomId(answer->roomId());
            room->setRoomName(answer->roomName());
            room->setLastChatSequence(answer->lastChatSequence());
            room->setReadSequence(answer->readSequence());
            auto weak = std::weak_ptr<CommunicationViewController>(self());
            // The room is opened on the main loop, holding the hub only weakly.
            ui::RunLoop::main().async([weak, room] {
                if (auto hub = weak.lock())
                    hub->openCreatedChatRoom(room);
            });
        } else {
            showErrorDialog(status);
        }
    } else if (requestKey == CommandKey::groupJoin || requestKey == CommandKey::userJoin) {
        // The buddy page reloads either way and then shows what the server holds.
        if (!ok)
            showErrorDialog(status);
        // The buddy list is marked as changed so that the query really reloads it, and the
        // organogram drops the checks that were sent.
        chatBuddyListLayout->isChanged = true;
        chatBuddyListLayout->queryData();
        organogramListLayout->clearAllChecks();
    }
    // The loading view is stopped after every answer, whatever its key.
    stopLoadingView();
}

void CommunicationViewController::openCreatedChatRoom(const std::shared_ptr<RP_ChatRoomListItem_R>& room) {
    // The block moves to the first page and then asks the room list to open the new room.
    auto open = [weak = std::weak_ptr<CommunicationViewController>(self()), room] {
        if (auto hub = weak.lock()) {
            hub->moveToPage(1);
            hub->chatRoomListLayout->openChatRoom(room);
        }
    };
    // A room asked for from a screen over the hub (a profile, the search) opens once those are gone:
    // the hub presents one screen at a time.
    if (presentedViewController())
        dismiss(false, open);
    else
        open();
}
