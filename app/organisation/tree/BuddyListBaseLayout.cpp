/*
 * Implements the base of the tree lists: the layout puts a breadcrumb title bar over its table,
 * moves through a group hierarchy by pushing the current position onto arrParentGroup and popping
 * it back, and leaves subclasses to refill dataList in queryData. Rows are dataList entries held
 * as std::any and read through asGroup and asUser, and the group and member cells are bound back
 * to the layout through sharedLayout. Check marks live on the row entities: changes reload the
 * rows they touch and are recounted by checkedCounts for reportCheckedCounts. Presence
 * notifications update the matching member, and profile, loading, dialog and toast calls go
 * through the weak parentVC.
 */
#include "organisation/tree/BuddyListBaseLayout.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/MemberRowIdentity.h"
#include "organisation/tree/DptGroupView.h"
#include "organisation/tree/DptUserView.h"
#include "platform/foundation/NotificationCenter.h"
#include "profile/ProfileVC.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Black at 80% opacity, behind the white text that showToast passes.
ui::Color toastBackground() {
    return ui::Color::fromWhite(0, 0.8);
}

}  // namespace

// --- the breadcrumb bar

BuddyListBaseLayout::DptGroupTitleBar::DptGroupTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(152, 158, 170));
    groupImageView = std::make_shared<ui::ImageView>();
    groupImageView->setImage(AppFunc::loadBundleImage("list_icon_group_tree.png"));
    ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView =
        groupImageView;
    groupNameTextView =
        ControlHelper::createLabel(*this, false, false, false, false, true, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 40, 10, 60, 60, 0, 14);
    groupNameTextView->setNumberOfLines(2);
    // The deepest names matter most: a long path loses its head.
    groupNameTextView->setLineBreakMode(ui::LineBreakMode::truncateHead);
    prevButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("list_icon_previous_step.png"),
                                    AppFunc::loadBundleImage("list_icon_previous_step_ro.png"), nullptr,
                                    nullptr, 40, 40, 10, 0, 10, 0, 14, std::nullopt);
    addSubview(groupImageView);
    addSubview(groupNameTextView);
    addSubview(prevButton);
    auto* raw = this;
    // Captures the raw bar pointer, so the button's action holds no ownership of the bar; going up
    // a level still needs the weak parentLayout to lock.
    prevButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onPrevButtonClick(); },
                          ui::ControlEvent::touchUpInside);
}

void BuddyListBaseLayout::DptGroupTitleBar::onPrevButtonClick() {
    if (auto layout = parentLayout.lock())
        layout->goToParentGroup();
}

// --- the list

BuddyListBaseLayout::BuddyListBaseLayout(const ui::Rect& frame) : TableViewBaseLayout(frame) {
    enableRefreshControl();
    // The table starts titleBarHeight (60) below the top, the room the bar added below takes;
    // hideGroupTitleBar sets this margin back to 0.
    if (auto params = findLayoutParams(this, overScrollTableView.get()))
        params->topMargin = titleBarHeight;
    // Registered under the same names that cellForRow and userCell dequeue with.
    overScrollTableView->registerClass<DptGroupView>(DEF_DPTGROUPVIEW_NAME);
    overScrollTableView->registerClass<DptUserView>(DEF_DPTUSERVIEW_NAME);
    auto params = addParamsWithHeight(titleBarHeight);
    groupTitleBar = std::make_shared<DptGroupTitleBar>();
    params->baseView = groupTitleBar;
    // An aliasing pointer: it points at this layout but shares the lifetime of alive_, so the
    // bar's weak reference expires with alive_.
    groupTitleBar->parentLayout = std::shared_ptr<BuddyListBaseLayout>(alive_, this);
    arrParentGroup.clear();
    addSubview(groupTitleBar);
    // The handler captures this, so the destructor must remove the observer under the same
    // notification name before the layout goes away.
    ui::NotificationCenter::defaultCenter().addObserver(
        this, "NotifyStatusChanged",
        [this](const ui::Notification& notification) { onNotifyStatusChanged(notification); });
}

BuddyListBaseLayout::~BuddyListBaseLayout() {
    ui::NotificationCenter::defaultCenter().removeObserver(this, "NotifyStatusChanged");
}

std::shared_ptr<BuddyListBaseLayout> BuddyListBaseLayout::sharedLayout() {
    return std::static_pointer_cast<BuddyListBaseLayout>(sharedView());
}

// An entry reads as a group when it holds the group pointer itself or a Model pointer whose object
// is a group; any other content gives null.
std::shared_ptr<RP_DptGrp_R> BuddyListBaseLayout::asGroup(const std::any& entry) {
    if (const auto* group = std::any_cast<std::shared_ptr<RP_DptGrp_R>>(&entry))
        return *group;
    if (const auto* model = std::any_cast<std::shared_ptr<Model>>(&entry))
        return std::dynamic_pointer_cast<RP_DptGrp_R>(*model);
    return nullptr;
}

