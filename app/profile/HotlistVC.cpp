/*
 * Runs the favourites tab. A table has four sections: the own row, the link row, the favourites
 * list and a spacer. The list is read from the server with requestDptList. Every request is sent
 * with its command key as request key, and responseTcpData dispatches answers by that key.
 * onDptList sorts the answer and reloads section 2 only when it changed. Entering a group pushes
 * the current level onto arrParentGroup, and going back pops it. The screen also shows the
 * presence chooser and a long-press menu for chat, notes and group rename.
 */
#include "profile/HotlistVC.h"

#include <algorithm>
#include <charconv>

#include "core/API.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/BaseMainVC.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "core/TopViewController.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "entity/Json.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/SendNoteViewController.h"
#include "organisation/MemberRowIdentity.h"
#include "organisation/chart/EmpSearchVC.h"
#include "organisation/chart/OrgVC.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "profile/ChatRoomOpener.h"
#include "profile/HolistSectionView.h"
#include "profile/HotlistItemCell.h"
#include "profile/HotlistLinkCell.h"
#include "profile/HotlistMyCell.h"
#include "profile/HotlistSpaceCell.h"
#include "profile/ProfileVC.h"
#include "ui/popup/EditPopupView.h"
#include "ui/popup/LoadingView.h"
#include "ui/popup/SelectPopup.h"
#include "ui/views/SheetPanelSupport.h"

namespace {

// A process-wide weak slot, so current() can reach the live screen without keeping it alive;
// viewDidLoad fills it.
std::weak_ptr<HotlistVC>& currentHotlist() {
    static std::weak_ptr<HotlistVC> value;
    return value;
}

// Serialises a model through its own setDataToDic into a fresh object, giving a value that can be
// compared.
entity::Json jsonOf(const Model& model) {
    entity::Json json = entity::Json::object();
    model.setDataToDic(json);
    return json;
}

// Two lists are equal when they hold the same kinds of model with the same values, in order.
bool sameList(const std::vector<std::shared_ptr<Model>>& a, const std::vector<std::shared_ptr<Model>>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The class is compared first, so two different model kinds with matching fields still
        // differ. Each pair is serialised afresh on every comparison.
        if (a[i]->modelClass() != b[i]->modelClass() || jsonOf(*a[i]) != jsonOf(*b[i]))
            return false;
    }
    return true;
}

void showFailure(std::int32_t status) {
    // A lost connection while the app is in the background shows no alert; every other status
    // shows the message mapped from its code.
    if (status == CommHandler::statusNoConnection && _App::shared().isBackground)
        return;
    _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
}

}  // namespace

void HotlistVC::registerFactory() {
    // Tab slot 0 builds a new screen each time the factory calls it.
    ScreenFactory::shared().tabScreens[0] = [] { return std::make_shared<HotlistVC>(); };
}

std::shared_ptr<HotlistVC> HotlistVC::current() {
    return currentHotlist().lock();
}

HotlistVC::~HotlistVC() {
    // Removes the two observers added in viewDidLoad, found by this pointer and notification name.
    ui::NotificationCenter::defaultCenter().removeObserver(this, "NotifyStatusChanged");
    ui::NotificationCenter::defaultCenter().removeObserver(this, "BaseMainVC.selectTab");
}

std::shared_ptr<HotlistVC> HotlistVC::self() {
    // Null when the shared controller is not a HotlistVC. Delegates and weak captures are all
    // taken from this pointer.
    return std::dynamic_pointer_cast<HotlistVC>(sharedController());
}

// --- life cycle

void HotlistVC::loadView() {
    // Only builds the views; every frame is set later in viewDidLayoutSubviews.
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    topBar = std::make_shared<ui::View>();
    topBar->setBackgroundColor(ui::Color::whiteColor());
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText("즐겨찾기");
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 20));
    topBar->addSubview(titleLabel);
    // Wires each title button to a member function through a pointer-to-member, with
    // weak_from_this given as the target.
    auto titleButton = [this](const char* image, void (HotlistVC::*action)()) {
        auto button = std::make_shared<ui::Button>();
        button->setImage(AppFunc::loadBundleImage(image), ui::ControlState::normal);
        button->addTarget(
            weak_from_this(), [this, action](ui::Control&, const ui::Event*) { (this->*action)(); },
            ui::ControlEvent::touchUpInside);
        topBar->addSubview(button);
        return button;
    };
    empSearchButton = titleButton("search_gray.png", &HotlistVC::onClickEmpSearch);
    groupButton = titleButton("list_icon_group_tree.png", &HotlistVC::onClickGroup);
    // The marker of a test build says so: a small "TEST" badge, not a bare coloured square.
    test = std::make_shared<ui::ImageView>();
    test->setBackgroundColor(ui::Color::fromRGB255(255, 120, 0));
    test->layer().cornerRadius = 4;
    testLabel = std::make_shared<ui::Label>();
    testLabel->setText("TEST");
    testLabel->setFont(ui::Font::named("Helvetica-Bold", 9));
    testLabel->setTextColor(ui::Color::whiteColor());
    testLabel->setTextAlignment(ui::TextAlignment::center);
    test->addSubview(testLabel);
    topBar->addSubview(test);
    tableView = std::make_shared<ui::TableView>();
    tableView->setBackgroundColor(ui::Color::whiteColor());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    root->addSubview(tableView);
    // The top bar is added after the table, so it is drawn above it.
    root->addSubview(topBar);
}

void HotlistVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto me = self();
    currentHotlist() = me;
    // The badge is visible only when the server flag marks a test build.
    test->setHidden(!_Server::shared().isTest);

    // These reuse identifiers must match the strings passed to dequeueReusableCell in
    // cellForRowAtIndexPath.
    tableView->registerCellFactory("HotlistMyCell", [] { return std::make_shared<HotlistMyCell>(); });
    tableView->registerCellFactory("HotlistLinkCell", [] { return std::make_shared<HotlistLinkCell>(); });
    tableView->registerCellFactory("HotlistItemCell", [] { return std::make_shared<HotlistItemCell>(); });
    tableView->registerCellFactory("HotlistSpaceCell", [] { return std::make_shared<HotlistSpaceCell>(); });
    tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));

    // The list and the level stack start empty, at the top-level group id. sectionTitleText and
    // heightForHeaderInSection read an empty stack as the top level.
    dataList.emplace();
    arrParentGroup.emplace();
    currentGroupId = GRAND_PARENT_GROUP_ID;
    ui::log("tableView.sectionFooterHeight : " + std::to_string(tableView->sectionFooterHeight()));

    // Gestures and notification observers capture only a weak pointer, so they never keep the
    // screen alive.
    std::weak_ptr<HotlistVC> weak = me;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->onHolistTap();
    });
    tableView->addGestureRecognizer(tap);
    auto longPress = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto s = weak.lock())
            s->onHolistLongPress(g);
    });
    longPress->setMinimumPressDuration(0.5);
    tableView->addGestureRecognizer(longPress);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto s = weak.lock())
            s->handleSwipe(g);
    });
    // A right swipe goes up one level, but only when it starts over a row of section 2 (see
    // handleSwipe).
    swipe->setDirection(ui::swipeDirectionRight);
    tableView->addGestureRecognizer(swipe);

    auto& center = ui::NotificationCenter::defaultCenter();
    center.addObserver(this, "NotifyStatusChanged", [weak](const ui::Notification& n) {
        if (auto s = weak.lock())
            s->onNotifyStatusChanged(n);
    });
    center.addObserver(this, "BaseMainVC.selectTab", [weak](const ui::Notification& n) {
        if (auto s = weak.lock())
            s->onSelectTab(n);
    });
}

void HotlistVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    auto manager = AppDelegate::sharedLoginManager();
    // Refreshes only when signed in and in the foreground; otherwise the table keeps its last
    // content.
    if (manager && manager->isLogined() && !_App::shared().isBackground)
        refreshList();
}

void HotlistVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = windowSafeAreaInsets().top;
    // The table starts right below the bar. For example, with width 390 the search button sits at
    // x 266, the group button at 306 and the badge at 350.
    topBar->setFrame({0, 0, bounds.width(), top + topBarHeight});
    titleLabel->setFrame({16, top + 10, bounds.width() - 140, 30});
    test->setFrame({bounds.width() - 40, top + 17, 32, 16});
    testLabel->setFrame(test->bounds());
    groupButton->setFrame({bounds.width() - 84, top + 5, 40, 40});
    empSearchButton->setFrame({bounds.width() - 124, top + 5, 40, 40});
    tableView->setFrame({0, top + topBarHeight, bounds.width(), bounds.height() - top - topBarHeight});
}

void HotlistVC::onClickEmpSearch() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<EmpSearchVC>(), true);
}

void HotlistVC::onClickGroup() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<OrgVC>(), true);
}

// --- list

void HotlistVC::refreshList() {
    // The four section kinds are reset on every refresh. The first flag takes isFirstUpdate, which
    // is cleared at the end, so only the first refresh passes true.
    cellList = {{Cells::my, isFirstUpdate}, {Cells::link, true}, {Cells::item, false}, {Cells::space, false}};
    enteringLevel = false;
    // The request goes out before the deferred full reload. That reload shows the current
    // dataList, and onDptList later reloads section 2 if the answer differs.
    requestDptList();
    std::weak_ptr<HotlistVC> weak = self();
    ui::RunLoop::main().async([weak] {
        if (auto s = weak.lock()) {
            s->closeStatusChooser();
            s->tableView->reloadData();
        }
    });
    isFirstUpdate = false;
}

