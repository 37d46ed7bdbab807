/*
 * Fetches, merges, marks and deletes the stored chat logs on show, talking to the server over the
 * shared TCP channel. queryData asks for a fresh first page and more asks for the next one from
 * the current count. Both answers come back through responseTcpData, which routes them by request
 * key into appendRows or appendSearchRows and on into appendTo, which drops duplicates, sorts
 * newest first and reloads the table. Deleting runs from confirmDeleteChecked through the dialog
 * to deleteChecked, which keeps the room ids in deleting_ until the answer removes those logs from
 * both lists. isSearchMode, through shownList, picks which list is read, counted and reloaded.
 */
#include "chatlist/older/ChatLogListLayout.h"

#include <algorithm>

#include "chatlist/older/ChatLogViewController.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "ui/base/BaseViewController.h"

namespace {

// Two logs are the same stored history when room and history agree.
bool sameLog(const RP_ChatLogListItem_R& a, const RP_ChatLogListItem_R& b) {
    return a.roomId() == b.roomId() && a.historyId() == b.historyId();
}

// Seconds since 1970 of the log's createdDate. A missing or unparseable date gives 0, so such logs
// sort after every dated one.
double createdSeconds(const RP_ChatLogListItem_R& log) {
    auto date = AppFunc::parseServerDate(log.createdDate());
    return date ? ui::timeIntervalSince1970(*date) : 0;
}

}  // namespace

ChatLogListLayout::ChatLogListLayout(const ui::Rect& frame) : SearchTableViewBaseLayout(frame) {
    overScrollTableView->registerClass<ChatRoomView>(DEF_CHATROOMVIEW_NAME);
    overScrollTableView->overScrollDelegate = asOverScrollDelegate();
}

// Releases any TCP request still registered with this layout as receiver before the layout goes.
ChatLogListLayout::~ChatLogListLayout() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

// The command key serves both as the command code and as the RequestKey, which is how
// responseTcpData tells the answers apart. With loading set the parent shows its loading view;
// responseTcpData stops it on every answer.
void ChatLogListLayout::send(const std::string& key, const std::optional<std::string>& body, bool loading) {
    if (loading)
        if (auto parent = parentVC.lock())
            parent->startLoadingView();
    TcpChannel::current().requestTcp(std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedView()),
                                     CommandTable::code(key), 0, body, std::nullopt, RequestKey(key), false);
}

void ChatLogListLayout::showWarningToast(const std::string& key) {
    if (auto parent = parentVC.lock())
        parent->showToast(localizedMessage(key), ui::Color::fromWhite(0, 0.8), ui::Color::whiteColor(),
                          toastSeconds);
}

// The status is mapped to a message key by BaseViewController, and the dialog has no delegate.
void ChatLogListLayout::showError(std::int32_t status) {
    if (auto parent = parentVC.lock())
        parent->showDialog(BaseViewController::errorMessageKey(status), nullptr, 0);
}

// --- pages

void ChatLogListLayout::queryData() {
    // isChanged gates the fresh query, so repeated calls send nothing until something sets it
    // again. It is cleared before sending, so a failed answer does not bring a retry by itself.
    if (isChanged == false)
        return;
    isChanged = false;
    RP_ChatLogList_S request;
    request.setRoomType(0);
    request.setOrderBy(0);
    request.setCurrentCount(0);
    // The first page always starts at count 0 and asks for countPerPage rows of the startDate to
    // endDate period.
    request.setRequestCount(countPerPage);
    request.setSDate(startDate);
    request.setEDate(endDate);
    request.setSearchType(isSearchMode ? 1 : 0);
    if (isSearchMode)
        request.setFilter(searchKeyword);
    send(std::string(CommandKey::chatRoomHistory),
         EntityHandler::forClass<RP_ChatLogList_S>().convertToJson(request), true);
}

bool ChatLogListLayout::more(long currentCount) {
    RP_ChatLogList_S request;
    request.setRoomType(0);
    request.setOrderBy(0);
    request.setCurrentCount(static_cast<std::int32_t>(currentCount));
    request.setRequestCount(countPerPage);
    request.setSDate(startDate);
    request.setEDate(endDate);
    if (isSearchMode) {
        // In search mode a blank or whitespace-only keyword sends nothing and returns false;
        // otherwise true is returned once the request is out.
        if (ui::Text::trimWhitespaceAndNewlines(searchKeyword).empty())
            return false;
        request.setSearchType(1);
        request.setFilter(searchKeyword);
    } else {
        request.setSearchType(0);
    }
    // Paging shows no loading view. The chatRoomHistoryMore key tells appendTo to keep the rows it
    // already has.
    send(std::string(CommandKey::chatRoomHistoryMore),
         EntityHandler::forClass<RP_ChatLogList_S>().convertToJson(request), false);
    return true;
}

bool ChatLogListLayout::compareByCreatedDate(const Log& a, const Log& b) {
    return createdSeconds(*a) > createdSeconds(*b);
}

