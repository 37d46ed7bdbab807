/*
 * Drives the organisation chart screen. It browses departments one level at a time and switches to
 * a company-wide member search. Every level or search goes out as a TCP request keyed by its
 * command. responseTcpData routes the answer to onDptList or onSearchList, which replace dataList
 * or searchList; currentList picks which one the table shows by isSearch. Descending pushes the
 * current place onto arrParentGroup, and going back pops it. shown_ records the place that the
 * rows on screen belong to, so a failed request can restore it. While isSelected is on, taps
 * toggle checks through setCheck instead of opening rows. Presence notices update the status of
 * the matching member in the list shown.
 */
#include "organisation/chart/OrgVC.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "core/TopViewController.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/LoginManager.h"
#include "organisation/MemberRowIdentity.h"
#include "organisation/chart/OrgDptCell.h"
#include "organisation/chart/OrgSearchRules.h"
#include "organisation/chart/OrgUserCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "profile/ProfileVC.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/popup/LoadingView.h"

namespace {

// The selection bar's height above the bottom safe area; the table gives up this much while the
// bar shows.
constexpr double actionBarHeight = 56;

// White bold titles for the two buttons on the blue selection bar.
std::shared_ptr<ui::Button> barButton(const std::string& title) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::named("Helvetica-Bold", 16));
    return button;
}

}  // namespace

OrgVC::OrgVC() = default;

OrgVC::~OrgVC() {
    // Unregisters by the same raw this that viewDidLoad passed to addObserver, and asks the
    // channel to drop requests addressed to this receiver.
    ui::NotificationCenter::defaultCenter().removeObserver(this, "NotifyStatusChanged");
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

std::shared_ptr<OrgVC> OrgVC::self() {
    // This needs the controller to be owned by a shared_ptr. shared_from_this comes from a base,
    // hence the dynamic cast.
    return std::dynamic_pointer_cast<OrgVC>(shared_from_this());
}

// Returns a pointer into searchList or dataList, whichever isSearch selects, or null if that list
// was never filled. Right after requestSearch, an earlier search's results stay visible until the
// new answer arrives; before the first search answer, the table has zero rows.
OrgVC::Items* OrgVC::currentList() {
    auto& list = isSearch.value_or(false) ? searchList : dataList;
    return list ? &*list : nullptr;
}

const OrgVC::Items* OrgVC::currentList() const {
    const auto& list = isSearch.value_or(false) ? searchList : dataList;
    return list ? &*list : nullptr;
}

// --- life cycle

void OrgVC::loadView() {
    // Only creates the views; all frames are set in viewDidLayoutSubviews.
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);

    topView = std::make_shared<ui::View>();
    topView->setBackgroundColor(ui::Color::whiteColor());
    backButton = std::make_shared<ui::Button>();
    backButton->setImage(ui::Image::named("ic_back_b"), ui::ControlState::normal);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 18));
    titleLabel->setText("조직도");
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    topView->addSubview(titleLabel);
    topView->addSubview(backButton);

    searchBar = std::make_shared<ui::View>();
    searchBar->setBackgroundColor(ui::Color::fromRGB255(244, 245, 247));
    lblSearch = std::make_shared<ui::Label>();
    lblSearch->setFont(ui::Font::named("Helvetica", 14));
    lblSearch->setTextColor(ui::Color::fromRGB255(120, 120, 120));
    lblSearch->setText("이름");
    searchTextField = std::make_shared<ui::TextField>();
    searchTextField->setFont(ui::Font::named("Helvetica", 15));
    searchTextField->setPlaceholder("이름으로 검색");
    searchTextField->setBackgroundColor(ui::Color::whiteColor());
    searchTextField->layer().cornerRadius = 6;
    clearButton = std::make_shared<ui::Button>();
    clearButton->setImage(ui::Image::named("navigation_clear"), ui::ControlState::normal);
    // Shown by shouldChangeCharactersInRange once the field would hold text.
    clearButton->setHidden(true);
    searchButton = std::make_shared<ui::Button>();
    searchButton->setImage(ui::Image::named("search_gray"), ui::ControlState::normal);
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{lblSearch, searchTextField,
                                                                          clearButton, searchButton})
        searchBar->addSubview(v);

    orgTableView = std::make_shared<ui::TableView>();
    orgTableView->setBackgroundColor(ui::Color::whiteColor());

    selectActionView = std::make_shared<ui::View>();
    selectActionView->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    createChatButton = barButton("대화하기");
    sendNoteButton = barButton("쪽지쓰기");
    selectActionView->addSubview(createChatButton);
    selectActionView->addSubview(sendNoteButton);
    // Hidden until selection shows it; clearAllChecks hides it again, and the table then reclaims
    // its height on the next layout.
    selectActionView->setHidden(true);

    // The table is added first, so the title bar, the search bar and the action bar draw over it.
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{orgTableView, topView, searchBar, selectActionView})
        root->addSubview(v);
}

void OrgVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    isSelected = false;
    isSearch = false;
    // Every delegate registration uses the shared handle from self(), so self() must already work
    // here.
    searchTextField->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    // Adds the done toolbar only once, even if this runs again.
    if (!searchTextField->inputAccessoryView())
        searchTextField->setInputAccessoryView(doneToolbar(*searchTextField));
    // goIntoGroup pushes onto this stack without checking that it exists, so it is created before
    // anything can descend.
    arrParentGroup.emplace();
    registerCells();
    selectCount = 0;
    orgTableView->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self()));
    orgTableView->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self()));

    // All closures below capture this weak handle. The controller owns the table, the recognizers
    // and the buttons that hold them, so a strong capture would keep it alive forever.
    std::weak_ptr<OrgVC> weak = self();
    // Turns a member-function pointer into a recognizer handler that does nothing once the
    // controller is gone.
    auto gesture = [weak](void (OrgVC::*handler)(ui::GestureRecognizer&)) {
        return [weak, handler](ui::GestureRecognizer& g) {
            if (auto s = weak.lock())
                ((*s).*handler)(g);
        };
    };
    orgTableView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(gesture(&OrgVC::handleTap)));
    auto longPress = std::make_shared<ui::LongPressGestureRecognizer>(gesture(&OrgVC::onLongPress));
    longPress->setMinimumPressDuration(0.5);
    orgTableView->addGestureRecognizer(longPress);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(gesture(&OrgVC::handleSwipe));
    // A right swipe over a row goes up one level, through handleSwipe.
    swipe->setDirection(ui::swipeDirectionRight);
    orgTableView->addGestureRecognizer(swipe);

    ui::NotificationCenter::defaultCenter().addObserver(this, "NotifyStatusChanged",
                                                        [weak](const ui::Notification& n) {
                                                            if (auto s = weak.lock())
                                                                s->onNotifyStatusChanged(n);
                                                        });

    // The same weak wrapping as above, for button actions that take no arguments.
    auto on = [weak](void (OrgVC::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    backButton->addAction(on(&OrgVC::onClickBack), ui::ControlEvent::touchUpInside);
    // Escape triggers the back button as well.
    ui::ModalKeys::goesBackOnEscape(backButton);
    searchButton->addAction(on(&OrgVC::onClickSearchBtn), ui::ControlEvent::touchUpInside);
    clearButton->addAction(on(&OrgVC::onClickClear), ui::ControlEvent::touchUpInside);
    createChatButton->addAction(on(&OrgVC::onClickCreateChat), ui::ControlEvent::touchUpInside);
    sendNoteButton->addAction(on(&OrgVC::onClickSendNote), ui::ControlEvent::touchUpInside);
}

void OrgVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, false);  // the chart has its own title bar
    auto delegate = AppDelegate::shared();
    // Refetches on every appearance, for example on return from a profile, but only while logged
    // in and in the foreground. Whatever requestList builds for the current state is sent.
    if (delegate && delegate->loginManager && delegate->loginManager->isLogined() &&
        !_App::shared().isBackground)
        requestList();
}

void OrgVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    // Example for a 375-wide view with a top inset of 44: the title bar covers 0 to 94 and the
    // search bar 94 to 146. The field spans 56 to 279, the clear button 283 to 319 and the search
    // button 323 to 363. The table starts at 146.
    const ui::Size size = view()->bounds().size;
    const ui::EdgeInsets safe = windowSafeAreaInsets();
    const double w = size.width;
    topView->setFrame({{0, 0}, {w, safe.top + orgTopBarHeight}});
    backButton->setFrame({{4, safe.top + 5}, {40, 40}});
    titleLabel->setFrame({{50, safe.top}, {w - 100, orgTopBarHeight}});
    const double searchY = safe.top + orgTopBarHeight;
    searchBar->setFrame({{0, searchY}, {w, orgSearchBarHeight}});
    lblSearch->setFrame({{12, 8}, {40, orgSearchBarHeight - 16}});
    searchTextField->setFrame({{56, 8}, {w - 56 - 96, orgSearchBarHeight - 16}});
    clearButton->setFrame({{w - 92, 8}, {36, orgSearchBarHeight - 16}});
    searchButton->setFrame({{w - 52, 8}, {40, orgSearchBarHeight - 16}});
    const double tableY = searchY + orgSearchBarHeight;
    const double bottom = size.height - safe.bottom;
    // The bar extends down through the bottom safe area, but its buttons keep only the upper
    // actionBarHeight points.
    selectActionView->setFrame({{0, bottom - actionBarHeight}, {w, actionBarHeight + safe.bottom}});
    createChatButton->setFrame({{0, 0}, {w / 2, actionBarHeight}});
    sendNoteButton->setFrame({{w / 2, 0}, {w / 2, actionBarHeight}});
    const double tableBottom = selectActionView->isHidden() ? bottom : bottom - actionBarHeight;
    // Clamped at zero so a very short view never gets a negative height.
    orgTableView->setFrame({{0, tableY}, {w, std::max(0.0, tableBottom - tableY)}});
}

void OrgVC::registerCells() {
    ui::log("registCell");
    // Both cell types must be registered before the table first asks for cells; the identifiers
    // match those used when dequeuing.
    orgTableView->registerCellFactory(OrgDptCell::identifier, [] { return std::make_shared<OrgDptCell>(); });
    orgTableView->registerCellFactory(OrgUserCell::identifier,
                                      [] { return std::make_shared<OrgUserCell>(); });
}

// --- actions

void OrgVC::onClickBack() {
    // Pops when inside a navigation stack; otherwise the screen was presented and is dismissed.
    if (auto nav = navigationController())
        nav->popViewController(true);
    else
        dismiss(false);
}

void OrgVC::onClickSearchBtn() {
    requestSearch();
}

void OrgVC::onClickClear() {
    clearSearch();
}

std::optional<long> OrgVC::rowAt(ui::GestureRecognizer& gesture) {
    // Gives nullopt when the point hits no row, such as on the header or on empty space below the
    // rows.
    auto path = orgTableView->indexPathForRowAtPoint(gesture.locationInView(orgTableView.get()));
    if (!path)
        return std::nullopt;
    return path->row;
}

void OrgVC::handleTap(ui::GestureRecognizer& gesture) {
    // Only a completed tap acts.
    if (gesture.state() != ui::GestureRecognizerState::ended)
        return;
    const auto row = rowAt(gesture);
    const Items* list = currentList();
    // The list may have been replaced since the touch began, so the row is checked against the
    // current size.
    if (!row || !list || *row >= static_cast<long>(list->size()))
        return;
    const auto& item = (*list)[static_cast<std::size_t>(*row)];
    auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item);
    auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item);
    const bool searching = isSearch.value_or(false);
    // In selection mode members can be checked in both lists, but departments only while browsing.
    // Outside it, a member opens the profile and a department is entered; a department in search
    // results does nothing.
    if (isSelected.value_or(false)) {
        if (user)
            setCheck(!user->isCheck(), *row);
        else if (group && !searching)
            setCheck(!group->isCheck(), *row);
        return;
    }
    if (user)
        openProfile(user);
    else if (group && !searching)
        goIntoGroup(group);
}

