/*
 * Loads one level of the buddy tree from the server and turns the answer into the table's rows.
 * queryData sends a dptList request for currentGroupId only while isChanged is set, clearing the
 * flag first. responseTcpData routes that answer either to onDptList or to an error dialog
 * followed by restoreShownPosition. onDptList hands the users to DataManager, falls back to the
 * shown level when an opened group comes back empty, and otherwise builds rows of groups then
 * users, sorts them and remembers the new level as shown. Sorting reads one key per row and orders
 * the rows with a stable sort.
 */
#include "chatlist/buddy/ChatBuddyBaseLayout.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/Log.h"

namespace {

// Three-way comparison: -1, 0 or 1.
int compareNumbers(std::int32_t a, std::int32_t b) {
    return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace

ChatBuddyBaseLayout::ChatBuddyBaseLayout(const ui::Rect& frame) : BuddyListBaseLayout(frame) {
    // Set so that the first queryData call really sends.
    isChanged = true;
    moreDataPossible = false;  // the tree never pages
    // The tree starts at group id 3, the top level.
    currentGroupId = GRAND_PARENT_GROUP_ID;
    // Records the starting level, so restoreShownPosition has a level to return to even before any
    // answer has arrived.
    rememberShownPosition();
}

ChatBuddyBaseLayout::~ChatBuddyBaseLayout() {
    // Tells TcpChannel to drop requests tied to this receiver before the layout goes away.
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

std::shared_ptr<TcpReceiverDelegate> ChatBuddyBaseLayout::receiver() {
    // The layout's own shared view seen as a TcpReceiverDelegate; it is empty if the cast fails.
    return std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedView());
}

bool ChatBuddyBaseLayout::succeeded(std::int32_t status, const std::optional<std::string>& responseCode,
                                    const std::optional<std::string>& data) {
    // All three must hold: status 0, a response code of exactly "svok" (an absent code fails), and
    // data present, even if that data is an empty string.
    return status == 0 && responseCode == "svok" && data;
}

template <class Body>
void ChatBuddyBaseLayout::sendRequest(const std::string& key, const Body& body) {
    // Shown here and stopped by responseTcpData once an answer comes.
    startLoadingView();
    // The same key gives the command code through CommandTable and labels the request, so that
    // responseTcpData can recognise the answer by its RequestKey.
    TcpChannel::current().requestTcp(receiver(), CommandTable::code(key), 0,
                                     EntityHandler::forClass<Body>().convertToJson(body), std::nullopt,
                                     RequestKey(key), false);
}

// Explicit instantiations: the template is defined only in this file, so other files can call it
// with just these three bodies.
template void ChatBuddyBaseLayout::sendRequest<RP_GroupDelete_S>(const std::string&, const RP_GroupDelete_S&);
template void ChatBuddyBaseLayout::sendRequest<RP_UserDelete_S>(const std::string&, const RP_UserDelete_S&);
template void ChatBuddyBaseLayout::sendRequest<RP_UserJoin_S>(const std::string&, const RP_UserJoin_S&);

void ChatBuddyBaseLayout::queryData() {
    ui::log("chatbuddy queryData()");
    // An unset flag counts as changed, so the request goes out.
    if (!isChanged.value_or(true))
        return;
    ui::log("isChanged == true");
    // Cleared before sending, so later calls do nothing until reset sets the flag again.
    isChanged = false;
    RP_DptList_S body;
    body.setGTY(buddyTreeType);
    body.setGID(currentGroupId);
    sendRequest(std::string(CommandKey::dptList), body);
}

void ChatBuddyBaseLayout::reset() {
    isChanged = true;
    curPage = 1;
    dataList.reset();
    overScrollTableView->reloadData();
    overScrollTableView->setContentOffset({0, 0});
    // The qualified call runs this class's queryData even when a subclass overrides it.
    ChatBuddyBaseLayout::queryData();
}

void ChatBuddyBaseLayout::responseTcpData(std::int32_t status, std::int32_t,
                                          const std::optional<std::string>& responseCode,
                                          const std::optional<std::string>& data, bool,
                                          const std::optional<std::string>&, const RequestKey& requestKey) {
    // Answers with other keys only stop the loading view.
    if (requestKey.asString().value_or("") == CommandKey::dptList) {
        ui::log("reqKey == dptList");
        if (!succeeded(status, responseCode, data)) {
            showErrorDialog(status);
            // The old rows stay on screen, and so does the level they belong to.
            restoreShownPosition();
        } else {
            onDptList(data);
        }
        // The refresh control may be absent.
        if (refreshControl)
            refreshControl->endRefreshing();
    }
    // Reached for every answer, whatever its key.
    stopLoadingView();
}

void ChatBuddyBaseLayout::onDptList(const std::optional<std::string>& data) {
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();  // an undecodable answer counts as empty
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    const bool noGroups = !answer->grps() || answer->grps()->empty();
    const bool noUsers = !answer->users() || answer->users()->empty();
    // Only below the top level: there, an answer with neither groups nor users leaves the current
    // rows in place.
    if (noGroups && noUsers && !arrParentGroup.empty()) {
        // The group just opened is empty: back to the level still on screen.
        showToast(localizedMessage("TOASTWARNINGUSERLIST"));
        restoreShownPosition();
        return;
    }
    auto rows = std::make_shared<ListRows>();
    rows->reserve((answer->grps() ? answer->grps()->size() : 0) +
                  (answer->users() ? answer->users()->size() : 0));
    if (answer->grps())
        for (const auto& group : *answer->grps())
            rows->emplace_back(group);
    if (answer->users())
        for (const auto& user : *answer->users())
            rows->emplace_back(user);
    // Sorting puts groups before users whatever order the two loops produced.
    sortRows(*rows);
    dataList = rows;
    // The new level is recorded as shown only once its rows are in place.
    rememberShownPosition();
    updateGroupTitleBar(localizedMessage("CHAT_TITLE_SECTION2"));
    // Scrolls to the top so the new level starts at its first row.
    overScrollTableView->setContentOffset({0, 0});
    overScrollTableView->reloadData();
    updateCheckedCount();
}

namespace {

// What the order of the rows reads of one row.
struct RowKey {
    // The defaults cover a row that is neither group nor user: it sorts among the users, with seq
    // 0 and no name.
    bool isUser = true;
    std::int32_t seq = 0;
    // Points into the row's own name, so it is valid only while the row is alive and unmoved.
    const std::string* name = nullptr;
};

RowKey keyOf(const std::any& row) {
    if (auto group = BuddyListBaseLayout::asGroup(row))
        return {false, group->seq(), nullptr};
    if (auto user = BuddyListBaseLayout::asUser(row)) {
        const auto& name = user->uNM();
        return {true, user->seq(), name ? &*name : nullptr};
    }
    return {};
}

int compareKeys(const RowKey& a, const RowKey& b, bool byName) {
    if (a.isUser != b.isUser)
        return a.isUser ? 1 : -1;
    // Groups always sort by seq, and users sort by seq too when byName is false.
    if (!a.isUser || !byName)
        return compareNumbers(a.seq, b.seq);
    // Nameless users go after named ones, and two nameless users count as equal.
    if (!a.name || !b.name)
        return a.name ? -1 : (b.name ? 1 : 0);
    // Byte-wise string comparison; for example "Kim" against "Lee" gives a negative value, so -1.
    const int order = a.name->compare(*b.name);
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}

}  // namespace

int ChatBuddyBaseLayout::compareBuddyRows(const std::any& a, const std::any& b) const {
    // The rows stay alive in the caller's hands while their keys are read.
    return compareKeys(keyOf(a), keyOf(b), currentRgID == 0);
}

void ChatBuddyBaseLayout::sortRows(ListRows& rows) const {
    // Each row's key is read once, not once per comparison.
    std::vector<std::pair<RowKey, std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(keyOf(rows[i]), i);
    const bool byName = currentRgID == 0;
    // The stable sort keeps equal rows in the server's order, for example two users with the same
    // name.
    std::stable_sort(keys.begin(), keys.end(), [byName](const auto& a, const auto& b) {
        return compareKeys(a.first, b.first, byName) < 0;
    });
    ListRows sorted;
    sorted.reserve(rows.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
}

const char* ChatBuddyBaseLayout::groupRowImageName(std::int32_t rgID, std::int32_t childCount) {
    // rgID 1 or more is always green. Otherwise a group with children is yellow and an empty one
    // grey; for example rgID 0 with 3 children gives yellow.
    if (rgID >= 1)
        return "list_icon_folder1_green.png";
    if (childCount >= 1)
        return "list_icon_folder1_yellow.png";
    return "list_icon_folder1_grey.png";
}

std::shared_ptr<ui::Image> ChatBuddyBaseLayout::groupTitleImage(std::int32_t rgID) {
    // At the top level the title shows the tree icon instead of a folder.
    if (arrParentGroup.empty())
        return AppFunc::loadBundleImage("list_icon_group_tree.png");
    return AppFunc::loadBundleImage(rgID >= 1 ? "list_icon_folder1_green.png"
                                              : "list_icon_folder1_yellow.png");
}

std::shared_ptr<ui::Image> ChatBuddyBaseLayout::groupRowImage(std::int32_t rgID, std::int32_t childCount) {
    return AppFunc::loadBundleImage(groupRowImageName(rgID, childCount));
}