void HotlistVC::send(std::string_view key, const std::optional<std::string>& body) {
    auto me = self();
    if (!me)
        return;
    // The command key doubles as request key, which responseTcpData uses to route the answer.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(me),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void HotlistVC::requestDptList() {
    // The matching hideLoading runs in responseTcpData for every answer.
    showLoading();
    RP_DptList_S body;
    body.setGTY(favouritesGroupType);
    // With no current group id the request asks for group 0.
    body.setGID(currentGroupId.value_or(0));
    send(CommandKey::dptList, EntityHandler::forClass<RP_DptList_S>().convertToJson(body));
}

// Returns −1, 0 or 1. Groups always come before users, and groups are ordered by seq. Users are
// ordered by seq when currentRgID is non-zero, otherwise by name. For example, at top level a user
// named "B" comes before an unnamed one, and two unnamed users compare equal.
int HotlistVC::compareHotlistItems(const Model& a, const Model& b) const {
    const auto* groupA = dynamic_cast<const RP_DptGrp_R*>(&a);
    const auto* groupB = dynamic_cast<const RP_DptGrp_R*>(&b);
    const auto* userA = dynamic_cast<const RP_DptUser_R*>(&a);
    const auto* userB = dynamic_cast<const RP_DptUser_R*>(&b);
    if (groupA && groupB)
        return groupA->seq() < groupB->seq() ? -1 : groupA->seq() > groupB->seq() ? 1 : 0;
    if (groupA && userB)
        return -1;
    if (userA && groupB)
        return 1;
    if (userA && userB) {
        if (currentRgID != 0)
            return userA->seq() < userB->seq() ? -1 : userA->seq() > userB->seq() ? 1 : 0;
        const auto& nameA = userA->uNM();
        const auto& nameB = userB->uNM();
        if (!nameA || !nameB)
            return nameA ? -1 : nameB ? 1 : 0;
        const int order = nameA->compare(*nameB);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    // Any pair that is not two groups, two users or a group and a user compares as 1.
    return 1;
}

void HotlistVC::onDptList(const std::string& data) {
    // An answer that cannot be parsed changes nothing.
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        return;
    // Users are handed to the data manager before any other check, so they are registered even
    // when the list turns out empty or unchanged.
    if (auto app = AppDelegate::shared(); app && app->dataManager)
        app->dataManager->addUserData(answer->users());
    const auto& groups = answer->grps();
    const auto& users = answer->users();
    // At top level (empty stack) an empty answer is not restored; it becomes an empty list.
    const bool hasContent = (groups && !groups->empty()) || (users && !users->empty());
    if (!hasContent && arrParentGroup && !arrParentGroup->empty()) {
        // An empty group is not entered: back to the level shown.
        restoreLevel();
        return;
    }
    std::vector<std::shared_ptr<Model>> list;
    if (groups)
        list.insert(list.end(), groups->begin(), groups->end());
    if (users)
        list.insert(list.end(), users->begin(), users->end());
    // A stable sort keeps the server's order among equal items, such as unnamed users at top
    // level.
    std::stable_sort(list.begin(), list.end(),
                     [this](const auto& a, const auto& b) { return compareHotlistItems(*a, *b) < 0; });
    // An identical list causes no reload and no scroll reset, so repeated refreshes leave the
    // user's scroll position and any press in progress alone.
    if (dataList && sameList(*dataList, list)) {
        ui::log("data가 같아");
        return;
    }
    dataList = std::move(list);
    // New content is shown from the top.
    tableView->setContentOffset({0, 0});
    std::weak_ptr<HotlistVC> weak = self();
    ui::RunLoop::main().async([weak] {
        if (auto s = weak.lock()) {
            s->closeStatusChooser();
            s->reloadListSection();
        }
    });
}

// Pops the last saved level and restores its four fields, turning missing name and type into ""
// and 0. It sends no request itself, so callers decide whether to reload.
void HotlistVC::restoreLevel() {
    if (!arrParentGroup || arrParentGroup->empty())
        return;
    const ParentGroup last = arrParentGroup->back();
    arrParentGroup->pop_back();
    currentGroupId = last.gID;
    currentGroupName = last.gNM.value_or("");
    currentGroupType = last.gTY.value_or(0);
    currentRgID = last.rgID.value_or(0);
}

void HotlistVC::reloadListSection() {
    // Only the list section is reloaded, without animation; the own row and the link row keep
    // their cells.
    ui::View::performWithoutAnimation(
        [this] { tableView->reloadSections({2}, ui::TableViewRowAnimation::none); });
}

void HotlistVC::reloadTableLater() {
    std::weak_ptr<HotlistVC> weak = self();
    ui::RunLoop::main().async([weak] {
        if (auto s = weak.lock()) {
            s->closeStatusChooser();
            s->tableView->reloadData();
        }
    });
}

// --- levels

void HotlistVC::enterGroup(const std::shared_ptr<RP_DptGrp_R>& group) {
    // The current level is saved before switching. enteringLevel marks the request, so a failed or
    // empty answer goes back to the saved level.
    if (!group)
        return;
    if (!arrParentGroup)
        arrParentGroup.emplace();
    arrParentGroup->push_back({currentGroupId, currentGroupName, currentGroupType, currentRgID});
    currentGroupId = group->gID();
    currentGroupName = group->gNM().value_or("");
    currentGroupType = group->gTY();
    currentRgID = group->rgID();
    enteringLevel = true;
    requestDptList();
}

// Does nothing at top level. Otherwise it restores the parent and re-reads its list; enteringLevel
// is false so that a failure does not pop a second level.
void HotlistVC::moveToParentGroup() {
    if (!arrParentGroup || arrParentGroup->empty())
        return;
    restoreLevel();
    enteringLevel = false;
    requestDptList();
}

void HotlistVC::prevDepth() {
    moveToParentGroup();
}

void HotlistVC::sectionTapped() {
    moveToParentGroup();
}

void HotlistVC::handleSwipe(ui::GestureRecognizer& gesture) {
    // Swipes over blank space, where no row is found, are ignored like swipes over sections 0 and
    // 1.
    auto path = tableView->indexPathForRowAtPoint(gesture.locationInView(tableView.get()));
    if (path && path->section == 2)
        moveToParentGroup();
}

void HotlistVC::toggleSection(long section) {
    // Out-of-range sections are ignored. The flipped flag is what numberOfRowsInSection reads, and
    // the whole table is reloaded after the current run-loop turn.
    if (section < 0 || section >= static_cast<long>(sectionStatus.size()))
        return;
    sectionStatus[static_cast<std::size_t>(section)] = !sectionStatus[static_cast<std::size_t>(section)];
    reloadTableLater();
}

// Inside a group it shows the group's name; at top level it shows the base title followed by the
// item count. For example, 5 items give the base title, a space and "5".
std::string HotlistVC::sectionTitleText() {
    if (!arrParentGroup)
        return "즐겨찾기";
    if (!arrParentGroup->empty())
        return currentGroupName;
    if (!dataList)
        return "즐겨찾기";
    return "즐겨찾기 " + std::to_string(dataList->size());
}

// Header used inside a group: a tap anywhere on it, or Escape, goes up one level. Its width is
// fixed from the table bounds when it is built.
std::shared_ptr<ui::View> HotlistVC::makeGroupHeaderView() {
    const double width = tableView->bounds().width();
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<HotlistVC> weak = self();
    header->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->sectionTapped();
    }));
    auto inner = std::make_shared<ui::View>(ui::Rect{0, 0, width, 40});
    auto back = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("ic_back_b.png"));
    back->setFrame({10, 8, 24, 24});
    auto label = std::make_shared<ui::Label>();
    label->setFrame({50, 5, width - 60, 30});
    label->setTextColor(ui::Color::blackColor());
    label->setFont(ui::Font::named("Helvetica-Bold", 15));
    label->setText(sectionTitleText());
    inner->addSubview(back);
    inner->addSubview(label);
    header->addSubview(inner);
    ui::ModalKeys::goesBackOnEscape(header, [weak] {
        if (auto s = weak.lock())
            s->sectionTapped();
    });
    return header;
}

