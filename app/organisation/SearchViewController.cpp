/*
 * Runs a member search screen with a table of found members. A search bar and a selection bar
 * share the top slot, and one is hidden whenever the other shows. Pressing return in the search
 * field sends the keyword as a searchList request, and onResponse replaces the rows with the
 * members found. As rows are checked, updateCheckedCount swaps in the selection bar with the
 * count. Its chat, message and add-buddy buttons dismiss the screen and hand the checked members
 * to the app's home screen, while its back button clears the checks. Both bars reach the screen
 * through weak parentVC pointers set in viewDidLoad.
 */
#include "organisation/SearchViewController.h"

#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/quenbylib/ChosungUtil.h"
#include "organisation/chart/OrgSearchRules.h"
#include "organisation/picker/SearchTitleBar.h"
#include "organisation/tree/BuddyListBaseLayout.h"
#include "organisation/tree/DptGroupView.h"
#include "organisation/tree/DptUserView.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/NavigationController.h"
#include "profile/CommunicationVCDelegate.h"
#include "ui/layout/ControlHelper.h"

namespace {

// A short name for BuddyListBaseLayout::asUser, used by every walk over the rows below.
std::shared_ptr<RP_DptUser_R> userOf(const std::any& entry) {
    return BuddyListBaseLayout::asUser(entry);
}

}  // namespace

// --- search bar

SearchViewController::SearchTitleBar::SearchTitleBar() {
    setBackgroundColor(::SearchTitleBar::barColor());
    backButton = ::SearchTitleBar::makeBackButton(*this);
    searchTextView = ::SearchTitleBar::makeSearchField(*this, 50, 0);
    // An aliasing shared_ptr that shares alive_'s ownership while pointing at this bar as the
    // field's delegate.
    searchTextView->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    clearButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_clear.png", 0);
    addSubview(backButton);
    addSubview(searchTextView);
    addSubview(clearButton);
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    clearButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onClearClick(); },
                           ui::ControlEvent::touchUpInside);
}

// Back on the search bar leaves the whole screen.
void SearchViewController::SearchTitleBar::onBackClick() {
    if (auto screen = parentVC.lock())
        screen->dismiss(true);
}

// Only the text is emptied; no search is sent.
void SearchViewController::SearchTitleBar::onClearClick() {
    searchTextView->setText("");
}

void SearchViewController::SearchTitleBar::updateClearButton(const ui::TextField& textField,
                                                             ui::TextRange range,
                                                             const std::string& replacement) {
    // textAfterChange gives the text as it will be after the edit, so the button follows the
    // coming text, not the current one. Example: "ab" with both characters replaced by "" hides
    // it.
    clearButton->setHidden(textAfterChange(textField.text(), range, replacement).empty());
}

bool SearchViewController::SearchTitleBar::shouldChangeCharactersInRange(ui::TextField& textField,
                                                                         ui::TextRange range,
                                                                         const std::string& replacement) {
    updateClearButton(textField, range, replacement);
    // Every edit is allowed; this call only updates the clear button.
    return true;
}

bool SearchViewController::SearchTitleBar::textFieldShouldReturn(ui::TextField& textField) {
    // The keyboard goes down first, then the field's whole text is searched.
    textField.resignFirstResponder();
    if (auto screen = parentVC.lock())
        screen->search(textField.text());
    return true;
}

// --- selection bar

SearchViewController::OrganogramTitleBar::OrganogramTitleBar() {
    setBackgroundColor(::SearchTitleBar::barColor());
    backButton = ::SearchTitleBar::makeBackButton(*this);
    selCntTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 100, 0, 18);
    newChatButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_chat.png", 50);
    newMessageButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_message.png", 50);
    addBuddyButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_buddy.png", 0);
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{
             backButton, selCntTextView, newChatButton, newMessageButton, addBuddyButton})
        addSubview(child);
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    newChatButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onNewChat(); },
                             ui::ControlEvent::touchUpInside);
    newMessageButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onNewMessage(); },
                                ui::ControlEvent::touchUpInside);
    addBuddyButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onAddBuddy(); },
                              ui::ControlEvent::touchUpInside);
}

