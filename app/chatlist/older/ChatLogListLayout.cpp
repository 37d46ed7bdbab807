#include "chatlist/older/ChatLogListLayout.h"

#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "notes/NoteListSupport.h"
#include "platform/uikit/TableViewCell.h"

namespace {
using Log = std::shared_ptr<RP_ChatLogListItem_R>;
}

ChatLogListLayout::ChatLogListLayout(const ui::Rect& frame) : SearchTableViewBaseLayout(frame) {
    overScrollTableView->registerClass<ui::TableViewCell>(DEF_CHATLOGVIEW_NAME);
}

void ChatLogListLayout::queryData() {
    if (isChanged == false)
        return;
    isChanged = false;
    RP_ChatLogList_S request;
    request.setCurrentCount(0);
    request.setRequestCount(countPerPage);
    request.setSDate(startDate);
    request.setEDate(endDate);
    const bool search = isSearchMode;
    request.setSearchType(search ? 1 : 0);
    if (search)
        request.setFilter(searchKeyword);
    std::weak_ptr<ChatLogListLayout> weak =
        std::static_pointer_cast<ChatLogListLayout>(std::static_pointer_cast<ui::View>(shared_from_this()));
    auto answer = std::make_shared<NoteAnswer>(
        [weak, search](std::int32_t status, const std::optional<std::string>& code,
                       const std::optional<std::string>& data, const std::string&) {
            if (auto self = weak.lock())
                self->handleAnswer(status, code, data, search);
        });
    NoteListSupport::send(answer, CommandKey::chatRoomHistory,
                          EntityHandler::forClass<RP_ChatLogList_S>().convertToJson(request));
}

void ChatLogListLayout::handleAnswer(std::int32_t status, const std::optional<std::string>& responseCode,
                                     const std::optional<std::string>& data, bool search) {
    overScrollTableView->unlockListView();
    if (refreshControl)
        refreshControl->endRefreshing();
    if (!NoteListSupport::isAccepted(status, responseCode) || !data)
        return;
    auto answer = EntityHandler::forClass<RP_ChatLogList_R>().convert<RP_ChatLogList_R>(*data);
    auto rows = std::make_shared<ListRows>();
    if (answer && answer->roomList())
        for (const auto& log : *answer->roomList())
            rows->push_back(log);
    (search ? searchList : dataList) = rows;
    moreDataPossible = false;
    overScrollTableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> ChatLogListLayout::cellForRow(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    auto& rows = listOnScreen();
    if (!rows || indexPath.row >= static_cast<long>(rows->size()))
        return TableViewBaseLayout::cellForRow(tableView, indexPath);
    auto cell = tableView.dequeueReusableCellWithIdentifier(DEF_CHATLOGVIEW_NAME, indexPath);
    const auto& log = std::any_cast<const Log&>((*rows)[static_cast<std::size_t>(indexPath.row)]);
    cell->textLabel()->setText(log->roomName().value_or(""));
    cell->setBackgroundColor(log->isCheck() ? ui::Color::fromRGB255(238, 238, 238)
                                            : ui::Color::fromRGB255(250, 250, 250));
    return cell;
}

void ChatLogListLayout::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto& rows = listOnScreen();
    if (!rows || indexPath.row >= static_cast<long>(rows->size()))
        return;
    const auto& log = std::any_cast<const Log&>((*rows)[static_cast<std::size_t>(indexPath.row)]);
    log->setIsCheck(!log->isCheck());
    overScrollTableView->reloadRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::none);
    updateCheckedCount();
}

void ChatLogListLayout::updateCheckedCount() {
    int count = 0;
    if (auto& rows = listOnScreen())
        for (const auto& row : *rows)
            count += std::any_cast<const Log&>(row)->isCheck() ? 1 : 0;
    if (auto box = std::dynamic_pointer_cast<UnifiedBoxViewController>(parentVC.lock()))
        box->updateChatLogTitleBar(count);
}

void ChatLogListLayout::clearChecks(ListRowsPtr& rows, bool checked) {
    if (!rows)
        return;
    std::vector<ui::IndexPath> changed;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& log = std::any_cast<const Log&>((*rows)[i]);
        if (log->isCheck() != checked) {
            log->setIsCheck(checked);
            changed.push_back({0, static_cast<long>(i)});
        }
    }
    if (!changed.empty() && &rows == &listOnScreen())
        overScrollTableView->reloadRowsAtIndexPaths(changed, ui::TableViewRowAnimation::none);
    updateCheckedCount();
}

void ChatLogListLayout::checkAll(bool checked) {
    clearChecks(dataList, checked);
}

void ChatLogListLayout::checkAllSearchResults(bool checked) {
    clearChecks(searchList, checked);
}

void ChatLogListLayout::confirmDeleteChecked() {
    CommonDialog::showDialog(parentVC.lock(),
                             std::dynamic_pointer_cast<CommonDialogDelegate>(
                                 std::static_pointer_cast<ui::View>(shared_from_this())),
                             localizedMessage("DIALOGTITLEDELETECHATLOG"),
                             localizedMessage("DIALOGTEXTDELETECHATLOG"), localizedMessage("COMMON_CANCEL"),
                             localizedMessage("COMMON_OK"), 0);
}