// --- table

long HotlistVC::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<long>(cellList.size());
}

// A collapsed or unknown section has no rows. The own row and link row have one each, the list has
// one per item, and the spacer has none.
long HotlistVC::numberOfRowsInSection(ui::TableView&, long section) {
    if (section < 0 || section >= static_cast<long>(sectionStatus.size()) ||
        !sectionStatus[static_cast<std::size_t>(section)])
        return 0;
    switch (section) {
        case 0:
        case 1:
            return 1;
        case 2:
            return dataList ? static_cast<long>(dataList->size()) : 0;
        default:
            return 0;
    }
}

double HotlistVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    switch (indexPath.section) {
        case 0:
            return HotlistMyCell::rowHeight;
        case 1:
            return HotlistLinkCell::rowHeight;
        case 2:
            return HotlistItemCell::rowHeight;
        default:
            return 0;
    }
}

double HotlistVC::heightForHeaderInSection(ui::TableView&, long section) {
    switch (section) {
        case 1:
            return HolistSectionView::headerHeight;
        case 2:
            // Inside a group the list header is the 40-point back header; at top level it is a
            // normal section header. Sections 0 and 3 have no header.
            return arrParentGroup && !arrParentGroup->empty() ? 40 : HolistSectionView::headerHeight;
        default:
            return 0;
    }
}