void ChatLogListLayout::appendRows(const std::optional<entity::ModelList<RP_ChatLogListItem_R>>& logs,
                                   const std::string& requestKey) {
    appendTo(dataList, logs, requestKey, false);
}

void ChatLogListLayout::appendSearchRows(const std::optional<entity::ModelList<RP_ChatLogListItem_R>>& logs,
                                         const std::string& requestKey) {
    appendTo(searchList, logs, requestKey, true);
}

void ChatLogListLayout::appendTo(ListRowsPtr& list,
                                 const std::optional<entity::ModelList<RP_ChatLogListItem_R>>& logs,
                                 const std::string& requestKey, bool search) {
    // Only the answer to chatRoomHistory restarts the list. A more answer appends to the existing
    // list, or to a new one if there is none yet.
    const bool first = requestKey == CommandKey::chatRoomHistory;
    if (first || !list)
        list = std::make_shared<ListRows>();
    const std::size_t before = list->size();
    if (logs)
        for (const auto& log : *logs) {
            // Duplicates are found by room and history, scanning the whole list for each incoming
            // log. Example: if the list holds (A, 1) and the answer brings (A, 1) and (A, 2), only
            // (A, 2) is added.
            const bool known = std::any_of(list->begin(), list->end(), [&](const std::any& row) {
                return sameLog(*std::any_cast<const Log&>(row), *log);
            });
            if (!known)
                list->push_back(log);
        }
    // A stable sort keeps the server's order among logs with equal dates, including all undated
    // ones at the end.
    std::stable_sort(list->begin(), list->end(), [](const std::any& a, const std::any& b) {
        return compareByCreatedDate(std::any_cast<const Log&>(a), std::any_cast<const Log&>(b));
    });
    // An empty first page posts a warning toast to the main run loop. It holds only a weak
    // pointer, so a layout that is gone by then shows nothing. The reload clears the rows of the
    // list that was replaced.
    if (first && list->empty()) {
        std::weak_ptr<ChatLogListLayout> weak = std::static_pointer_cast<ChatLogListLayout>(sharedView());
        const std::string key = search ? "TOASTWARNINGSEARCH" : "TOASTWARNINGCHATROOMLIST";
        ui::RunLoop::main().async([weak, key] {
            if (auto layout = weak.lock())
                layout->showWarningToast(key);
        });
        overScrollTableView->reloadData();
    }
    // Paging stays open only while answers add rows. Example: if 20 rows are held before and still
    // 20 after an answer of duplicates, moreDataPossible becomes false. The check count is
    // refreshed for the main list only.
    if (list->size() != before) {
        overScrollTableView->reloadData();
        if (!search)
            updateSelectionCount();
        moreDataPossible = true;
    } else {
        moreDataPossible = false;
    }
    // The list is unlocked and the refresh ended on every answer that reaches this point, whether
    // or not rows were added.
    overScrollTableView->unlockListView();
    if (refreshControl)
        refreshControl->endRefreshing();
}

// --- marks

std::optional<ui::IndexPath> ChatLogListLayout::indexPathOf(const Log& log) const {
    // Only the shown list is searched, so the index path matches the table's current rows.
    const auto& rows = shownList();
    if (!rows || !log)
        return std::nullopt;
    for (std::size_t i = 0; i < rows->size(); ++i)
        if (sameLog(*logAt(*rows, i), *log))
            return ui::IndexPath::forRow(static_cast<long>(i), 0);
    return std::nullopt;
}

void ChatLogListLayout::updateSelectionCount() {
    int count = 0;
    if (const auto& rows = shownList())
        for (std::size_t i = 0; i < rows->size(); ++i)
            count += logAt(*rows, i)->isCheck() ? 1 : 0;
    // The count reaches the title bar only when the parent is a UnifiedBoxViewController.
    if (auto box = std::dynamic_pointer_cast<UnifiedBoxViewController>(parentVC.lock()))
        box->updateChatLogTitleBar(count);
}

// Every marked row of the given list is unchecked. The table is reloaded only when that list is
// the one on show, which is checked by comparing addresses. The count is always recounted from the
// shown list.
void ChatLogListLayout::clearMarks(ListRowsPtr& rows) {
    std::vector<ui::IndexPath> paths;
    if (rows)
        for (std::size_t i = 0; i < rows->size(); ++i)
            if (auto log = logAt(*rows, i); log->isCheck()) {
                log->setIsCheck(false);
                paths.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            }
    // Only rows on show can be reloaded.
    if (!paths.empty() && &rows == &shownList())
        overScrollTableView->reloadRowsAtIndexPaths(paths, ui::TableViewRowAnimation::none);
    updateSelectionCount();
}

void ChatLogListLayout::clearChecks() {
    clearMarks(dataList);
}

void ChatLogListLayout::clearSearchChecks() {
    clearMarks(searchList);
}

// Only unchecking is handled: checkAll(true) changes nothing.
void ChatLogListLayout::checkAll(bool checked) {
    if (!checked)
        clearChecks();
}

void ChatLogListLayout::checkAllSearchResults(bool checked) {
    if (!checked)
        clearSearchChecks();
}