void OrgVC::handleSwipe(ui::GestureRecognizer& gesture) {
    // Goes up only when the swipe is over a row. At the top level goToParentGroup does nothing.
    if (rowAt(gesture))
        goToParentGroup();
}

void OrgVC::onLongPress(ui::GestureRecognizer& gesture) {
    // Fires once per press, when it begins, and never while selecting.
    if (gesture.state() != ui::GestureRecognizerState::began || isSelected.value_or(false))
        return;
    if (auto row = rowAt(gesture))
        showItemMenu(*row);
}

void OrgVC::sectionTapped() {
    goToParentGroup();
}

void OrgVC::onNotifyStatusChanged(const ui::Notification& notification) {
    // Notices whose object is not a status change are ignored.
    if (auto notice = notification.objectAs<RP_NotifyStatusChanged_R>())
        updatePresence(*notice);
}

// --- browsing and search

void OrgVC::send(const std::string& key, const std::optional<std::string>& body) {
    // Every request shows the loading view; each path in responseTcpData hides it again. The
    // request key carries the command name, so the answer can be routed by it.
    showLoading();
    TcpChannel::current().requestTcp(std::dynamic_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt, RequestKey(key), false);
}

void OrgVC::requestList() {
    RP_DptList_S body;
    // Browsing asks for type 2 under the current department. The command follows isSearch at the
    // time of sending.
    body.setGTY(2);
    body.setGID(currentGroupId);
    send(std::string(isSearch.value_or(false) ? CommandKey::searchList : CommandKey::dptList),
         EntityHandler::forClass<RP_DptList_S>().convertToJson(body));
}

void OrgVC::requestSearch() {
    searchTextField->resignFirstResponder();
    // Spaces are stripped before the length check. For example, "a b" becomes "ab" and is sent,
    // while "a " becomes "a", which only shows the warning toast.
    const std::string keyword = searchKeyword(searchTextField->text());
    if (!isSearchKeywordLongEnough(keyword)) {
        showToastKey("TOASTWARNINGREQUESTSEARCH");
        return;
    }
    // Search mode starts before the answer arrives, so the table keeps showing the earlier search
    // results or no rows until then.
    isSearch = true;
    RP_DptList_S body;
    // The search always uses these fixed values and group 0, whatever department is being browsed.
    body.setGTY(5);
    body.setGID(0);
    body.setSchTY(15);
    body.setSch(keyword);
    send(std::string(CommandKey::searchList), EntityHandler::forClass<RP_DptList_S>().convertToJson(body));
}

void OrgVC::clearSearch() {
    searchTextField->setText("");
    clearButton->setHidden(true);
    // Checks made in the results must not be acted on once they are hidden.
    if (isSelected.value_or(false) || selectCount.value_or(0) > 0)
        clearAllChecks();
    isSearch = false;
    orgTableView->reloadData();
}

void OrgVC::goIntoGroup(const std::shared_ptr<RP_DptGrp_R>& group) {
    // The current place is saved before being replaced, so goToParentGroup and the empty-level
    // fallback in onDptList can return to it.
    auto parent = std::make_shared<ParentGroup>();
    parent->gID = currentGroupId;
    parent->gNM = currentGroupName;
    parent->gTY = currentGroupType;
    parent->rgID = currentRgID;
    arrParentGroup->push_back(parent);
    currentGroupId = group->gID();
    currentGroupName = group->gNM().value_or("");
    currentGroupType = group->gTY();
    currentRgID = group->rgID();
    requestList();
}