std::shared_ptr<ui::View> HotlistVC::viewForHeaderInSection(ui::TableView&, long section) {
    // The back header replaces the normal one in section 2 whenever the level stack is not empty.
    if (section == 2 && arrParentGroup && !arrParentGroup->empty())
        return makeGroupHeaderView();
    if (section != 1 && section != 2)
        return nullptr;
    auto header = HolistSectionView::loadFromNib();
    header->delegate = std::static_pointer_cast<HolistSectionViewDelegate>(self());
    // The tag holds the section index, so the header view can tell which section it heads.
    header->setTag(static_cast<int>(section));
    if (section == 1) {
        std::string kind;
        // The label is chosen from the kind recorded for section 1; refreshList always records the
        // link kind there, and linkCont is appended after a space.
        if (cellList.size() > 1)
            kind = cellList[1].first == Cells::link   ? "업무링크"
                   : cellList[1].first == Cells::item ? "즐겨찾기"
                                                      : "";
        header->sectionTitle->setText(kind + " " + std::to_string(linkCont));
    } else {
        header->sectionTitle->setText(sectionTitleText());
    }
    // The arrow follows the same open flag that numberOfRowsInSection checks.
    header->updateArrow(sectionStatus[static_cast<std::size_t>(section)]);
    return header;
}

std::shared_ptr<ui::TableViewCell> HotlistVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    auto me = self();
    switch (indexPath.section) {
        case 0: {
            // The own row is refilled from the login manager every time it is dequeued.
            auto cell = table.dequeueReusableCell<HotlistMyCell>("HotlistMyCell", indexPath);
            cell->delegate = std::static_pointer_cast<MyCellDelegate>(me);
            cell->updateCell();
            return cell;
        }
        case 1: {
            auto cell = table.dequeueReusableCell<HotlistLinkCell>("HotlistLinkCell", indexPath);
            cell->delegate = std::static_pointer_cast<MyLinkCellDelegate>(me);
            return cell;
        }
        case 2: {
            auto cell = table.dequeueReusableCell<HotlistItemCell>("HotlistItemCell", indexPath);
            if (dataList && indexPath.row >= 0 && indexPath.row < static_cast<long>(dataList->size())) {
                const auto& item = (*dataList)[static_cast<std::size_t>(indexPath.row)];
                // Only the field for the item's kind is set. The other data pointer stays as it
                // was on the reused cell, and updateItem chooses by isUser.
                if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item)) {
                    cell->isUser = false;
                    cell->__grpData = group;
                } else if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item)) {
                    cell->isUser = true;
                    cell->__usrData = user;
                }
            }
            cell->delegate = std::static_pointer_cast<HotlistItemDelegate>(me);
            cell->updateItem();
            return cell;
        }
        case 3:
            return table.dequeueReusableCell<HotlistSpaceCell>("HotlistSpaceCell", indexPath);
        default:
            // Unknown sections get a plain new cell with an empty identifier.
            return std::make_shared<CommonCell>(ui::TableViewCellStyle::defaultStyle, "");
    }
}

std::optional<std::string> HotlistVC::itemIdentifierForRowAtIndexPath(ui::TableView&,
                                                                      const ui::IndexPath& indexPath) {
    // Presence changes reload the list every few seconds: a press keeps its colleague through them.
    switch (indexPath.section) {
        case 0:
            return "me";
        case 1:
            return "links";
        case 2:
            // List rows are identified by the model through memberRowIdentity; rows outside the
            // list have no identity.
            if (dataList && indexPath.row >= 0 && indexPath.row < static_cast<long>(dataList->size()))
                return memberRowIdentity((*dataList)[static_cast<std::size_t>(indexPath.row)]);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// --- notifications

void HotlistVC::onNotifyStatusChanged(const ui::Notification& notification) {
    updateUserStatus(notification.objectAs<RP_NotifyStatusChanged_R>());
}

// A change for the signed-in user updates the login manager and reloads the whole table, so the
// own row reads it again. For anyone else, the first listed user with that id gets the new
// presence on the shared model; no match changes nothing.
void HotlistVC::updateUserStatus(const std::shared_ptr<RP_NotifyStatusChanged_R>& status) {
    if (!status)
        return;
    auto manager = AppDelegate::sharedLoginManager();
    if (manager && status->uID() == manager->getUserId()) {
        manager->setStatus(status->sta());
        tableView->reloadData();
        return;
    }
    if (!dataList)
        return;
    for (const auto& item : *dataList) {
        auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item);
        if (user && user->getUserId() == status->uID()) {
            user->setSta(status->sta());
            tableView->reloadData();
            return;
        }
    }
}

void HotlistVC::onSelectTab(const ui::Notification& notification) {
    // The tab screen posts the selected tab value.
    const auto tab = notification.objectAs<BaseMainVC::Tab>();
    // Scrolls to the own row only when a list has been set up and the posted tab is this one.
    if (tab && *tab == BaseMainVC::Tab::hotlist && dataList)
        tableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::top, false);
}

// --- presence chooser

void HotlistVC::closeStatusChooser() {
    // Removing, telling ModalKeys and resetting the pointer together mark the chooser closed;
    // toggleStatusChooser and onHolistLongPress rely on the null pointer.
    if (!statusSelectView)
        return;
    statusSelectView->removeFromSuperview();
    ui::ModalKeys::layerDidDisappear(*statusSelectView);
    statusSelectView.reset();
}

void HotlistVC::onHolistTap() {
    closeStatusChooser();
}