// The same two forms as asGroup, for members.
std::shared_ptr<RP_DptUser_R> BuddyListBaseLayout::asUser(const std::any& entry) {
    if (const auto* user = std::any_cast<std::shared_ptr<RP_DptUser_R>>(&entry))
        return *user;
    if (const auto* model = std::any_cast<std::shared_ptr<Model>>(&entry))
        return std::dynamic_pointer_cast<RP_DptUser_R>(*model);
    return nullptr;
}

// For example, an empty ruID with uID "u5" gives "u5", and an unset uID gives an empty optional.
std::optional<std::string> BuddyListBaseLayout::memberId(const RP_DptUser_R& user) {
    if (user.ruID() && !user.ruID()->empty())
        return user.ruID();
    return user.uID();
}

// For example, ruID "12" with uID "org12" is a member, with uID "99" it is not, and an unset uID
// never is.
bool BuddyListBaseLayout::isOrganisationMember(const RP_DptUser_R& user) {
    // An empty ruID is no ruID: every text "contains" it.
    return user.ruID() && !user.ruID()->empty() && user.uID() &&
           user.uID()->find(*user.ruID()) != std::string::npos;
}

// --- presence

void BuddyListBaseLayout::onNotifyStatusChanged(const ui::Notification& notification) {
    // A notification whose object is not a status change is ignored.
    if (auto notice = notification.objectAs<RP_NotifyStatusChanged_R>())
        updatePresence(*notice);
}

void BuddyListBaseLayout::updatePresence(const RP_NotifyStatusChanged_R& notice) {
    // A notice that names nobody changes nobody.
    if (!dataList || dataList->empty() || !notice.uID())
        return;
    // Stops at the first row whose memberId equals the notice's uID, so only that entity's status
    // changes; the whole table reloads, not just that row.
    for (const auto& entry : *dataList) {
        auto user = asUser(entry);
        if (user && memberId(*user) == notice.uID()) {
            user->setSta(notice.sta());
            overScrollTableView->reloadData();
            return;
        }
    }
}

// --- the bar and the position in the tree

void BuddyListBaseLayout::showGroupTitleBar() {
    // Both show and hide unhide the table; they differ only in the bar's visibility and the
    // table's top margin (60 or 0), which the relayout applies.
    overScrollTableView->setHidden(false);
    groupTitleBar->setHidden(false);
    if (auto params = findLayoutParams(this, overScrollTableView.get()))
        params->topMargin = titleBarHeight;
    layoutRelativeChildren();
}

void BuddyListBaseLayout::hideGroupTitleBar() {
    overScrollTableView->setHidden(false);
    groupTitleBar->setHidden(true);
    if (auto params = findLayoutParams(this, overScrollTableView.get()))
        params->topMargin = 0;
    layoutRelativeChildren();
}

void BuddyListBaseLayout::enter(const ParentGroup& group) {
    // Absent fields fall back to the same defaults as Position: group 1, an empty name, type 0 and
    // rgID 0.
    currentGroupId = group.gID.value_or(1);
    currentGroupName = group.gNM.value_or("");
    currentGroupType = group.gTY.value_or(0);
    currentRgID = group.rgID.value_or(0);
}

void BuddyListBaseLayout::pushParentGroup(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group)
        return;
    // The current position is saved as a breadcrumb entry before enter overwrites it; in the other
    // order the child would be pushed onto its own path.
    auto parent = std::make_shared<ParentGroup>();
    parent->gID = currentGroupId;
    parent->gNM = currentGroupName;
    parent->gTY = currentGroupType;
    parent->rgID = currentRgID;
    arrParentGroup.push_back(parent);
    // A nameless group shows as an empty step of the path.
    enter({group->gID(), group->gNM().value_or(""), group->gTY(), group->rgID()});
    // Marks the position as changed before queryData, which subclasses implement to refill
    // dataList for the new group.
    isChanged = true;
    queryData();
}

void BuddyListBaseLayout::goToParentGroup() {
    // At the top level nothing is popped or queried; only a warning toast shows.
    if (arrParentGroup.empty()) {
        showToast(localizedMessage("TOASTWARNINGTOPLEVEL"));
        return;
    }
    // The last entry is the direct parent, because pushParentGroup appends.
    auto parent = arrParentGroup.back();
    arrParentGroup.pop_back();
    enter(*parent);
    isChanged = true;
    queryData();
}

void BuddyListBaseLayout::rememberShownPosition() {
    // Copies the breadcrumb vector; its entries are shared pointers, so both vectors point at the
    // same ParentGroup objects.
    shown_ = {currentGroupId, currentGroupName, currentGroupType, currentRgID, arrParentGroup};
}