// --- open and delete

void ChatLogListLayout::openChatLog(const Log& log) {
    // The viewer gets the room id, room name, history id and last chat sequence of the log, and is
    // presented over the parent.
    auto parent = parentVC.lock();
    if (!parent || !log)
        return;
    auto viewer = std::make_shared<ChatLogViewController>();
    viewer->roomId = log->roomId();
    viewer->roomName = log->roomName();
    viewer->historyId = log->historyId();
    viewer->lastChatSequence = log->lastChatSequence();
    parent->present(viewer, true);
}

void ChatLogListLayout::confirmDeleteChecked() {
    CommonDialog::showDialog(parentVC.lock(), std::dynamic_pointer_cast<CommonDialogDelegate>(sharedView()),
                             localizedMessage("DIALOGTITLEDELETECHATLOG"),
                             localizedMessage("DIALOGTEXTDELETECHATLOG"), localizedMessage("COMMON_CANCEL"),
                             localizedMessage("COMMON_OK"), 0);
}

// Button index 1 starts the delete; any other index does nothing.
void ChatLogListLayout::onDialogResult(int buttonIndex, int) {
    if (buttonIndex == 1)
        deleteChecked();
}

// Room ids are taken from the checked rows of the shown list, and a log without one adds an empty
// id. If nothing is checked, no request is sent.
void ChatLogListLayout::deleteChecked() {
    std::vector<std::string> ids;
    if (const auto& rows = shownList())
        for (std::size_t i = 0; i < rows->size(); ++i)
            if (auto log = logAt(*rows, i); log->isCheck())
                ids.push_back(log->roomId().value_or(""));
    if (ids.empty())
        return;
    deleting_ = ids;
    RP_DeleteChatHistory_S request;
    request.setRoomIdList(entity::ValueList(ids.begin(), ids.end()));
    send(std::string(CommandKey::deleteChatRoom),
         EntityHandler::forClass<RP_DeleteChatHistory_S>().convertToJson(request), true);
}

// --- answers

void ChatLogListLayout::responseTcpData(std::int32_t status, std::int32_t,
                                        const std::optional<std::string>& responseCode,
                                        const std::optional<std::string>& data, bool,
                                        const std::optional<std::string>&, const RequestKey& requestKey) {
    // An answer counts as good only with status 0, response code "svok" and a body.
    const std::string key = requestKey.asString().value_or("");
    const bool ok = status == 0 && responseCode == "svok" && data;
    if (key == CommandKey::chatRoomHistory || key == CommandKey::chatRoomHistoryMore) {
        auto answer =
            ok ? EntityHandler::forClass<RP_ChatLogList_R>().convert<RP_ChatLogList_R>(data) : nullptr;
        // On a failed or unreadable page the rows stay as they were. The mode at answer time, not
        // at request time, picks which list receives the rows.
        if (!answer) {
            showError(status);
            overScrollTableView->unlockListView();
            if (refreshControl)
                refreshControl->endRefreshing();
        } else if (isSearchMode) {
            appendSearchRows(answer->roomList(), key);
        } else {
            appendRows(answer->roomList(), key);
        }
    } else if (key == CommandKey::deleteChatRoom) {
        if (!ok) {
            showError(status);
        } else {
            // The logs of the rooms sent go, from both lists, whatever is marked now.
            auto sent = [this](const std::any& row) {
                const auto id = std::any_cast<const Log&>(row)->roomId().value_or("");
                return std::find(deleting_.begin(), deleting_.end(), id) != deleting_.end();
            };
            // The paths are taken from the shown list before the erase, so the table deletes
            // exactly the rows the erase removes from it. Matching is by room id alone. Example:
            // if room R has two logs and only one is checked, both go.
            std::vector<ui::IndexPath> paths;
            if (const auto& rows = shownList())
                for (std::size_t i = 0; i < rows->size(); ++i)
                    if (sent((*rows)[i]))
                        paths.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            for (auto* list : {&dataList, &searchList})
                if (*list)
                    std::erase_if(**list, sent);
            if (!paths.empty())
                overScrollTableView->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::none);
            // deleting_ is cleared only after a good answer. After a failure it holds the old ids
            // until deleteChecked replaces them.
            deleting_.clear();
            updateSelectionCount();
        }
    }
    // The loading view is stopped for every answer, including paging answers that never showed it.
    if (auto parent = parentVC.lock())
        parent->stopLoadingView();
}

// Each cell gets a weak link back to this layout. A row index outside the shown list leaves the
// cell's data unset.
std::shared_ptr<ui::TableViewCell> ChatLogListLayout::cellForRow(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ChatRoomView>(
        tableView.dequeueReusableCellWithIdentifier(DEF_CHATROOMVIEW_NAME, indexPath));
    cell->parentLayout = std::static_pointer_cast<ChatLogListLayout>(sharedView());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    const auto& rows = shownList();
    if (rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size())
        cell->setData(logAt(*rows, static_cast<std::size_t>(indexPath.row)));
    return cell;
}