void SearchViewController::OrganogramTitleBar::onBackClick() {
    // Back on the selection bar does not leave the screen; it drops the selection.
    cancelSelection();
}

void SearchViewController::OrganogramTitleBar::onNewChat() {
    if (auto screen = parentVC.lock())
        screen->chatWithChecked();
}

void SearchViewController::OrganogramTitleBar::onNewMessage() {
    if (auto screen = parentVC.lock())
        screen->messageToChecked();
}

void SearchViewController::OrganogramTitleBar::onAddBuddy() {
    if (auto screen = parentVC.lock())
        screen->addBuddiesWithChecked();
}

void SearchViewController::OrganogramTitleBar::setSelectionCount(int groups, int users) {
    // The label shows groups plus users, and both counts are also kept in the bar's fields.
    selCntTextView->setText(std::to_string(groups + users));
    selectedOrgaGrpCount = groups;
    selectedOrgaUserCount = users;
    auto chat = findLayoutParams(this, newChatButton.get());
    auto message = findLayoutParams(this, newMessageButton.get());
    // The message button shows only when members alone are chosen. Example: 0 groups and 3 users
    // show it, with chat at right margin 80 and message at 40. 0 and 0, or any groups, hide it and
    // put chat back at 40. Chat and add-buddy always show.
    if (groups == 0 && users >= 1) {
        newMessageButton->setHidden(false);
        if (chat)
            chat->rightMargin = 80;
        if (message)
            message->rightMargin = 40;
    } else {
        newMessageButton->setHidden(true);
        if (chat)
            chat->rightMargin = 40;
    }
    newChatButton->setHidden(false);
    addBuddyButton->setHidden(false);
    // The changed margins take effect only after this relayout.
    layoutRelativeChildren();
}

void SearchViewController::OrganogramTitleBar::cancelSelection() {
    auto screen = parentVC.lock();
    if (!screen)
        return;
    // The field gets focus before the checks are cleared. clearAllChecks then calls
    // updateCheckedCount, which shows the search bar again when nothing is checked.
    screen->searchTitleBar->searchTextView->becomeFirstResponder();
    screen->showSearchBar(true);
    screen->clearAllChecks();
}

// --- the screen

SearchViewController::ProfileMaker& SearchViewController::memberProfileMaker() {
    // Empty until assigned; while it is empty, openProfile does nothing.
    static ProfileMaker maker;
    return maker;
}

void SearchViewController::registerFactory() {
    // ScreenFactory's olderSearch builds this screen on demand.
    ScreenFactory::shared().olderSearch = [] { return std::make_shared<SearchViewController>(); };
}

SearchViewController::SearchViewController() {
    searchTitleBar = std::make_shared<SearchTitleBar>();
    // Both bars take the same barHeight slot at the top, and the table starts below it;
    // showSearchBar keeps only one of them visible.
    screenLayout->addParamsWithHeight(barHeight)->baseView = searchTitleBar;
    titleBar = std::make_shared<OrganogramTitleBar>();
    screenLayout->addParamsWithHeight(barHeight)->baseView = titleBar;
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = barHeight;
    overScrollTableView->registerClass<DptGroupView>(DEF_DPTGROUPVIEW_NAME);
    overScrollTableView->registerClass<DptUserView>(DEF_DPTUSERVIEW_NAME);
    screenLayout->addSubview(searchTitleBar);
    screenLayout->addSubview(titleBar);
}

SearchViewController::~SearchViewController() {
    // Pending requests registered with this screen as receiver are reset before it goes.
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

void SearchViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto self = std::static_pointer_cast<SearchViewController>(sharedController());
    // The bars hold weak pointers, and their buttons do nothing until these are set.
    searchTitleBar->parentVC = self;
    titleBar->parentVC = self;
}

void SearchViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // The bars are first reset to an empty search. updateCheckedCount then recounts the rows'
    // check flags, and it may swap the selection bar back in and hide the keyboard that was just
    // raised.
    showSearchBar(true);
    titleBar->setSelectionCount(0, 0);
    searchTitleBar->searchTextView->becomeFirstResponder();
    // Back from a profile the checks are still set: the selection bar stays with them.
    updateCheckedCount();
}