void OrgVC::goToParentGroup() {
    if (!arrParentGroup || arrParentGroup->empty())
        return;
    auto parent = arrParentGroup->back();
    arrParentGroup->pop_back();
    // Fields absent from the stored entry fall back to group 1, an empty name, type 0 and rgID 0.
    currentGroupId = parent->gID.value_or(1);
    currentGroupName = parent->gNM.value_or("");
    currentGroupType = parent->gTY.value_or(0);
    currentRgID = parent->rgID.value_or(0);
    requestList();
}

void OrgVC::openProfile(const std::shared_ptr<RP_DptUser_R>& user) {
    auto profile = std::make_shared<ProfileVC>();
    profile->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    profile->userData = user;
    profile->gID = currentGroupId;
    profile->gNM = currentGroupName;
    profile->gTY = currentGroupType;
    // When ruID is present, the profile opens for that ID with type 1; otherwise it opens for the
    // member's own uID and uTY.
    if (user->ruID()) {
        profile->uID = user->ruID();
        profile->uTY = 1;
    } else {
        profile->uID = user->uID();
        profile->uTY = user->uTY();
    }
    present(profile, true);
}

void OrgVC::updatePresence(const RP_NotifyStatusChanged_R& notice) {
    Items* list = currentList();
    // A notice that names nobody changes nobody.
    if (!list || !notice.uID())
        return;
    // Updates only the first match, and only in the list shown; the other list keeps the old
    // status. The whole table is reloaded for one change.
    for (const auto& item : *list) {
        auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item);
        if (user && user->getUserId() == notice.uID()) {
            user->setSta(notice.sta());
            orgTableView->reloadData();
            return;
        }
    }
}

// Joins parent names and the current name with " / ". Parents [A, B] under current C give "A / B /
// C"; no parents give "C". An unnamed first parent adds no separator, so ["", B] gives "B / C".
std::string OrgVC::breadcrumbText() const {
    std::string text;
    if (arrParentGroup) {
        for (const auto& parent : *arrParentGroup) {
            if (!text.empty())
                text += " / ";
            text += parent->gNM.value_or("");
        }
    }
    if (!text.empty())
        text += " / ";
    return text + currentGroupName;
}

// Departments come before members, departments in ascending seq order, members by name. Any other
// pair counts as equal, and the stable sort then keeps server order for ties.
int OrgVC::compareOrgItems(const std::shared_ptr<Model>& a, const std::shared_ptr<Model>& b) {
    auto groupA = std::dynamic_pointer_cast<RP_DptGrp_R>(a);
    auto groupB = std::dynamic_pointer_cast<RP_DptGrp_R>(b);
    if (groupA && groupB)
        return groupA->seq() < groupB->seq() ? -1 : (groupA->seq() > groupB->seq() ? 1 : 0);
    if (groupA)
        return -1;
    if (groupB)
        return 1;
    auto userA = std::dynamic_pointer_cast<RP_DptUser_R>(a);
    auto userB = std::dynamic_pointer_cast<RP_DptUser_R>(b);
    if (userA && userB)
        return compareUserByName(*userA, *userB);
    return 0;
}

int OrgVC::compareUserByName(const RP_DptUser_R& a, const RP_DptUser_R& b) {
    return compareMemberNames(a, b);
}

void OrgVC::clearAllChecks() {
    // Only the items of the list shown are unchecked.
    if (Items* list = currentList()) {
        for (const auto& item : *list) {
            if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item))
                group->setIsCheck(false);
            else if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item))
                user->setIsCheck(false);
        }
    }
    selectActionView->setHidden(true);
    isSelected = false;
    selectCount = 0;
    // Relayout lets the table take back the height of the hidden bar.
    view()->setNeedsLayout();
    orgTableView->reloadData();
}

// --- answers