void HotlistVC::handleTap() {
    closeStatusChooser();
}

// A second call closes an open chooser. Opening needs the own row's cell from the table; without
// it nothing opens.
void HotlistVC::toggleStatusChooser() {
    if (statusSelectView) {
        closeStatusChooser();
        return;
    }
    auto cell = std::dynamic_pointer_cast<HotlistMyCell>(tableView->cellForRowAtIndexPath({0, 0}));
    if (!cell)
        return;
    // The panel is placed from the pill's y inside its cell plus 120, with x at width − 148. For
    // example, width 390 gives x 242.
    const double y = cell->statusView->frame().origin.y;
    statusSelectView = StatusSelectView::loadFromNib();
    statusSelectView->delegate = std::static_pointer_cast<SelectStatusDelegate>(self());
    // The present presence is marked.
    if (auto manager = AppDelegate::sharedLoginManager())
        statusSelectView->currentStatus = manager->getStatus();
    statusSelectView->updateCurrentStatus();
    statusSelectView->setFrame({view()->bounds().width() - 148, y + 120, StatusSelectView::panelWidth,
                                StatusSelectView::panelHeight});
    std::weak_ptr<HotlistVC> weak = self();
    // A tap recognizer is added to the root view each time the chooser opens; any tap on the view
    // closes it through handleTap.
    view()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->handleTap();
    }));
    view()->addSubview(statusSelectView);
    // ModalKeys learns that a layer is up and gets a weak closing callback.
    ui::ModalKeys::layerDidAppear(statusSelectView, [weak] {
        if (auto s = weak.lock())
            s->closeStatusChooser();
    });
}

void HotlistVC::requestSetMyStatus(int code) {
    RP_MyStatus_S body;
    auto manager = AppDelegate::sharedLoginManager();
    // Without a login manager the user id is sent empty.
    body.setUID(manager ? manager->getUserId() : std::nullopt);
    body.setSta(code);
    showLoading();
    send(CommandKey::setMyStatus, EntityHandler::forClass<RP_MyStatus_S>().convertToJson(body));
}

// --- profiles

void HotlistVC::openMyProfile() {
    // The own profile uses the login data's user id, user type 1 and the isMyProfile flag.
    auto screen = std::make_shared<ProfileVC>();
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    auto manager = AppDelegate::sharedLoginManager();
    if (manager && manager->loginData())
        screen->uID = manager->loginData()->userId();
    screen->uTY = 1;
    screen->isMyProfile = true;
    present(screen, true);
}

void HotlistVC::openMemberProfile(const std::shared_ptr<RP_DptUser_R>& member) {
    if (!member)
        return;
    auto screen = std::make_shared<ProfileVC>();
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    screen->userData = member;
    screen->gID = currentGroupId;
    screen->gNM = currentGroupName;
    screen->gTY = currentGroupType;
    // A member with an ruID is opened by that id with type 1; otherwise by the member's own uID
    // and uTY. The current group's id, name and type go along in both cases.
    if (member->ruID()) {
        screen->uID = member->ruID();
        screen->uTY = 1;
    } else {
        screen->uID = member->uID();
        screen->uTY = member->uTY();
    }
    present(screen, true);
}

void HotlistVC::presentViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated) {
    present(controller, animated);
}

// --- long-press menu

void HotlistVC::onHolistLongPress(ui::GestureRecognizer& gesture) {
    // A long press while the chooser is open only closes it. Only the began state acts, and the
    // menu opens only for list rows, although any row's path is stored.
    if (statusSelectView) {
        closeStatusChooser();
        return;
    }
    if (gesture.state() != ui::GestureRecognizerState::began)
        return;
    auto path = tableView->indexPathForRowAtPoint(gesture.locationInView(tableView.get()));
    if (!path)
        return;
    selectedIndexPath = path;
    if (path->section == 2)
        showLongPressMenu(*path);
}

void HotlistVC::showLongPressMenu(const ui::IndexPath& indexPath) {
    if (!dataList || indexPath.row < 0 || indexPath.row >= static_cast<long>(dataList->size()))
        return;
    // The pressed model is kept for the menu's answer. Everyone gets chat and note; rename is
    // added only for groups, so index 2 can only be chosen for a group.
    selectedItem = (*dataList)[static_cast<std::size_t>(indexPath.row)];
    std::vector<std::shared_ptr<SelectPopup::Data>> rows{
        std::make_shared<SelectPopup::Data>("ic_chat_blue", "대화방"),
        std::make_shared<SelectPopup::Data>("ic_message_blue", "쪽지 보내기")};
    if (std::dynamic_pointer_cast<RP_DptGrp_R>(selectedItem))
        rows.push_back(std::make_shared<SelectPopup::Data>("edit", "그룹 이름 변경"));
    std::weak_ptr<HotlistVC> weak = self();
    SelectPopup::show([rows, weak](SelectPopup& popup) {
        popup.setDatas(rows, [weak](int index) {
            if (auto s = weak.lock())
                s->onLongPressMenuSelect(index);
        });
    });
}

