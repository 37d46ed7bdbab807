/*
 * Runs the paged, searchable list of short messages and its rows. Each request goes out through
 * NoteListSupport::send, and its answer comes back through a weak-pointer callback to
 * handleAnswer. There a page is merged into the normal or the search list, newest first and
 * without repeats, or deleted ids are removed from both lists. A row's check flag is set on the
 * shared record itself, which deleteCheckedMessages then reads from the list on screen. Each list
 * keeps a cached id set that knownIds rebuilds when the list object or its recorded size changes.
 */
#include "messagebox/shortmessage/IPTMsgListLayout.h"

#include <algorithm>
#include <limits>

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "messagebox/shortmessage/IPTMsgDetailViewController.h"
#include "notes/NoteListSupport.h"
#include "platform/foundation/Text.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/Palette.h"

namespace {

using Message = std::shared_ptr<RP_GetMessageListItem_R>;

// Every row of these lists must hold a Message; std::any_cast to a reference throws
// std::bad_any_cast on any other type.
const Message& shortMessageAt(const ListRows& rows, std::size_t index) {
    return std::any_cast<const Message&>(rows[index]);
}

}  // namespace

// --- a row

IPTMsgListLayout::IPTMsgView::IPTMsgView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    setBackgroundColor(palette::rowRest);
    chatImageView = std::make_shared<ProfileImageView>();
    chatImageView->setContentMode(ui::ContentMode::aspectFit);
    chatImageView->setClipsToBounds(true);
    // The check mark takes the same 40×40 frame as the picture and covers it when the row is
    // checked.
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView =
        chatImageView;
    addSubview(chatImageView);
    checkImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_icon_check.png"));
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView =
        checkImageView;
    checkImageView->setHidden(true);
    addSubview(checkImageView);
    userNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 25, 10, 70, 70, 0, 14);
    addSubview(userNameTextView);
    sendRecvImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addCellParams(*this, false, false, false, false, 15, 15, 35, 70, 0, 0)->baseView =
        sendRecvImageView;
    addSubview(sendRecvImageView);
    messageTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false,
                                                     ui::Color::fromRGB255(128, 128, 133), std::nullopt,
                                                     matchParentSize, 15, 35, 90, 70, 0, 11);
    addSubview(messageTextView);
    messageDateTextView = ControlHelper::createCellLabel(*this, false, false, false, true, false,
                                                         ui::Color::fromRGB255(59, 89, 152), std::nullopt, 60,
                                                         25, 5, 0, 10, 0, 11);
    messageDateTextView->setTextAlignment(ui::TextAlignment::right);
    addSubview(messageDateTextView);
    auto* raw = this;
    // Both taps cover the whole cell; gestureRecognizerShouldBegin splits them by whether the
    // touch falls on the picture.
    imageTap =
        std::make_shared<ui::TapGestureRecognizer>([raw](ui::GestureRecognizer&) { raw->changeCheck(); });
    captionTap = std::make_shared<ui::TapGestureRecognizer>(
        [raw](ui::GestureRecognizer&) { raw->openIPTMsgDetail(); });
    addGestureRecognizer(imageTap);
    addGestureRecognizer(captionTap);
}

void IPTMsgListLayout::IPTMsgView::setData(const std::shared_ptr<RP_GetMessageListItem_R>& message) {
    __data = message;
    // A null record clears the text, date, arrow and check, so a reused cell shows nothing of its
    // last row.
    if (!message) {
        messageTextView->setText("");
        messageDateTextView->setText("");
        sendRecvImageView->setImage(nullptr);
        checkImageView->setHidden(true);
        setBackgroundColor(palette::rowRest);
        return;
    }
    messageTextView->setText(message->title().value_or(""));
    messageDateTextView->setText(AppFunc::listTimeText(AppFunc::parseServerDate(message->date())));
    // Type 1 gets the outgoing arrow, type 2 the incoming one, and any other type no arrow.
    const char* arrow = message->messageType() == 1   ? "list_sort_outgoing.png"
                        : message->messageType() == 2 ? "list_sort_incoming.png"
                                                      : nullptr;
    sendRecvImageView->setImage(arrow ? AppFunc::loadBundleImage(arrow) : nullptr);
    checkImageView->setHidden(!message->isCheck());
    setBackgroundColor(message->isCheck() ? palette::rowChecked : palette::rowRest);
}