void BuddyListBaseLayout::restoreShownPosition() {
    // Puts back the fields and the breadcrumb only; it neither queries nor redraws the bar.
    currentGroupId = shown_.groupId;
    currentGroupName = shown_.groupName;
    currentGroupType = shown_.groupType;
    currentRgID = shown_.rgID;
    arrParentGroup = shown_.parents;
}

void BuddyListBaseLayout::updateGroupTitleBar(const std::string& topTitle) {
    // Parents "A" and "B" under current "C" give "A > B > C". A leading nameless parent adds no
    // separator, so "" and "B" give "B > C".
    std::string text;
    if (arrParentGroup.empty()) {
        text = topTitle;
    } else {
        for (const auto& parent : arrParentGroup) {
            if (!text.empty())
                text += " > ";
            text += parent->gNM.value_or("");
        }
        if (!text.empty())
            text += " > ";
        text += currentGroupName;
    }
    // The image comes from the groupTitleImage hook for the current rgID, and the base hook gives
    // null.
    groupTitleBar->groupImageView->setImage(groupTitleImage(currentRgID));
    groupTitleBar->groupNameTextView->setText(text);
}

// Hooks for subclasses: the base supplies no image for the bar or for group rows.
std::shared_ptr<ui::Image> BuddyListBaseLayout::groupTitleImage(std::int32_t) {
    return nullptr;
}

std::shared_ptr<ui::Image> BuddyListBaseLayout::groupRowImage(std::int32_t, std::int32_t) {
    return nullptr;
}

// --- check marks

void BuddyListBaseLayout::reloadRows(const std::vector<ui::IndexPath>& rows) {
    // Skips the reload call when no row changed.
    if (!rows.empty())
        overScrollTableView->reloadRowsAtIndexPaths(rows, ui::TableViewRowAnimation::none);
}

void BuddyListBaseLayout::clearAllChecks() {
    std::vector<ui::IndexPath> rows;
    // Each entry is tried as a group first and only otherwise as a user; only rows that were
    // checked are unchecked and collected, and then the counts are recomputed.
    if (dataList) {
        for (std::size_t i = 0; i < dataList->size(); ++i) {
            const auto& entry = (*dataList)[i];
            if (auto group = asGroup(entry); group && group->isCheck()) {
                group->setIsCheck(false);
                rows.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            } else if (auto user = asUser(entry); user && user->isCheck()) {
                user->setIsCheck(false);
                rows.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            }
        }
    }
    reloadRows(rows);
    updateCheckedCount();
}

void BuddyListBaseLayout::uncheckGroup(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group || !dataList)
        return;
    std::vector<ui::IndexPath> rows;
    // Every row with the same gID is unchecked, not just the first, because the match is by id
    // rather than by pointer.
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        auto entry = asGroup((*dataList)[i]);
        if (entry && entry->gID() == group->gID()) {
            entry->setIsCheck(false);
            rows.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
        }
    }
    // The row indexes come from dataList, so they are reloaded only while the table shows
    // dataList; the entities are unchecked either way.
    if (showsTreeRows())
        reloadRows(rows);
}

void BuddyListBaseLayout::uncheckUser(const std::shared_ptr<RP_DptUser_R>& user) {
    if (!user || !dataList)
        return;
    std::vector<ui::IndexPath> rows;
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        auto entry = asUser((*dataList)[i]);
        // Members match by uID, not memberId; the reload rule is the same as in uncheckGroup.
        if (entry && entry->uID() == user->uID()) {
            entry->setIsCheck(false);
            rows.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
        }
    }
    if (showsTreeRows())
        reloadRows(rows);
}

std::optional<ui::IndexPath> BuddyListBaseLayout::indexPathOfItem(const std::shared_ptr<Model>& item) {
    if (!dataList || !item)
        return std::nullopt;
    // The item's own type picks the rule (groups by gID, users by uID), and the first matching row
    // wins; an item that is neither finds no row.
    auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item);
    auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item);
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        const auto& entry = (*dataList)[i];
        if (group) {
            if (auto candidate = asGroup(entry); candidate && candidate->gID() == group->gID())
                return ui::IndexPath::forRow(static_cast<long>(i), 0);
        } else if (user) {
            if (auto candidate = asUser(entry); candidate && candidate->uID() == user->uID())
                return ui::IndexPath::forRow(static_cast<long>(i), 0);
        }
    }
    return std::nullopt;
}