void HotlistVC::onLongPressMenuSelect(int index) {
    // The element pressed, unless the list has lost it since.
    if (!dataList || !selectedItem ||
        std::find(dataList->begin(), dataList->end(), selectedItem) == dataList->end())
        return;
    switch (index) {
        case 0:
            createChatRoom();
            break;
        case 1:
            sendNoteToSelected();
            break;
        case 2:
            openGroupRename(std::dynamic_pointer_cast<RP_DptGrp_R>(selectedItem));
            break;
        default:
            break;
    }
}

void HotlistVC::createChatRoom() {
    if (!dataList || !selectedItem)
        return;
    std::vector<std::string> users;
    std::vector<std::int64_t> groups;
    // A user adds one id to users and a group adds its gID to groups. A user with no id sends both
    // lists empty.
    if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(selectedItem)) {
        // Most people have no second id: the one they are reached by.
        if (auto id = user->getUserId())
            users.push_back(*id);
    } else if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(selectedItem)) {
        groups.push_back(group->gID());
    }
    std::weak_ptr<HotlistVC> weak = self();
    std::make_shared<API>()->createRoom(users, groups, [weak](const std::shared_ptr<Model>& answer) {
        auto room = std::dynamic_pointer_cast<RP_CreateChatRoom_R>(answer);
        // The room is opened only if the answer is a created room and the screen is still alive;
        // otherwise only the loading view is hidden.
        auto s = weak.lock();
        if (room && s)
            s->openChatRoom(room);
        else
            hideLoading();
    });
}

void HotlistVC::openChatRoom(const std::shared_ptr<RP_CreateChatRoom_R>& room) {
    // Loading is hidden first, on every path. A missing room id becomes "", and if no chat screen
    // can be made nothing else happens.
    hideLoading();
    if (!room)
        return;
    auto screen = ChatRoomOpener::makeChatScreen(room->roomId().value_or(""));
    if (!screen)
        return;
    ChatRoomOpener::selectChatTab();
    std::weak_ptr<HotlistVC> weak = self();
    // The chat tab is selected first; the screen is pushed after ChatRoomOpener::pushDelay, and
    // only if this screen still exists.
    ui::RunLoop::main().asyncAfter(ChatRoomOpener::pushDelay, [weak, screen] {
        if (auto s = weak.lock())
            s->pushChatRoom(screen);
    });
}

void HotlistVC::pushChatRoom(const std::shared_ptr<ui::ViewController>& screen) {
    ChatRoomOpener::pushChatScreen(screen);
}

void HotlistVC::sendNoteToSelected() {
    if (!dataList || !selectedItem)
        return;
    std::vector<std::shared_ptr<RP_DptUser_R>> members;
    std::vector<std::shared_ptr<RP_DptGrp_R>> groups;
    // The selected item goes into the list for its kind; the note text starts as an empty string.
    if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(selectedItem))
        members.push_back(user);
    else if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(selectedItem))
        groups.push_back(group);
    openSendNote(std::string(), members, groups);
}

void HotlistVC::openSendNote(const std::optional<std::string>& text,
                             const std::optional<std::vector<std::shared_ptr<RP_DptUser_R>>>& members,
                             const std::optional<std::vector<std::shared_ptr<RP_DptGrp_R>>>& groups) {
    auto composer = std::make_shared<SendNoteViewController>();
    // Missing or empty values leave the composer's own defaults.
    if (text)
        composer->content = *text;
    if (members && !members->empty())
        composer->toMemberList = *members;
    if (groups && !groups->empty())
        composer->toGrpList = *groups;
    // The parent's bottom-bar flag is set before the panel is presented.
    if (auto parent = this->parent())
        parent->setHidesBottomBarWhenPushed(true);
    std::weak_ptr<HotlistVC> weak = self();
    // The panel's close callback holds only a weak pointer and ends in dismissSheetPanel.
    presentInSheetPanel(*this, composer, std::static_pointer_cast<SheetPanelControllerDelegate>(self()),
                        [weak] {
                            if (auto s = weak.lock())
                                s->dismissSheetPanel();
                        });
    // The receivers go with the note, so the person sees them too.
    composer->loadViewIfNeeded();
    composer->updateTargetNames();
}

void HotlistVC::dismissSheetPanel() {
    dismissPresentedSheetPanel(*this);
    ui::log("dismissSheetPanel");
}

void HotlistVC::panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) {
    // Only the panel this screen presents is adjusted, to the layout that sheetLayoutAfterDrag
    // picks from the release velocity.
    if (presentedViewController().get() == &panel)
        panel.setLayout(sheetLayoutAfterDrag(velocity));
}