bool IPTMsgListLayout::IPTMsgView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    // The touch is taken in the picture's own coordinates and tested against its bounds. The
    // picture tap begins only inside, the caption tap only outside, and any other recognizer
    // always.
    const bool inside = chatImageView->bounds().contains(recognizer.locationInView(chatImageView.get()));
    if (&recognizer == imageTap.get())
        return inside;
    if (&recognizer == captionTap.get())
        return !inside;
    return true;
}

void IPTMsgListLayout::IPTMsgView::changeCheck() {
    auto list = parentLayout.lock();
    if (!__data || !list)
        return;
    // The flag is flipped on the shared record the list holds, which is what deleteCheckedMessages
    // reads. The row is then reloaded so that setData redraws the mark. If the record is no longer
    // in the list on screen, only the flag changes.
    __data->setIsCheck(!__data->isCheck());
    if (auto path = list->indexPathOfMessage(*__data))
        list->overScrollTableView->reloadRowsAtIndexPaths({*path}, ui::TableViewRowAnimation::none);
}

void IPTMsgListLayout::IPTMsgView::openIPTMsgDetail() {
    if (auto list = parentLayout.lock(); list && __data)
        list->openDetail(__data);
}

// --- the list

IPTMsgListLayout::IPTMsgListLayout(const ui::Rect& frame) : SearchTableViewBaseLayout(frame) {
    overScrollTableView->registerClass<IPTMsgView>(DEF_IPTMSGVIEW_NAME);
    overScrollTableView->overScrollDelegate = asOverScrollDelegate();
}

std::shared_ptr<IPTMsgListLayout> IPTMsgListLayout::self() {
    // This is null when the shared view is not this layout, and the cells and callbacks then get
    // no list.
    return std::dynamic_pointer_cast<IPTMsgListLayout>(sharedView());
}

std::shared_ptr<BaseViewController> IPTMsgListLayout::parent() const {
    return parentVC.lock();
}

bool IPTMsgListLayout::compareByDate(const RP_GetMessageListItem_R& a, const RP_GetMessageListItem_R& b) {
    return NoteListSupport::dateKey(a.date()) > NoteListSupport::dateKey(b.date());
}

std::shared_ptr<ui::TableViewCell> IPTMsgListLayout::cellForRow(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<IPTMsgView>(DEF_IPTMSGVIEW_NAME, indexPath);
    // The link is set on every dequeue, before setData, so a reused cell's taps reach this layout.
    cell->parentLayout = self();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    const auto& rows = listOnScreen();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // No list, or a row outside it, gives a cleared cell rather than a cast on a missing row.
    cell->setData(rows && indexPath.row >= 0 && row < rows->size() ? shortMessageAt(*rows, row) : nullptr);
    return cell;
}

bool IPTMsgListLayout::send(const std::string& key, const std::optional<std::string>& body,
                            std::vector<std::int64_t> deletedIds) {
    // Without a parent controller nothing is sent and false is returned.
    if (!parent())
        return false;
    std::weak_ptr<IPTMsgListLayout> weak = self();
    // The callback holds the layout weakly, so an answer that arrives after the layout is gone is
    // dropped. A delete's ids ride along so handleAnswer knows which rows to remove.
    auto answer = std::make_shared<NoteAnswer>(
        [weak, ids = std::move(deletedIds)](std::int32_t status, const std::optional<std::string>& code,
                                            const std::optional<std::string>& data,
                                            const std::string& answerKey) {
            if (auto list = weak.lock())
                list->handleAnswer(status, code, data, answerKey, ids);
        });
    return NoteListSupport::send(answer, key, body);
}