void OrgVC::responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& responseCode,
                            const std::optional<std::string>& data, bool, const std::optional<std::string>&,
                            const RequestKey& requestKey) {
    const auto key = requestKey.asString();
    // An answer without a readable key is dropped; only the loading view is hidden.
    if (!key) {
        hideLoading();
        return;
    }
    // Success needs status 0, the response code "svok" and a body. Anything else on a list command
    // goes to onListFailed.
    const bool success = status == 0 && responseCode == "svok" && data;
    if (*key == CommandKey::dptList || *key == CommandKey::searchList) {
        if (!success) {
            onListFailed(status);
            return;
        }
        if (*key == CommandKey::dptList)
            onDptList(data);
        else
            onSearchList(data);
        return;
    }
    // Adding to the group counts as done on "svok" or "sv01"; any other key or code just hides the
    // loading view.
    if (*key == CommandKey::groupJoin) {
        if (responseCode == "svok" || responseCode == "sv01")
            showToastKey("TOASTHOTLISTADD");
    }
    hideLoading();
}

void OrgVC::onListFailed(std::int32_t status) {
    // Status 999 while in the background shows no alert; every other failure shows the message for
    // its status.
    if (!(status == 999 && _App::shared().isBackground))
        _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
    // The rows on screen stay; so does the place they belong to.
    currentGroupId = shown_.id;
    currentGroupName = shown_.name;
    currentGroupType = shown_.type;
    currentRgID = shown_.rgID;
    arrParentGroup = shown_.parents;
    orgTableView->reloadData();
    hideLoading();
}

void OrgVC::onDptList(const std::optional<std::string>& data) {
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();  // an undecodable answer counts as empty
    // Members are handed to the data manager before the level is accepted or rejected.
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    const bool noGroups = !answer->grps() || answer->grps()->empty();
    const bool noUsers = !answer->users() || answer->users()->empty();
    // An empty level reached by descending is not shown. The parent pushed by goIntoGroup is
    // popped back without a new request, and dataList is left untouched. At the top level an empty
    // answer shows an empty table.
    if (noGroups && noUsers && arrParentGroup && !arrParentGroup->empty()) {
        showToastKey("TOASTWARNINGUSERLIST");
        auto parent = arrParentGroup->back();
        arrParentGroup->pop_back();
        currentGroupId = parent->gID.value_or(1);
        currentGroupName = parent->gNM.value_or("");
        currentGroupType = parent->gTY.value_or(0);
        currentRgID = parent->rgID.value_or(0);
        hideLoading();
        return;
    }
    // Departments first, then members, then sorted stably with compareOrgItems.
    Items rows;
    if (answer->grps())
        rows.insert(rows.end(), answer->grps()->begin(), answer->grps()->end());
    if (answer->users())
        rows.insert(rows.end(), answer->users()->begin(), answer->users()->end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return compareOrgItems(a, b) < 0; });
    dataList = std::move(rows);
    // Recorded only after a successful answer, as the place to return to if a later request fails.
    shown_ = {currentGroupId, currentGroupName, currentGroupType, currentRgID,
              arrParentGroup.value_or(std::vector<std::shared_ptr<ParentGroup>>{})};
    // A new list always leaves selection mode and drops any checks, then scrolls back to the top.
    clearAllChecks();
    orgTableView->setContentOffset({0, 0});
    orgTableView->reloadData();
    hideLoading();
}

void OrgVC::onSearchList(const std::optional<std::string>& data) {
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    Items rows;
    // An empty result still replaces searchList, so earlier results disappear along with the
    // toast. Departments in a search answer are ignored.
    if (!answer->users() || answer->users()->empty())
        showToastKey("TOASTWARNINGSEARCH");
    else
        rows.insert(rows.end(), answer->users()->begin(), answer->users()->end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return compareOrgItems(a, b) < 0; });
    searchList = std::move(rows);
    shown_ = {currentGroupId, currentGroupName, currentGroupType, currentRgID,
              arrParentGroup.value_or(std::vector<std::shared_ptr<ParentGroup>>{})};
    clearAllChecks();
    orgTableView->setContentOffset({0, 0});
    orgTableView->reloadData();
    hideLoading();
}

void OrgVC::showToastKey(const std::string& key) {
    showOrgToast(key);
}

// --- table