BuddyListBaseLayout::CheckedCounts BuddyListBaseLayout::checkedCounts() const {
    CheckedCounts counts;
    if (!dataList)
        return counts;
    for (const auto& entry : *dataList) {
        // A checked group with rgID 0 adds to ownGroups and one with rgID 2 to orgGroups; a
        // checked user goes to orgUsers or otherUsers by isOrganisationMember, and unchecked
        // entries add nothing.
        if (auto group = asGroup(entry); group && group->isCheck()) {
            (group->rgID() >= 1 ? counts.orgGroups : counts.ownGroups) += 1;
        } else if (auto user = asUser(entry); user && user->isCheck()) {
            (isOrganisationMember(*user) ? counts.orgUsers : counts.otherUsers) += 1;
        }
    }
    return counts;
}

void BuddyListBaseLayout::updateCheckedCount() {
    const CheckedCounts counts = checkedCounts();
    // The counts are computed but dropped while no parent screen is set or after it is gone.
    if (parentVC.expired())
        return;
    reportCheckedCounts(counts);
}

void BuddyListBaseLayout::onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>&) {
    updateCheckedCount();
}

void BuddyListBaseLayout::onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>&) {
    updateCheckedCount();
}

// --- the parent screen

void BuddyListBaseLayout::openProfile(const std::shared_ptr<RP_DptUser_R>& user) {
    auto parent = parentVC.lock();
    // Without a live parent screen or a user, no profile is opened.
    if (!parent || !user)
        return;
    auto profile = std::make_shared<ProfileVC>();
    profile->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    profile->userData = user;
    // The group being shown, not the member's own.
    profile->gID = currentGroupId;
    profile->gNM = currentGroupName;
    profile->gTY = currentGroupType;
    // A non-empty ruID opens the profile under that id with type 1; otherwise the member's own uID
    // and uTY are used.
    if (user->ruID() && !user->ruID()->empty()) {
        profile->uID = user->ruID();
        profile->uTY = 1;
    } else {
        profile->uID = user->uID();
        profile->uTY = user->uTY();
    }
    parent->present(profile, true);
}

void BuddyListBaseLayout::startLoadingView() {
    // Loading, dialog and toast calls are forwarded to the parent screen and are skipped without a
    // sound when it is gone.
    if (auto parent = parentVC.lock())
        parent->startLoadingView();
}

void BuddyListBaseLayout::stopLoadingView() {
    if (auto parent = parentVC.lock())
        parent->stopLoadingView();
}

void BuddyListBaseLayout::showErrorDialog(std::int32_t code) {
    if (auto parent = parentVC.lock())
        parent->showDialog(BaseViewController::errorMessageKey(code), nullptr, 0);
}

void BuddyListBaseLayout::showToast(const std::string& message) {
    if (auto parent = parentVC.lock())
        parent->showToast(message, toastBackground(), ui::Color::whiteColor(), 2.5F);
}

// --- table

double BuddyListBaseLayout::rowHeight(ui::TableView&, const ui::IndexPath&) {
    // Every row is a fixed 60 high, the height that DptRowBase's check-strip test assumes.
    return rowHeightValue;
}

std::shared_ptr<ui::TableViewCell> BuddyListBaseLayout::userCell(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath,
                                                                 const std::shared_ptr<RP_DptUser_R>& user,
                                                                 bool showPresence) {
    auto cell = tableView.dequeueReusableCell<DptUserView>(DEF_DPTUSERVIEW_NAME, indexPath);
    // Binds the cell to this layout so its taps call back into it.
    cell->parentLayout = sharedLayout();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    cell->setData(user, showPresence);
    return cell;
}

std::shared_ptr<ui::TableViewCell> BuddyListBaseLayout::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    // Rows out of range, and entries that are neither a group nor a user, fall through to the base
    // class cell.
    if (dataList && indexPath.row >= 0 && indexPath.row < rowCount(dataList)) {
        const auto& entry = (*dataList)[static_cast<std::size_t>(indexPath.row)];
        if (auto group = asGroup(entry)) {
            auto cell = tableView.dequeueReusableCell<DptGroupView>(DEF_DPTGROUPVIEW_NAME, indexPath);
            cell->parentLayout = sharedLayout();
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
            cell->setData(group);
            return cell;
        }
        if (auto user = asUser(entry))
            return userCell(tableView, indexPath, user, isShowPresence.value_or(true));
    }
    return TableViewBaseLayout::cellForRow(tableView, indexPath);
}

std::optional<std::string> BuddyListBaseLayout::itemIdentifierForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // Presence pushes reload the rows: a press keeps its person or group through them.
    const auto& rows = shownRows();
    // Reads shownRows, not dataList, so a subclass showing other rows identifies those; a row out
    // of range has no identity.
    if (indexPath.row < 0 || indexPath.row >= rowCount(rows))
        return std::nullopt;
    const auto& entry = (*rows)[static_cast<std::size_t>(indexPath.row)];
    if (auto group = asGroup(entry))
        return memberRowIdentity(group);
    // Any entry that is not a group is identified as a user, whatever asUser returns for it.
    return memberRowIdentity(asUser(entry));
}