// currentCount is the page's offset and countPerPage its size, and the keyword goes only with a
// search. If the request can't be turned into JSON, "{}" is sent.
std::string IPTMsgListLayout::listBody(long currentCount) const {
    RP_GetMessageList_S request;
    request.setMessageClass(shortMessageClass);
    request.setMessageType(3);
    request.setReadMode(3);
    request.setSDate(startDate);
    request.setEDate(endDate);
    request.setCurrentCount(static_cast<std::int32_t>(currentCount));
    request.setRequestCount(countPerPage);
    request.setSearchType(isSearchMode ? 1 : 0);
    if (isSearchMode)
        request.setFilter(searchKeyword);
    request.setFavType(0);
    request.setIsDel(0);
    return EntityHandler::forClass<RP_GetMessageList_S>().convertToJson(request).value_or("{}");
}

void IPTMsgListLayout::queryData() {
    // This runs only once something has set isChanged. The flag is cleared before sending, so
    // further calls send nothing until it is set again. With no parent it stays set. handleAnswer
    // stops the loading view.
    if (isChanged == false)
        return;
    auto box = parent();
    if (!box)
        return;
    isChanged = false;
    box->startLoadingView();
    // Offset 0 with the first-page key makes merge start a fresh list.
    send(std::string(CommandKey::IPTMsgList), listBody(0));
}

bool IPTMsgListLayout::queryMoreData(long currentCount) {
    // listBody casts the offset to 32 bits, so offsets outside 0..INT32_MAX are refused here. A
    // search with a blank keyword asks for nothing either.
    if (currentCount < 0 || currentCount > std::numeric_limits<std::int32_t>::max())
        return false;
    if (isSearchMode && ui::Text::trimWhitespaceAndNewlines(searchKeyword).empty())
        return false;
    return send(std::string(CommandKey::IPTMsgListMore), listBody(currentCount));
}

void IPTMsgListLayout::handleAnswer(std::int32_t status, const std::optional<std::string>& responseCode,
                                    const std::optional<std::string>& data, const std::string& key,
                                    const std::vector<std::int64_t>& deletedIds) {
    auto box = parent();
    // An answer counts only if NoteListSupport accepts its status and code and it carries data.
    const bool accepted = NoteListSupport::isAccepted(status, responseCode) && data;
    if (key == CommandKey::deleteIPTMsg) {
        if (accepted) {
            // The ids sent go from both lists; only the list on show has rows to take away.
            const std::unordered_set<std::int64_t> gone(deletedIds.begin(), deletedIds.end());
            std::vector<ui::IndexPath> rows;
            for (ListRowsPtr* list : {&searchList, &dataList}) {
                if (!*list)
                    continue;
                auto& records = **list;
                // The id cache is brought in line with the list before the list changes, so the
                // erase and the new size below keep it valid without a rebuild.
                auto& known = knownIds(records);
                const bool onScreen = list == &listOnScreen();
                // Each list is compacted in place, keeping order, and the rows recorded are
                // positions before removal. Example: [a, b, c] with b gone records row 1 and
                // leaves [a, c], kept 2.
                std::size_t kept = 0;
                for (std::size_t i = 0; i < records.size(); ++i) {
                    if (gone.count(shortMessageAt(records, i)->messageId())) {
                        if (onScreen)
                            rows.push_back({0, static_cast<long>(i)});
                        continue;
                    }
                    if (kept != i)
                        records[kept] = std::move(records[i]);
                    ++kept;
                }
                if (kept != records.size()) {
                    for (const auto id : gone)
                        known.erase(id);
                    records.resize(kept);
                    (list == &dataList ? knownData_ : knownSearch_).size = kept;
                }
            }
            if (!rows.empty())
                overScrollTableView->deleteRowsAtIndexPaths(rows, ui::TableViewRowAnimation::none);
        } else if (box) {
            box->showErrorDialog(status);
        }
    } else if (key == CommandKey::IPTMsgList || key == CommandKey::IPTMsgListMore) {
        if (accepted) {
            // A missing or unreadable message list merges as an empty page.
            auto answer = EntityHandler::forClass<RP_GetMessageList_R>().convert<RP_GetMessageList_R>(*data);
            const auto records = answer && answer->messages() ? *answer->messages()
                                                              : entity::ModelList<RP_GetMessageListItem_R>{};
            // The search mode at the moment the answer arrives chooses which list is filled.
            if (isSearchMode)
                mergeSearchMessages(records, key);
            else
                mergeMessages(records, key);
        } else {
            // On failure the list is unlocked and the refresh ended here, as merge does on
            // success.
            if (box)
                box->showErrorDialog(status);
            overScrollTableView->unlockListView();
            if (refreshControl)
                refreshControl->endRefreshing();
        }
    }
    // The loading view is stopped after every answer, whatever its key and whether or not it was
    // accepted.
    if (box)
        box->stopLoadingView();
}