long OrgVC::numberOfRowsInSection(ui::TableView&, long) {
    const Items* list = currentList();
    // No rows while the selected list has never been filled.
    return list ? static_cast<long>(list->size()) : 0;
}

double OrgVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight;
}

double OrgVC::heightForHeaderInSection(ui::TableView&, long) {
    // The breadcrumb header appears only inside a subdepartment while browsing.
    if (!arrParentGroup || arrParentGroup->empty() || isSearch.value_or(false))
        return 0;
    return headerHeight;
}

std::shared_ptr<ui::View> OrgVC::viewForHeaderInSection(ui::TableView& tableView, long section) {
    const double w = tableView.bounds().size.width;
    // A new header is built on each call; tapping anywhere on it goes up one level.
    auto outer = std::make_shared<ui::View>(ui::Rect{{0, 0}, {w, headerHeight}});
    outer->setBackgroundColor(ui::Color::whiteColor());
    outer->setTag(static_cast<int>(section));
    std::weak_ptr<OrgVC> weak = self();
    outer->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->sectionTapped();
    }));
    auto inner = std::make_shared<ui::View>(ui::Rect{{0, 0}, {w, headerHeight}});
    auto back = std::make_shared<ui::ImageView>(ui::Image::named("ic_back_b"));
    back->setFrame({{10, 8}, {24, 24}});
    auto label = std::make_shared<ui::Label>();
    label->setFrame({{50, 5}, {w - 60, 30}});
    label->setTextColor(ui::Color::blackColor());
    label->setText(breadcrumbText());
    inner->addSubview(back);
    inner->addSubview(label);
    outer->addSubview(inner);
    return outer;
}

std::shared_ptr<ui::TableViewCell> OrgVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    const Items* list = currentList();
    // Bound by the list shown, whichever it is.
    if (!list || indexPath.row < 0 || indexPath.row >= static_cast<long>(list->size()))
        return std::make_shared<ui::TableViewCell>();
    const auto& item = (*list)[static_cast<std::size_t>(indexPath.row)];
    std::weak_ptr<selectDelegate> delegate = std::dynamic_pointer_cast<selectDelegate>(self());
    if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item)) {
        auto cell = tableView.dequeueReusableCell<OrgDptCell>(OrgDptCell::identifier, indexPath);
        // Mode and row are set before setData, because setData draws the check look from
        // isSelectMode, and the row is what the check button reports to setCheck.
        cell->delegate = delegate;
        cell->isSelectMode = isSelected.value_or(false);
        cell->row = indexPath.row;
        cell->setData(group);
        return cell;
    }
    if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item)) {
        auto cell = tableView.dequeueReusableCell<OrgUserCell>(OrgUserCell::identifier, indexPath);
        cell->delegate = delegate;
        cell->isSelectMode = isSelected.value_or(false);
        cell->row = indexPath.row;
        cell->setData(user);
        return cell;
    }
    return std::make_shared<ui::TableViewCell>();
}

std::optional<std::string> OrgVC::itemIdentifierForRowAtIndexPath(ui::TableView&,
                                                                  const ui::IndexPath& indexPath) {
    // Presence pushes reload the rows: a press keeps its person or department through them.
    const Items* list = currentList();
    // No identity for rows outside the list.
    if (!list || indexPath.row < 0 || indexPath.row >= static_cast<long>(list->size()))
        return std::nullopt;
    return memberRowIdentity((*list)[static_cast<std::size_t>(indexPath.row)]);
}

// --- text field

bool OrgVC::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                          const std::string& replacement) {
    // The button follows the text the edit will produce. For example, deleting the only character
    // of "a" gives "", which hides it. Every edit is accepted.
    clearButton->setHidden(textAfterChange(textField.text(), range, replacement).empty());
    return true;
}

bool OrgVC::textFieldShouldReturn(ui::TextField& textField) {
    // The return key searches only when it comes from the search field.
    if (&textField == searchTextField.get())
        requestSearch();
    return true;
}