void SearchViewController::showSearchBar(bool on) {
    searchTitleBar->setHidden(!on);
    titleBar->setHidden(on);
}

// --- search

void SearchViewController::search(const std::string& text) {
    // Only the log sees the ChosungUtil form; the request uses the result of searchKeyword.
    ui::log(ChosungUtil().stringChosungPlusA(text));
    const std::string keyword = searchKeyword(text);
    // A keyword that isSearchKeywordLongEnough rejects gets a toast and no request.
    if (!isSearchKeywordLongEnough(keyword)) {
        showToast(localizedMessage("TOASTWARNINGREQUESTSEARCH"), ui::Color::fromWhite(0, 0.8),
                  ui::Color::whiteColor(), 2.5F);
        return;
    }
    RP_DptList_S body;
    body.setGTY(5);
    body.setGID(1);
    body.setSchTY(15);
    body.setSch(keyword);
    startLoadingView();
    // The searchList key lets onResponse recognise this answer.
    const std::string key(CommandKey::searchList);
    TcpChannel::current().requestTcp(
        std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController()), CommandTable::code(key), 0,
        EntityHandler::forClass<RP_DptList_S>().convertToJson(body), std::nullopt, RequestKey(key), false);
}

void SearchViewController::responseTcpData(std::int32_t status, std::int32_t,
                                           const std::optional<std::string>& responseCode,
                                           const std::optional<std::string>& data, bool,
                                           const std::optional<std::string>&, const RequestKey& requestKey) {
    onResponse(status, responseCode, data, requestKey.asString().value_or(""));
}

void SearchViewController::onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                                      const std::optional<std::string>& data, const std::string& requestKey) {
    // An answer with any other key only stops the loading view.
    if (requestKey != CommandKey::searchList) {
        stopLoadingView();
        return;
    }
    // On failure, the dialog shows a message chosen by status and the old rows stay.
    if (status != 0 || responseCode != "svok" || !data) {
        showDialog(errorMessageKey(status), nullptr, 0);
        stopLoadingView();
        return;
    }
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();  // an undecodable answer counts as empty
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    // Only members become rows, and the new list replaces the old one even when empty, so a search
    // with no match clears the table.
    auto rows = std::make_shared<ListRows>();
    if (!answer->users() || answer->users()->empty()) {
        showToast(localizedMessage("TOASTWARNINGSEARCH"), ui::Color::fromWhite(0, 0.8),
                  ui::Color::whiteColor(), 2.5F);
    } else {
        for (const auto& user : *answer->users())
            rows->emplace_back(user);  // in the server's order
    }
    dataList = rows;
    // The table returns to the top before reloading, so the new result is shown from its first
    // row.
    overScrollTableView->setContentOffset({0, 0});
    overScrollTableView->reloadData();
    stopLoadingView();
}

// --- rows

std::shared_ptr<ui::TableViewCell> SearchViewController::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    // Out-of-range rows, and entries that are not members, get the base table's cell.
    if (dataList && indexPath.row >= 0 && indexPath.row < rowCount(dataList)) {
        if (auto user = userOf((*dataList)[static_cast<std::size_t>(indexPath.row)])) {
            auto cell = tableView.dequeueReusableCell<DptUserView>(DEF_DPTUSERVIEW_NAME, indexPath);
            // The cell is pointed back at this screen.
            cell->parentVC = std::static_pointer_cast<SearchViewController>(sharedController());
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
            cell->setData(user, true);
            return cell;
        }
    }
    return TableBaseViewController::cellForRow(tableView, indexPath);
}

std::optional<ui::IndexPath> SearchViewController::indexPathOfUser(
    const std::shared_ptr<RP_DptUser_R>& user) {
    // Matching is on uID only, so the first row with that uID wins. No user, no rows or no match
    // give none.
    if (!user || !dataList)
        return std::nullopt;
    for (std::size_t i = 0; i < dataList->size(); ++i)
        if (auto candidate = userOf((*dataList)[i]); candidate && candidate->uID() == user->uID())
            return ui::IndexPath::forRow(static_cast<long>(i), 0);
    return std::nullopt;
}

