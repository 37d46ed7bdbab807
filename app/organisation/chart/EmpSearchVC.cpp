/*
 * Employee search screen: a keyword, sent by return or by the search button, becomes one EmpList
 * TCP request whose answer comes back through responseTcpData into onResponse. onResponse stores
 * every found user in the data manager, keeps only statuses 1 and 11 when the online box is
 * ticked, sorts by name and makes the result searchList. searchList is the state read by the table
 * source, the row tap, presence notices and row identity; a tap opens ProfileVC full screen. Views
 * are created in loadView, wired in viewDidLoad through weak references and placed in
 * viewDidLayoutSubviews.
 */
#include "organisation/chart/EmpSearchVC.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "core/TopViewController.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/MemberRowIdentity.h"
#include "organisation/chart/EmpSearchUserCell.h"
#include "organisation/chart/OrgSearchRules.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/Image.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "profile/ProfileVC.h"
#include "ui/popup/LoadingView.h"

namespace {
// Height of the strip under the search field that holds the online checkbox; it is also part of
// the top area's height.
constexpr double filterBarHeight = 40;
}  // namespace

// Both the status observer and the TCP requests were registered with this object, so they are
// dropped here before it goes away.
EmpSearchVC::~EmpSearchVC() {
    ui::NotificationCenter::defaultCenter().removeObserver(this, "NotifyStatusChanged");
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

// shared_from_this requires the screen to be owned by a shared_ptr already, so this cannot be used
// from the constructor.
std::shared_ptr<EmpSearchVC> EmpSearchVC::self() {
    return std::dynamic_pointer_cast<EmpSearchVC>(shared_from_this());
}

void EmpSearchVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    topView = std::make_shared<EmpSearchTopView>();
    topView->setBackgroundColor(ui::Color::whiteColor());
    backButton = std::make_shared<ui::Button>();
    backButton->setImage(ui::Image::named("ic_back_b"), ui::ControlState::normal);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 18));
    titleLabel->setText("직원 검색");
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    searchTextField = std::make_shared<ui::TextField>();
    searchTextField->setFont(ui::Font::named("Helvetica", 15));
    searchTextField->setPlaceholder("이름으로 검색");
    searchTextField->setBackgroundColor(ui::Color::fromRGB255(244, 245, 247));
    searchTextField->layer().cornerRadius = 6;
    clearButton = std::make_shared<ui::Button>();
    clearButton->setImage(ui::Image::named("navigation_clear"), ui::ControlState::normal);
    clearButton->setHidden(true);
    searchButton = std::make_shared<ui::Button>();
    searchButton->setImage(ui::Image::named("search_gray"), ui::ControlState::normal);
    onlineCheckImage = std::make_shared<ui::ImageView>(ui::Image::named("checkbox_unselected"));
    onlineLabel = std::make_shared<ui::Label>();
    onlineLabel->setFont(ui::Font::named("Helvetica", 14));
    onlineLabel->setText("온라인만 보기");
    onlineButton = std::make_shared<ui::Button>();
    // onlineButton is added last and laid out over the checkbox and its label, so a tap anywhere
    // on them reaches it.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             backButton, titleLabel, searchTextField, clearButton, searchButton, onlineCheckImage,
             onlineLabel, onlineButton})
        topView->addSubview(v);
    // The table is added before topView so the top area is drawn above it.
    tableView = std::make_shared<ui::TableView>();
    tableView->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(tableView);
    root->addSubview(topView);
}

void EmpSearchVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // The screen is its own text delegate, table source and table delegate, each as a shared
    // pointer obtained through self().
    searchTextField->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    tableView->registerCellFactory(identifier, [] { return std::make_shared<EmpSearchUserCell>(); });
    tableView->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self()));
    tableView->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self()));
    isOnline = false;
    std::weak_ptr<EmpSearchVC> weak = self();
    // Rows are opened by a tap gesture on the whole table, resolved to a row in handleCellTap; the
    // weak capture keeps the recognizer from holding the screen.
    tableView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (auto s = weak.lock())
                s->handleCellTap(g);
        }));
    ui::NotificationCenter::defaultCenter().addObserver(this, "NotifyStatusChanged",
                                                        [weak](const ui::Notification& n) {
                                                            if (auto s = weak.lock())
                                                                s->onNotifyStatusChanged(n);
                                                        });
    // Turns a member action into a button handler that does nothing once the screen is gone, so no
    // button keeps the screen alive.
    auto on = [weak](void (EmpSearchVC::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    backButton->addAction(on(&EmpSearchVC::onClickBack), ui::ControlEvent::touchUpInside);
    ui::ModalKeys::goesBackOnEscape(backButton);
    searchButton->addAction(on(&EmpSearchVC::onClickSearch), ui::ControlEvent::touchUpInside);
    onlineButton->addAction(on(&EmpSearchVC::onClickOnline), ui::ControlEvent::touchUpInside);
    clearButton->addAction(on(&EmpSearchVC::onClickClear), ui::ControlEvent::touchUpInside);
}

void EmpSearchVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    // The keyboard opens only on the first appearance, not again when returning from a profile.
    if (!isFocusdOnce) {
        isFocusdOnce = true;
        searchTextField->becomeFirstResponder();
    }
}

void EmpSearchVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const ui::Size size = view()->bounds().size;
    const ui::EdgeInsets safe = windowSafeAreaInsets();
    const double w = size.width;
    // The top area stacks the safe-area inset, the title bar, the search bar and the 40-point
    // filter strip; the table fills what is left above the bottom inset, clamped at 0.
    const double topHeight = safe.top + orgTopBarHeight + orgSearchBarHeight + filterBarHeight;
    topView->setFrame({{0, 0}, {w, topHeight}});
    backButton->setFrame({{4, safe.top + 5}, {40, 40}});
    titleLabel->setFrame({{50, safe.top}, {w - 100, orgTopBarHeight}});
    const double searchY = safe.top + orgTopBarHeight + 6;
    // On a 375-point width the field runs from x 12 to 283, the clear button sits over its right
    // end at 275 to 311, and the search button at 319 to 363.
    searchTextField->setFrame({{12, searchY}, {w - 24 - 80, orgSearchBarHeight - 12}});
    clearButton->setFrame({{w - 100, searchY}, {36, orgSearchBarHeight - 12}});
    searchButton->setFrame({{w - 56, searchY}, {44, orgSearchBarHeight - 12}});
    const double filterY = safe.top + orgTopBarHeight + orgSearchBarHeight;
    onlineCheckImage->setFrame({{14, filterY + 8}, {24, 24}});
    onlineLabel->setFrame({{44, filterY}, {160, filterBarHeight}});
    onlineButton->setFrame({{0, filterY}, {200, filterBarHeight}});
    tableView->setFrame({{0, topHeight}, {w, std::max(0.0, size.height - safe.bottom - topHeight)}});
}

// --- actions

void EmpSearchVC::onClickSearch() {
    search();
}

void EmpSearchVC::onClickOnline() {
    toggleOnline();
}

void EmpSearchVC::onClickBack() {
    // Inside a navigation stack the screen is popped with animation; otherwise it is dismissed
    // without.
    if (auto nav = navigationController())
        nav->popViewController(true);
    else
        dismiss(false);
}

void EmpSearchVC::onClickClear() {
    searchTextField->setText("");
    clearButton->setHidden(true);
}

void EmpSearchVC::handleCellTap(ui::GestureRecognizer& gesture) {
    // Only a finished tap counts, and nothing happens before the first answer has set searchList.
    if (gesture.state() != ui::GestureRecognizerState::ended || !searchList)
        return;
    auto path = tableView->indexPathForRowAtPoint(gesture.locationInView(tableView.get()));
    // A tap below the last row finds no index path and is ignored, as is any row outside
    // searchList.
    if (!path || path->row < 0 || path->row >= static_cast<long>(searchList->size()))
        return;
    openProfile((*searchList)[static_cast<std::size_t>(path->row)]);
}

void EmpSearchVC::onNotifyStatusChanged(const ui::Notification& notification) {
    if (auto notice = notification.objectAs<RP_NotifyStatusChanged_R>())
        updatePresence(*notice);
}

void EmpSearchVC::updatePresence(const RP_NotifyStatusChanged_R& notice) {
    // A notice that names nobody changes nobody.
    if (!searchList || !notice.uID())
        return;
    // Only the first user with the notice's id is updated, and the whole table is reloaded so its
    // presence icon changes.
    for (const auto& user : *searchList) {
        if (user && user->getUserId() == notice.uID()) {
            user->setSta(notice.sta());
            tableView->reloadData();
            return;
        }
    }
}

void EmpSearchVC::openProfile(const std::shared_ptr<RP_DptUser_R>& user) {
    auto profile = std::make_shared<ProfileVC>();
    profile->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    profile->userData = user;
    profile->gID = user->gID();
    profile->gNM = user->gNM();
    profile->gTY = 0;
    // When ruID is present the profile opens for that id with uTY 1 instead of the row's own uID
    // and uTY; the group fields always come from the row, with gTY 0.
    if (user->ruID()) {
        profile->uID = user->ruID();
        profile->uTY = 1;
    } else {
        profile->uID = user->uID();
        profile->uTY = user->uTY();
    }
    present(profile, true);
}

