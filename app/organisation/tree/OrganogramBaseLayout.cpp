/*
 * Shows one department level at a time, or the members matching a search, each loaded through the
 * TCP channel. `send` builds the department-list body for `currentGroupId`, with a keyword only
 * for a search. Answers arrive in `responseTcpData`, and `handleDptListResponse` routes them by
 * request key. A tree answer goes to `onDptList`, which merges groups and users into a sorted
 * `dataList`; a search answer goes to `onSearchList`, which fills `searchList`. `isSearchMode`
 * chooses which list the table, checks, presence and counts work on. `isChanged` gates
 * `queryData`, so a tree request is sent once per change and re-armed after a failure.
 */
#include "organisation/tree/OrganogramBaseLayout.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/chart/OrgSearchRules.h"
#include "organisation/tree/CheckedCountsReceiver.h"
#include "ui/base/BaseViewController.h"

namespace {

// Three-way compare, e.g. (3, 7) gives -1, (7, 7) gives 0 and (9, 7) gives 1.
int compareSeq(std::int32_t a, std::int32_t b) {
    return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace

OrganogramBaseLayout::OrganogramBaseLayout(const ui::Rect& frame) : BuddyListBaseLayout(frame) {
    // Set so the first `queryData` actually sends.
    isChanged = true;
    moreDataPossible = false;  // the tree never pages
    currentGroupId = GRAND_PARENT_GROUP_ID;
    // Records the root level as the place to come back to if the first load fails.
    rememberShownPosition();
}

OrganogramBaseLayout::~OrganogramBaseLayout() {
    // Drops the channel's requests registered for this receiver.
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

// --- requests

void OrganogramBaseLayout::send(const std::string& key, std::int32_t groupType,
                                const std::optional<std::string>& keyword) {
    RP_DptList_S body;
    body.setGTY(groupType);
    body.setGID(currentGroupId);
    // Only a search carries a keyword and its search type. The tree request sends just the group
    // type and the current group.
    if (keyword) {
        body.setSchTY(15);
        body.setSch(*keyword);
    }
    startLoadingView();
    // The answer comes back to this layout's `responseTcpData`, tagged with `RequestKey(key)` so
    // the handler can tell the tree from the search.
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedView());
    TcpChannel::current().requestTcp(receiver, CommandTable::code(key), 0,
                                     EntityHandler::forClass<RP_DptList_S>().convertToJson(body),
                                     std::nullopt, RequestKey(key), false);
}

void OrganogramBaseLayout::queryData() {
    // An unset flag counts as unchanged. The flag is cleared before sending, so repeated calls
    // while waiting send nothing more.
    if (!isChanged.value_or(false))
        return;
    isChanged = false;
    send(std::string(CommandKey::dptList), 2, std::nullopt);
}

void OrganogramBaseLayout::requestSearch(const std::string& keyword) {
    const std::string text = searchKeyword(keyword);
    // A keyword that is too short gives a toast and no request.
    if (!isSearchKeywordLongEnough(text)) {
        showToast(localizedMessage("TOASTWARNINGREQUESTSEARCH"));
        return;
    }
    send(std::string(CommandKey::searchList), 5, text);
}

void OrganogramBaseLayout::setSearchMode(bool on) {
    isSearchMode = on;
    // Every switch drops the previous results, so search mode starts with no rows until an answer
    // arrives.
    searchList.reset();
    overScrollTableView->reloadData();
    if (on)
        hideGroupTitleBar();
    else
        showGroupTitleBar();
}

void OrganogramBaseLayout::reset() {
    TableViewBaseLayout::reset();
    // The base reset runs first; the query then runs only if `isChanged` is set.
    queryData();
}

// --- answers

void OrganogramBaseLayout::responseTcpData(std::int32_t status, std::int32_t,
                                           const std::optional<std::string>& responseCode,
                                           const std::optional<std::string>& data, bool,
                                           const std::optional<std::string>&, const RequestKey& requestKey) {
    // A missing key becomes an empty string, which matches neither command, so only the spinner
    // cleanup below runs.
    handleDptListResponse(status, responseCode, data, requestKey.asString().value_or(""));
}

void OrganogramBaseLayout::handleDptListResponse(std::int32_t status,
                                                 const std::optional<std::string>& responseCode,
                                                 const std::optional<std::string>& data,
                                                 const std::string& requestKey) {
    const bool isTree = requestKey == CommandKey::dptList;
    if (isTree || requestKey == CommandKey::searchList) {
        // An answer fails on a nonzero status, a code other than "svok", or a missing body. A
        // failed search leaves `searchList` as it was.
        if (status != 0 || responseCode != "svok" || !data) {
            showErrorDialog(status);
            if (isTree) {
                // The old rows stay: so does the place they belong to, and the next query asks again.
                restoreShownPosition();
                isChanged = true;
            }
        } else if (isTree) {
            onDptList(data);
        } else {
            onSearchList(data);
        }
    }
    // The refresh and loading views end for every answer, including keys this layout does not
    // handle.
    if (refreshControl)
        refreshControl->endRefreshing();
    stopLoadingView();
}

namespace {

// Decodes an answer and registers its users with the data manager before any rows are built.
std::shared_ptr<RP_DptList_R> decodeList(const std::optional<std::string>& data) {
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();  // an undecodable answer counts as empty
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    return answer;
}

}  // namespace

void OrganogramBaseLayout::onDptList(const std::optional<std::string>& data) {
    auto answer = decodeList(data);
    const bool noGroups = !answer->grps() || answer->grps()->empty();
    const bool noUsers = !answer->users() || answer->users()->empty();
    // An empty answer is rejected only below the root. At the root level it becomes an empty list.
    if (noGroups && noUsers && !arrParentGroup.empty()) {
        // The department just opened is empty: back to the one still on screen.
        showToast(localizedMessage("TOASTWARNINGUSERLIST"));
        restoreShownPosition();
        return;
    }
    auto rows = std::make_shared<ListRows>();
    if (answer->grps())
        for (const auto& group : *answer->grps())
            rows->emplace_back(group);
    if (answer->users())
        for (const auto& user : *answer->users())
            rows->emplace_back(user);
    // Groups come before users, each ordered by seq, and equal seqs keep the server's order. For
    // example, a user with seq 1 still follows a group with seq 5.
    std::stable_sort(rows->begin(), rows->end(),
                     [](const std::any& a, const std::any& b) { return compareBySeq(a, b) < 0; });
    dataList = rows;
    // Recorded only after a good answer, so a later failure restores this level.
    rememberShownPosition();
    updateGroupTitleBar(localizedMessage("CHAT_TITLE_SECTION3"));
    // A new level always starts scrolled to the top.
    overScrollTableView->setContentOffset({0, 0});
    overScrollTableView->reloadData();
    updateCheckedCount();
}

void OrganogramBaseLayout::onSearchList(const std::optional<std::string>& data) {
    auto answer = decodeList(data);
    auto rows = std::make_shared<ListRows>();
    // An empty answer still stores an empty list rather than none, so the table shows zero rows.
    if (!answer->users() || answer->users()->empty())
        showToast(localizedMessage("TOASTWARNINGSEARCH"));
    else
        for (const auto& user : *answer->users())
            rows->emplace_back(user);
    std::stable_sort(rows->begin(), rows->end(),
                     [](const std::any& a, const std::any& b) { return compareUserBySeq(a, b) < 0; });
    searchList = rows;
    overScrollTableView->setContentOffset({0, 0});
    overScrollTableView->reloadData();
}

int OrganogramBaseLayout::compareBySeq(const std::any& a, const std::any& b) {
    auto groupA = asGroup(a);
    auto groupB = asGroup(b);
    if (groupA && groupB)
        return compareSeq(groupA->seq(), groupB->seq());
    auto userA = asUser(a);
    auto userB = asUser(b);
    if (userA && userB)
        return compareSeq(userA->seq(), userB->seq());
    // Here at most one side is a group: a group before a user gives -1 and a user before a group
    // gives 1. Two entries that are neither also give 1.
    return groupA ? -1 : 1;
}

int OrganogramBaseLayout::compareUserBySeq(const std::any& a, const std::any& b) {
    auto userA = asUser(a);
    auto userB = asUser(b);
    // Entries that are not users sort as seq 0.
    return compareSeq(userA ? userA->seq() : 0, userB ? userB->seq() : 0);
}

// --- table

long OrganogramBaseLayout::numberOfRows(ui::TableView&, long) {
    return rowCount(isSearchMode ? searchList : dataList);
}

std::shared_ptr<ui::TableViewCell> OrganogramBaseLayout::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    // Guarded by the row range, since the table may ask past the search list. Search rows are
    // always drawn with the presence icon.
    if (isSearchMode && searchList && indexPath.row >= 0 && indexPath.row < rowCount(searchList)) {
        if (auto user = asUser((*searchList)[static_cast<std::size_t>(indexPath.row)]))
            return userCell(tableView, indexPath, user, true);
    }
    // Bound by the list the table counts: past the tree rows the base answers its dummy row.
    if (isSearchMode)
        return TableViewBaseLayout::cellForRow(tableView, indexPath);
    return BuddyListBaseLayout::cellForRow(tableView, indexPath);
}

// --- presence and marks

void OrganogramBaseLayout::updatePresence(const RP_NotifyStatusChanged_R& notice) {
    BuddyListBaseLayout::updatePresence(notice);
    // The search rows are separate objects from the tree rows, so the base update does not reach
    // them. Only the first match is changed, followed by a full reload.
    if (!searchList || !notice.uID())
        return;
    for (const auto& entry : *searchList) {
        auto user = asUser(entry);
        if (user && memberId(*user) == notice.uID()) {
            user->setSta(notice.sta());
            overScrollTableView->reloadData();
            return;
        }
    }
}

std::shared_ptr<ui::Image> OrganogramBaseLayout::groupTitleImage(std::int32_t) {
    // At the root the tree icon is shown; inside any department, the folder icon.
    return AppFunc::loadBundleImage(arrParentGroup.empty() ? "list_icon_group_tree.png"
                                                           : "list_icon_folder1_green.png");
}

std::shared_ptr<ui::Image> OrganogramBaseLayout::groupRowImage(std::int32_t, std::int32_t) {
    return AppFunc::loadBundleImage("list_icon_folder1_green.png");
}

void OrganogramBaseLayout::clearAllChecks() {
    if (!isSearchMode) {
        BuddyListBaseLayout::clearAllChecks();
        return;
    }
    // Only rows that were checked are collected, so only those rows reload.
    std::vector<ui::IndexPath> rows;
    if (searchList) {
        for (std::size_t i = 0; i < searchList->size(); ++i) {
            if (auto user = asUser((*searchList)[i]); user && user->isCheck()) {
                user->setIsCheck(false);
                rows.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            }
        }
    }
    reloadRows(rows);
    updateCheckedCount();
}

std::optional<ui::IndexPath> OrganogramBaseLayout::indexPathOfItem(const std::shared_ptr<Model>& item) {
    if (!isSearchMode)
        return BuddyListBaseLayout::indexPathOfItem(item);
    // In search mode the member is matched by `uID` rather than by object, since search rows are
    // copies distinct from the tree's.
    auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item);
    if (!user || !searchList)
        return std::nullopt;
    for (std::size_t i = 0; i < searchList->size(); ++i) {
        if (auto candidate = asUser((*searchList)[i]); candidate && candidate->uID() == user->uID())
            return ui::IndexPath::forRow(static_cast<long>(i), 0);
    }
    return std::nullopt;
}

void OrganogramBaseLayout::updateCheckedCount() {
    if (!isSearchMode) {
        BuddyListBaseLayout::updateCheckedCount();
        return;
    }
    int checked = 0;
    if (searchList)
        for (const auto& entry : *searchList)
            if (auto user = asUser(entry); user && user->isCheck())
                ++checked;
    // The count is reported only if the parent screen is a `CheckedCountsReceiver`; otherwise
    // nothing is shown.
    if (auto hub = std::dynamic_pointer_cast<CheckedCountsReceiver>(parentVC.lock()))
        hub->updateOrganogramTitleBar(0, checked);
}