std::unordered_set<std::int64_t>& IPTMsgListLayout::knownIds(const ListRows& rows) {
    auto& known = &rows == searchList.get() ? knownSearch_ : knownData_;
    // The set is rebuilt when asked for another list object, or when the size differs from the one
    // recorded. A fresh list from merge has a new address, so its set starts over. Code that
    // changes a list in place must store the new size, as merge and the delete branch do.
    if (known.rows != &rows || known.size != rows.size()) {
        known.rows = &rows;
        known.ids.clear();
        known.ids.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            known.ids.insert(shortMessageAt(rows, i)->messageId());
        known.size = rows.size();
    }
    return known.ids;
}

void IPTMsgListLayout::merge(ListRowsPtr& target, const entity::ModelList<RP_GetMessageListItem_R>& records,
                             const std::string& requestKey, bool search) {
    std::size_t previous = 0;
    // The first-page key, or no list yet, starts a new list with previous 0; a next page appends
    // and keeps the old size in previous.
    if (requestKey == CommandKey::IPTMsgList || !target)
        target = std::make_shared<ListRows>();
    else
        previous = target->size();
    auto& rows = *target;
    auto& known = knownIds(rows);
    // The page's new messages, newest first, each date read once; repeats inside the page drop too.
    std::vector<std::pair<std::int64_t, Message>> added;
    // insert fails for an id already listed or already seen earlier in this page, so repeats are
    // dropped. Null records are skipped.
    for (const auto& record : records)
        if (record && known.insert(record->messageId()).second)
            added.emplace_back(NoteListSupport::dateKey(record->date()), record);
    // The stable sort keeps the server's order among equal dates.
    std::stable_sort(added.begin(), added.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // A next page is older than what is listed: it goes at the end without sorting the whole list.
    const bool inOrder =
        rows.empty() || added.empty() ||
        NoteListSupport::dateKey(shortMessageAt(rows, rows.size() - 1)->date()) >= added.front().first;
    for (auto& [key, message] : added)
        rows.push_back(std::move(message));
    // Example: if the last listed date key is 100, a newest new key of 90 is simply appended. A
    // newest new key of 120 is appended and then the whole list is sorted by date, reading each
    // date once.
    if (!inOrder) {
        std::vector<std::pair<std::int64_t, std::any>> keyed;
        keyed.reserve(rows.size());
        for (auto& row : rows)
            keyed.emplace_back(NoteListSupport::dateKey(std::any_cast<const Message&>(row)->date()),
                               std::move(row));
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = std::move(keyed[i].second);
    }
    (target == searchList ? knownSearch_ : knownData_).size = rows.size();
    // An empty first page reloads the table here, because its size equals previous (0) and the
    // branch below would not. A search also shows a toast.
    if (requestKey == CommandKey::IPTMsgList && rows.empty()) {
        if (search)
            if (auto box = parent())
                box->showToast(localizedMessage("TOASTWARNINGSEARCH"), ui::Color::fromRGBA(0, 0, 0, 0.8),
                               ui::Color::whiteColor(), toastSeconds);
        overScrollTableView->reloadData();
    }
    // moreDataPossible stays true only when the page added a row; an empty page or one of repeats
    // ends paging. Example: 20 rows and a next page of 20 ids already listed leave 20, so it
    // becomes false.
    if (rows.size() != previous) {
        overScrollTableView->reloadData();
        moreDataPossible = true;
    } else {
        moreDataPossible = false;
    }
    overScrollTableView->unlockListView();
    if (refreshControl)
        refreshControl->endRefreshing();
}

void IPTMsgListLayout::mergeMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                                     const std::string& requestKey) {
    merge(dataList, records, requestKey, false);
}