void EmpSearchVC::search() {
    searchTextField->resignFirstResponder();
    const std::string keyword = searchKeyword(searchTextField->text());
    // A keyword rejected by isSearchKeywordLongEnough shows the TOASTWARNINGREQUESTSEARCH toast
    // and sends no request.
    if (!isSearchKeywordLongEnough(keyword)) {
        showOrgToast("TOASTWARNINGREQUESTSEARCH");
        return;
    }
    // Fixed request fields with the keyword as sch; the same values go out on every search.
    RP_DptList_S body;
    body.setGTY(5);
    body.setGID(0);
    body.setSchTY(15);
    body.setSch(keyword);
    // The loading view shown here is hidden on each path through onResponse.
    showLoading();
    const std::string key(CommandKey::EmpList);
    // The request is keyed with CommandKey::EmpList, which is how onResponse recognises its
    // answer.
    TcpChannel::current().requestTcp(
        std::dynamic_pointer_cast<TcpReceiverDelegate>(self()), CommandTable::code(key), 0,
        EntityHandler::forClass<RP_DptList_S>().convertToJson(body), std::nullopt, RequestKey(key), false);
}

void EmpSearchVC::toggleOnline() {
    // Flips the flag and the checkbox image only; the rows shown now stay as they are, and the
    // filter applies from the next answer.
    isOnline = !isOnline.value_or(false);
    onlineCheckImage->setImage(ui::Image::named(*isOnline ? "checkbox_selected" : "checkbox_unselected"));
}

void EmpSearchVC::updateClearButton(ui::TextField& textField, ui::TextRange range,
                                    const std::string& replacement) {
    // The button shows whenever the field would be non-empty after the edit: typing one letter
    // into an empty field shows it, deleting the last letter hides it.
    clearButton->setHidden(textAfterChange(textField.text(), range, replacement).empty());
}

void EmpSearchVC::responseTcpData(std::int32_t status, std::int32_t,
                                  const std::optional<std::string>& responseCode,
                                  const std::optional<std::string>& data, bool,
                                  const std::optional<std::string>&, const RequestKey& requestKey) {
    onResponse(status, responseCode, data, requestKey);
}

void EmpSearchVC::onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                             const std::optional<std::string>& data, const RequestKey& requestKey) {
    // An answer under any other key only hides the loading view.
    const auto key = requestKey.asString();
    if (!key || *key != CommandKey::EmpList) {
        hideLoading();
        return;
    }
    // Success needs status 0, response code "svok" and a body; anything else ends the search with
    // the rows unchanged.
    if (status != 0 || responseCode != "svok" || !data) {
        // Status 999 while the app is in the background shows no alert; every other failure does.
        if (!(status == 999 && _App::shared().isBackground))
            _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
        hideLoading();
        return;
    }
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();  // an undecodable answer counts as empty
    // All found users go to the data manager before the online filter, so users hidden by it are
    // stored too.
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    entity::ModelList<RP_DptUser_R> rows;
    const auto& users = answer->users();
    // The empty-result toast looks at the unfiltered list: if the online filter removes every
    // user, the table is emptied without a toast.
    if (!users || users->empty())
        showOrgToast("TOASTWARNINGSEARCH");
    if (users) {
        for (const auto& user : *users) {
            // With the box unticked every user is kept; ticked, only statuses 1 and 11 pass.
            if (!isOnline.value_or(false) || user->sta() == 1 || user->sta() == 11)
                rows.push_back(user);
        }
    }
    // stable_sort keeps the server's order among users whose names compare equal.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return compareByName(*a, *b) < 0; });
    searchList = std::move(rows);
    // Scrolling to the top before the reload makes a new result start at its first row.
    tableView->setContentOffset({0, 0}, false);
    tableView->reloadData();
    hideLoading();
}

int EmpSearchVC::compareByName(const RP_DptUser_R& a, const RP_DptUser_R& b) {
    // Negative means a sorts before b, as the comparator in onResponse expects.
    return compareMemberNames(a, b);
}

// --- table and field

long EmpSearchVC::numberOfRowsInSection(ui::TableView&, long) {
    return searchList ? static_cast<long>(searchList->size()) : 0;
}

double EmpSearchVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return EmpSearchUserCell::height;
}

std::shared_ptr<ui::TableViewCell> EmpSearchVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<EmpSearchUserCell>(identifier, indexPath);
    if (searchList && indexPath.row >= 0 && indexPath.row < static_cast<long>(searchList->size()))
        cell->data = (*searchList)[static_cast<std::size_t>(indexPath.row)];
    cell->configureCell();
    return cell;
}

std::optional<std::string> EmpSearchVC::itemIdentifierForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
    // Presence pushes reload the rows: a press keeps its person through them.
    if (!searchList || indexPath.row < 0 || indexPath.row >= static_cast<long>(searchList->size()))
        return std::nullopt;
    return memberRowIdentity((*searchList)[static_cast<std::size_t>(indexPath.row)]);
}

bool EmpSearchVC::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& replacement) {
    updateClearButton(textField, range, replacement);
    // Every edit is allowed; the method only keeps the clear button in step.
    return true;
}

bool EmpSearchVC::textFieldShouldReturn(ui::TextField& textField) {
    // Return runs a search only from this screen's own field and is accepted either way.
    if (&textField == searchTextField.get())
        search();
    return true;
}