void SearchViewController::openProfile(const std::shared_ptr<RP_DptUser_R>& user) {
    const auto& maker = memberProfileMaker();
    if (!user || !maker)
        return;
    // A member with a non-empty ruID opens by ruID with type 1; any other member opens by uID and
    // uTY.
    const bool stands = user->ruID() && !user->ruID()->empty();
    // The hub presents from its navigation when it has one.
    auto below = presentingViewController();
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(below))
        below = navigation->topViewController();
    // If the controller found is not a CommunicationVCDelegate, the maker gets an empty hub.
    const std::weak_ptr<CommunicationVCDelegate> hub =
        std::dynamic_pointer_cast<CommunicationVCDelegate>(below);
    auto profile = stands ? maker(user->ruID(), 1, hub) : maker(user->uID(), user->uTY(), hub);
    // The maker may return null, and then nothing is presented.
    if (profile)
        present(profile, true);
}

// The checked members, in row order.
std::vector<std::shared_ptr<RP_DptUser_R>> SearchViewController::checkedUsers() const {
    std::vector<std::shared_ptr<RP_DptUser_R>> users;
    if (dataList)
        for (const auto& entry : *dataList)
            if (auto user = userOf(entry); user && user->isCheck())
                users.push_back(user);
    return users;
}

void SearchViewController::clearAllChecks() {
    std::vector<ui::IndexPath> rows;
    if (dataList) {
        for (std::size_t i = 0; i < dataList->size(); ++i) {
            // Only rows that were checked are unset and reloaded; the count is refreshed even when
            // no row was.
            if (auto user = userOf((*dataList)[i]); user && user->isCheck()) {
                user->setIsCheck(false);
                rows.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            }
        }
    }
    if (!rows.empty())
        overScrollTableView->reloadRowsAtIndexPaths(rows, ui::TableViewRowAnimation::none);
    updateCheckedCount();
}

void SearchViewController::updateCheckedCount() {
    // This screen holds no groups, so the count covers members only and the bar gets 0 groups.
    const int count = static_cast<int>(checkedUsers().size());
    if (count > 0) {
        // When members are checked, the selection bar replaces the search bar and the keyboard
        // goes down.
        showSearchBar(false);
        searchTitleBar->searchTextView->resignFirstResponder();
        titleBar->setSelectionCount(0, count);
    } else {
        showSearchBar(true);
        titleBar->setSelectionCount(0, 0);
    }
}

// --- hand-offs

void SearchViewController::dismissWithCheckedUsers(
    std::function<void(const std::vector<std::shared_ptr<RP_DptUser_R>>&)> action) {
    // Without rows the screen stays open.
    if (!dataList)
        return;
    // The checked members are taken before dismissing and passed to the action from dismiss's
    // completion.
    auto users = checkedUsers();
    dismiss(true, [users, action] { action(users); });
}

void SearchViewController::chatWithChecked() {
    dismissWithCheckedUsers([](const std::vector<std::shared_ptr<RP_DptUser_R>>& users) {
        // Each hand-off reaches the home screen through the app delegate.
        if (auto delegate = AppDelegate::shared())
            delegate->createChatRoomOnHome(users);
    });
}

void SearchViewController::messageToChecked() {
    dismissWithCheckedUsers([](const std::vector<std::shared_ptr<RP_DptUser_R>>& users) {
        if (auto delegate = AppDelegate::shared())
            delegate->sendMessageOnHome({}, users);
    });
}

void SearchViewController::addBuddiesWithChecked() {
    if (!dataList)
        return;
    std::string ids;
    for (const auto& user : checkedUsers()) {
        // Each member adds its memberId and a comma, even an empty id. Ids a, none and c give
        // "a,,c" once the trailing comma is dropped. With nothing checked, the screen still
        // dismisses and an empty string is handed on.
        ids += BuddyListBaseLayout::memberId(*user).value_or("");
        ids += ",";
    }
    if (!ids.empty())
        ids.pop_back();
    dismiss(true, [ids] {
        // The group ids passed here are always empty.
        if (auto delegate = AppDelegate::shared())
            delegate->addBuddiesOnHome("", ids);
    });
}