void IPTMsgListLayout::mergeSearchMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                                           const std::string& requestKey) {
    merge(searchList, records, requestKey, true);
}

std::optional<ui::IndexPath> IPTMsgListLayout::indexPathOfMessage(const RP_GetMessageListItem_R& message) {
    // The search is linear by message id, in section 0 of the list on screen only.
    const auto& rows = listOnScreen();
    if (!rows)
        return std::nullopt;
    for (std::size_t i = 0; i < rows->size(); ++i)
        if (shortMessageAt(*rows, i)->messageId() == message.messageId())
            return ui::IndexPath{0, static_cast<long>(i)};
    return std::nullopt;
}

void IPTMsgListLayout::onDialogResult(int buttonIndex, int) {
    // Only button index 1 deletes; any other index does nothing.
    if (buttonIndex == 1)
        deleteCheckedMessages();
}

void IPTMsgListLayout::deleteCheckedMessages() {
    // Only checked records of the list on screen are deleted. With none, or no parent, no request
    // is sent and no loading view starts.
    const auto& rows = listOnScreen();
    std::vector<std::int64_t> ids;
    if (rows)
        for (std::size_t i = 0; i < rows->size(); ++i)
            if (shortMessageAt(*rows, i)->isCheck())
                ids.push_back(shortMessageAt(*rows, i)->messageId());
    auto box = parent();
    if (ids.empty() || !box)
        return;
    RP_DeleteMessage_S request;
    request.setMsgCls(0);
    request.setMsgType(shortMessageDelete);
    request.setDelType(1);
    request.setSDate(startDate);
    request.setEDate(endDate);
    // The ids go as one joined value. The same vector goes to send, so the answer can remove those
    // rows.
    request.setMsgID(AppFunc::joinedIds(ids));
    box->startLoadingView();
    send(std::string(CommandKey::deleteIPTMsg),
         EntityHandler::forClass<RP_DeleteMessage_S>().convertToJson(request), ids);
}

void IPTMsgListLayout::openDetail(const std::shared_ptr<RP_GetMessageListItem_R>& message) {
    auto box = parent();
    if (!message || !box)
        return;
    // With empty userIds the detail asks only for the signed-in user's record, and a sent message
    // then falls back to its receiver names.
    auto detail = std::make_shared<IPTMsgDetailViewController>();
    detail->msgItem = message;
    // The other party: a received row names its sender; a sent one has only its receivers' names.
    if (message->messageType() == 2 && message->sndId() && !message->sndId()->empty())
        detail->userIds = std::vector<std::string>{*message->sndId()};
    else
        detail->userIds = std::vector<std::string>{};
    // Type 1 takes the sent title; any other type takes the received one.
    detail->titleBar->titleTextView->setText(localizedMessage(message->messageType() == 1
                                                                  ? "TEXTIPPMESSAGEDETAILSENDMESSAGE"
                                                                  : "TEXTIPPMESSAGEDETAILRECEIVEMESSAGE"));
    box->present(detail, true);
}