void HotlistVC::openGroupRename(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group)
        return;
    auto popup = EditPopupView::loadFromNib();
    // The delegate is cast through HotlistItemDelegate, the base that brings in HotlistDelegate's
    // rename callback.
    popup->delegate =
        std::static_pointer_cast<HotlistDelegate>(std::static_pointer_cast<HotlistItemDelegate>(self()));
    popup->editType = EditPopupView::editGroupName;
    popup->grp = group;
    // The field starts with the group's current name, or empty.
    popup->previousString = group->gNM().value_or("");
    popup->show();
}

void HotlistVC::requestGroupModify(const std::shared_ptr<RP_DptGrp_R>& group, const std::string& name) {
    if (!group)
        return;
    // Sends the group's id and type with the new name; a good answer makes responseTcpData re-read
    // the current level.
    RP_GroupModify_S body;
    body.setGID(group->gID());
    body.setGTY(group->gTY());
    body.setGNM(name);
    showLoading();
    send(CommandKey::groupModify, EntityHandler::forClass<RP_GroupModify_S>().convertToJson(body));
}

void HotlistVC::requestGroupDelete(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group)
        return;
    // The delete always uses favouritesGroupType, and sends the id as a decimal string.
    RP_GroupDelete_S body;
    body.setGTY(favouritesGroupType);
    body.setGID(std::to_string(group->gID()));
    showLoading();
    send(CommandKey::groupDelete, EntityHandler::forClass<RP_GroupDelete_S>().convertToJson(body));
}

void HotlistVC::onGroupDelete(const std::string& data) {
    auto answer = EntityHandler::forClass<RP_GroupDelete_R>().convert<RP_GroupDelete_R>(data);
    if (!answer || !dataList)
        return;
    std::vector<std::int32_t> ids;
    // The answer's ids are a comma-separated string. Each piece must be a whole int32. For
    // example, "12,x,,7" yields 12 and 7: "x" fails to parse and the empty piece is skipped. An
    // empty or missing string yields none.
    const std::string text = answer->gID().value_or("");
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::int32_t id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        if (auto [ptr, ec] = std::from_chars(first, last, id);
            ec == std::errc() && ptr == last && first != last)
            ids.push_back(id);
        // Past the last piece, end equals the size, so start passes it and the loop stops.
        start = end + 1;
    }
    std::vector<ui::IndexPath> removed;
    std::vector<std::shared_ptr<Model>> kept;
    // Matching groups are recorded at their old indices in section 2, and all other items are kept
    // in order. If nothing matches, nothing changes.
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        auto group = std::dynamic_pointer_cast<RP_DptGrp_R>((*dataList)[i]);
        if (group && std::find(ids.begin(), ids.end(), group->gID()) != ids.end())
            removed.push_back({2, static_cast<long>(i)});
        else
            kept.push_back((*dataList)[i]);
    }
    if (removed.empty())
        return;
    // The list shrinks before the rows are deleted, so the table's row count agrees with dataList.
    dataList = std::move(kept);
    tableView->deleteRowsAtIndexPaths(removed, ui::TableViewRowAnimation::none);
    tableView->reloadSections({2}, ui::TableViewRowAnimation::automatic);
}

// --- answers

void HotlistVC::responseTcpData(std::int32_t status, std::int32_t,
                                const std::optional<std::string>& responseCode,
                                const std::optional<std::string>& data, bool,
                                const std::optional<std::string>&, const RequestKey& requestKey) {
    const std::string key = requestKey.asString().value_or("");
    // Only these four keys are handled; any other answer just hides the loading view.
    const bool known = key == CommandKey::dptList || key == CommandKey::setMyStatus ||
                       key == CommandKey::groupDelete || key == CommandKey::groupModify;
    if (known) {
        // Success needs a success status, the "svok" response code and a body.
        const bool ok = status == CommHandler::statusSuccess && responseCode == "svok" && data;
        if (!ok) {
            showFailure(status);
            // A level that could not be read is not entered.
            if (key == CommandKey::dptList && enteringLevel)
                restoreLevel();
        } else if (key == CommandKey::dptList) {
            onDptList(*data);
        } else if (key == CommandKey::setMyStatus) {
            // The status answer is parsed as the request type. The chooser closes, and the own
            // row's label is updated only if its cell is on screen and the code is one it knows.
            auto answer = EntityHandler::forClass<RP_MyStatus_S>().convert<RP_MyStatus_S>(*data);
            closeStatusChooser();
            auto cell = std::dynamic_pointer_cast<HotlistMyCell>(tableView->cellForRowAtIndexPath({0, 0}));
            if (answer && cell)
                cell->setStatusText(answer->sta());
        } else if (key == CommandKey::groupModify) {
            // After a rename the current level is read again in full.
            enteringLevel = false;
            requestDptList();
        } else if (key == CommandKey::groupDelete) {
            onGroupDelete(*data);
        }
        // Any list answer, good or bad, clears the flag, so a later failure does not pop another
        // level.
        if (key == CommandKey::dptList)
            enteringLevel = false;
    }
    // Runs for every answer and pairs with the showLoading of each request.
    hideLoading();
}
