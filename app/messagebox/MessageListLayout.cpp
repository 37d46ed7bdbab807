/*
 * Drives a table that shows either the list of message boxes or the messages inside one open box,
 * chosen by currentGroupId: below 1 means boxes. The rows of both kinds live as std::any in
 * dataList, and search results live in searchList. listOnScreen() is read as whichever of the two
 * is on screen. Requests go out through NoteListSupport with a weak-bound answer, and handleAnswer
 * routes each answer by command key into box building, page merging or deletion. Cells report
 * taps, checks and opens back through their parentLayout. Read marks from the detail screen and
 * "NewMessage" notifications update the held records in place.
 */
#include "messagebox/MessageListLayout.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "notes/NoteListSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Event.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/Palette.h"

namespace {

using Message = std::shared_ptr<RP_GetMessageListItem_R>;
using Box = std::shared_ptr<RP_MsgCatItem_R>;

// The background of a received, unread, unchecked message row.
const ui::Color unreadColor = ui::Color::fromRGB255(190, 209, 221);

// Lets a recogniser take only the touches inside (or only those outside) a rectangle of its row.
class TouchRegion : public ui::GestureRecognizerDelegate {
  public:
    // Holds a reference to its row, so it must not outlive the cell that creates it. Each cell
    // keeps its own regions as members.
    TouchRegion(const ui::View& row, ui::Rect rect, bool inside) : row_(row), rect_(rect), inside_(inside) {}
    bool shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override {
        // A touch goes to the recogniser only when its inside/outside result matches the setting.
        // Example: the box row's image rectangle with inside false means taps on the folder icon
        // never open the box.
        return rect_.contains(touch.locationIn(&row_)) == inside_;
    }

  private:
    const ui::View& row_;
    ui::Rect rect_;
    bool inside_;
};

bool isMessage(const std::any& record) {
    // A row holds either a Message or a Box, both shared_ptr, and only an exact Message type
    // counts.
    return record.type() == typeid(Message);
}
const Message& messageAt(const ListRows& rows, std::size_t index) {
    // The any_cast throws std::bad_any_cast on a box row, so callers check isMessage or
    // rowsMatchMode first.
    return std::any_cast<const Message&>(rows[index]);
}

// Sorts message records newest first, reading each date once.
void sortByDate(ListRows& rows) {
    // Each date key is computed once before sorting, instead of inside every comparison. The rows
    // are moved out and back in sorted order.
    std::vector<std::pair<std::int64_t, std::any>> keyed;
    keyed.reserve(rows.size());
    for (auto& row : rows)
        keyed.emplace_back(NoteListSupport::dateKey(std::any_cast<const Message&>(row)->date()),
                           std::move(row));
    // Stable, so messages with equal date keys keep their previous relative order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::move(keyed[i].second);
}

// Appends the records not yet listed (by messageId, repeats within the page too) and sorts.
void mergeInto(ListRows& rows, const entity::ModelList<RP_GetMessageListItem_R>& records) {
    // known starts with every id already listed, and insert().second is false for an id seen
    // before. Example: rows {1,2} and records {2,3,3} append 3 once. Null records are skipped.
    std::unordered_set<std::int64_t> known;
    known.reserve(rows.size() + records.size());
    for (const auto& row : rows)
        known.insert(std::any_cast<const Message&>(row)->messageId());
    for (const auto& record : records)
        if (record && known.insert(record->messageId()).second)
            rows.push_back(record);
    sortByDate(rows);
}

}  // namespace

// --- the bar of an open box

MsgGroupTitleBar::MsgGroupTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(152, 158, 170));
    groupImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_icon_group_tree.png"));
    ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView =
        groupImageView;
    addSubview(groupImageView);
    groupNameTextView =
        ControlHelper::createLabel(*this, true, false, false, false, true, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 40, 0, 60, 60, 0, 14);
    groupNameTextView->setNumberOfLines(2);
    groupNameTextView->setLineBreakMode(ui::LineBreakMode::truncateHead);
    addSubview(groupNameTextView);
    prevButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("list_icon_previous_step.png"),
                                    AppFunc::loadBundleImage("list_icon_previous_step_ro.png"), nullptr,
                                    nullptr, 40, 40, 10, 0, 10, 0, 14, std::nullopt);
    addSubview(prevButton);
    auto* raw = this;
    prevButton->addAction(
        [raw](ui::Control&, const ui::Event*) {
            // Does nothing when the layout is gone. Otherwise it returns to the box list, or shows
            // a top-level toast when already there.
            if (auto list = raw->parentLayout.lock())
                list->goToBoxList();
        },
        ui::ControlEvent::touchUpInside);
}

// --- a box row

MsgCatView::MsgCatView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    groupImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView =
        groupImageView;
    addSubview(groupImageView);
    groupNameTextView =
        ControlHelper::createCellLabel(*this, true, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 30, 0, 60, 10, 0, 14);
    addSubview(groupNameTextView);
    // Taps on the 40×40 folder image at (10,10) are excluded from opening the box.
    outsideImage_ = std::make_shared<TouchRegion>(*this, ui::Rect{10, 10, 40, 40}, false);
    auto* raw = this;
    captionTap = std::make_shared<ui::TapGestureRecognizer>([raw](ui::GestureRecognizer&) {
        auto list = raw->parentLayout.lock();
        // A row without data, such as one filled with a null box, ignores the tap.
        if (list && raw->__data)
            list->openBox(*raw->__data);
    });
    captionTap->setDelegate(outsideImage_);
    addGestureRecognizer(captionTap);
}

void MsgCatView::setData(const std::shared_ptr<RP_MsgCatItem_R>& box) {
    __data = box;
    // A null box is stored but leaves the image and name as they were.
    if (!box)
        return;
    groupImageView->setImage(AppFunc::loadBundleImage(box->isUserCategory() ? "list_icon_folder1_yellow.png"
                                                                            : "list_icon_folder1_green.png"));
    groupNameTextView->setText(box->catName().value_or(""));
}

// --- a message row

MessageView::MessageView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    setBackgroundColor(palette::rowRest);
    checkBoxButton = std::make_shared<Checkbox>();
    ControlHelper::addCellParams(*this, true, false, false, false, Checkbox::side, Checkbox::side, 0, 10, 0,
                                 0)
        ->baseView = checkBoxButton;
    addSubview(checkBoxButton);
    sendRecvImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addCellParams(*this, false, false, false, false, 16, 16, 10, 45, 0, 0)->baseView =
        sendRecvImageView;
    addSubview(sendRecvImageView);
    userNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 20, 8, 65, 125, 0, 14);
    addSubview(userNameTextView);
    messageDateTextView = ControlHelper::createCellLabel(*this, false, false, false, true, false,
                                                         ui::Color::fromRGB255(59, 89, 152), std::nullopt,
                                                         110, 20, 8, 0, 10, 0, 11);
    messageDateTextView->setTextAlignment(ui::TextAlignment::right);
    addSubview(messageDateTextView);
    messageTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false,
                                                     ui::Color::fromRGB255(128, 128, 133), std::nullopt,
                                                     matchParentSize, 18, 33, 45, 35, 0, 11);
    addSubview(messageTextView);
    attachFileImageView =
        std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_color_icon_attached_file.png"));
    ControlHelper::addCellParams(*this, false, false, false, true, 16, 16, 34, 0, 10, 0)->baseView =
        attachFileImageView;
    addSubview(attachFileImageView);

    // The check column spans the row's full height from the left edge to checkColumnWidth. A tap
    // inside it toggles the check, and a tap outside it opens the message.
    const ui::Rect column{0, 0, checkColumnWidth, SearchTableViewBaseLayout::searchRowHeight};
    insideColumn_ = std::make_shared<TouchRegion>(*this, column, true);
    outsideColumn_ = std::make_shared<TouchRegion>(*this, column, false);
    auto* raw = this;
    imageTap =
        std::make_shared<ui::TapGestureRecognizer>([raw](ui::GestureRecognizer&) { raw->changeCheck(); });
    imageTap->setDelegate(insideColumn_);
    captionTap = std::make_shared<ui::TapGestureRecognizer>([raw](ui::GestureRecognizer&) {
        auto list = raw->parentLayout.lock();
        if (list && raw->__data)
            list->openDetail(raw->__data);
    });
    captionTap->setDelegate(outsideColumn_);
    captionLongPress = std::make_shared<ui::LongPressGestureRecognizer>([raw](ui::GestureRecognizer& press) {
        // Acts only when the press begins, so holding down toggles the check once rather than
        // again at the end.
        if (press.state() == ui::GestureRecognizerState::began)
            raw->changeCheck();
    });
    addGestureRecognizer(imageTap);
    addGestureRecognizer(captionTap);
    addGestureRecognizer(captionLongPress);
}

void MessageView::changeCheck() {
    auto list = parentLayout.lock();
    if (!__data || !list)
        return;
    // The flag lives on the shared message record, so it survives cell reuse and is what
    // updateCheckedCount and deleteMessages read.
    __data->setIsCheck(!__data->isCheck());
    // Reloads just this row so its checkbox and background follow the flag. A record no longer on
    // screen only updates the count.
    if (auto path = list->indexPathOfMessage(*__data))
        list->overScrollTableView->reloadRowsAtIndexPaths({*path}, ui::TableViewRowAnimation::none);
    list->updateCheckedCount();
}

void MessageView::setData(const std::shared_ptr<RP_GetMessageListItem_R>& message) {
    __data = message;
    // Clears every field of an empty row so a reused cell shows nothing from its previous message.
    if (!message) {
        for (const auto& label : {userNameTextView, messageTextView, messageDateTextView})
            label->setText("");
        sendRecvImageView->setImage(nullptr);
        attachFileImageView->setHidden(true);
        checkBoxButton->setHidden(true);
        setBackgroundColor(palette::rowRest);
        return;
    }
    checkBoxButton->setHidden(false);
    messageTextView->setText(message->title().value_or(""));
    auto date = AppFunc::parseServerDate(message->date());
    messageDateTextView->setText(date ? AppFunc::dateTimeText(date) : std::string());
    bool unread = false;
    // Type 1 shows the receivers with the outgoing icon. Type 2 shows the sender with the incoming
    // icon and counts as unread when isRead is not 1. Any other type shows the sender's name, or
    // the receivers' when there is none, with no icon, and is never unread.
    if (message->messageType() == 1) {
        userNameTextView->setText(message->receiverNames().value_or(""));
        sendRecvImageView->setImage(AppFunc::loadBundleImage("list_sort_outgoing.png"));
    } else if (message->messageType() == 2) {
        userNameTextView->setText(message->senderName().value_or(""));
        sendRecvImageView->setImage(AppFunc::loadBundleImage("list_sort_incoming.png"));
        unread = message->isRead() != 1;
    } else {
        // Neither sent nor received: whoever the record names.
        userNameTextView->setText(message->senderName().value_or(message->receiverNames().value_or("")));
        sendRecvImageView->setImage(nullptr);
    }
    attachFileImageView->setHidden(!message->files() || message->files()->empty());
    checkBoxButton->setIsChecked(message->isCheck());
    // A checked row wins over an unread one. Example: a received message with isRead 0 that is
    // unchecked gets unreadColor, and the same row once checked gets rowChecked.
    setBackgroundColor(message->isCheck() ? palette::rowChecked : unread ? unreadColor : palette::rowRest);
}

// --- the list

MessageListLayout::MessageListLayout(const ui::Rect& frame) : SearchTableViewBaseLayout(frame) {
    // Both cell kinds share one table, and cellForRow picks between them by mode.
    overScrollTableView->registerClass<MessageView>(DEF_MESSAGEVIEW_NAME);
    overScrollTableView->registerClass<MsgCatView>(DEF_MSGCATVIEW_NAME);
    overScrollTableView->overScrollDelegate = asOverScrollDelegate();
    groupTitleBar = std::make_shared<MsgGroupTitleBar>();
    addParamsWithHeight(groupBarHeight)->baseView = groupTitleBar;
    // Hidden until a box's messages arrive. showGroupBar also moves the table down under it.
    groupTitleBar->setHidden(true);
    addSubview(groupTitleBar);
    // The observer captures raw this, and the destructor removes it.
    ui::NotificationCenter::defaultCenter().addObserver(
        this, "NewMessage", [this](const ui::Notification& notification) { onNewMessage(notification); });
}

MessageListLayout::~MessageListLayout() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<MessageListLayout> MessageListLayout::self() {
    return std::dynamic_pointer_cast<MessageListLayout>(sharedView());
}

std::shared_ptr<UnifiedBoxViewController> MessageListLayout::parent() const {
    return std::dynamic_pointer_cast<UnifiedBoxViewController>(parentVC.lock());
}

MessageListLayout::BoxQuery MessageListLayout::boxQuery(std::int32_t boxId) {
    // Ids 2, 6, 7, 8 and allBox query their own message class with no category. noCategoryBox asks
    // for class 1 with category 0. Any other id is a server box and asks for class 1 with that
    // category. Example: box 15 gives {1, 15}.
    switch (boxId) {
        case 2:
        case 6:
        case 7:
        case 8:
        case allBox:
            return {boxId, std::nullopt};
        case noCategoryBox:
            return {1, 0};
        default:
            return {1, boxId};
    }
}

entity::ModelList<RP_MsgCatItem_R> MessageListLayout::fixedBoxes() {
    // The fixed boxes take seq -6 to -2, so after sorting they stay in the order all, invest,
    // system, none, notice. Server boxes whose seq is above -2 follow them.
    static const std::tuple<std::int32_t, const char*, std::int32_t> table[] = {
        {allBox, "TEXTMESSAGEALLBOX", -6},   {7, "TEXTMESSAGEINVESTINFOBOX", -5},
        {8, "TEXTMESSAGESYSTEMINFOBOX", -4}, {noCategoryBox, "TEXTMESSAGENONEBOX", -3},
        {2, "TEXTMESSAGENOTICEBOX", -2},
    };
    entity::ModelList<RP_MsgCatItem_R> boxes;
    for (const auto& [id, key, seq] : table) {
        auto box = std::make_shared<RP_MsgCatItem_R>();
        box->setCatId(id);
        box->setCatName(localizedMessage(key));
        box->setSeq(seq);
        box->setIsUserCategory(false);
        boxes.push_back(box);
    }
    return boxes;
}

bool MessageListLayout::compareByDate(const RP_GetMessageListItem_R& a, const RP_GetMessageListItem_R& b) {
    return NoteListSupport::dateKey(a.date()) > NoteListSupport::dateKey(b.date());
}

bool MessageListLayout::rowsMatchMode() {
    const auto& rows = listOnScreen();
    // An empty or missing list matches either mode.
    if (!rows || rows->empty())
        return true;
    // In box mode the list must hold boxes, and in message mode messages. Example: openBox
    // switches the id and reloads while dataList still holds boxes, so the table shows 0 rows
    // until the messages arrive.
    const bool boxes = currentGroupId.value_or(0) < 1;
    return isMessage(rows->front()) != boxes;
}

long MessageListLayout::numberOfRows(ui::TableView& tableView, long section) {
    return rowsMatchMode() ? SearchTableViewBaseLayout::numberOfRows(tableView, section) : 0;
}

std::shared_ptr<ui::TableViewCell> MessageListLayout::cellForRow(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Box mode reads dataList directly. A row that is out of range or holds a message gets a null
    // box.
    if (currentGroupId.value_or(0) < 1) {
        auto cell = tableView.dequeueReusableCell<MsgCatView>(DEF_MSGCATVIEW_NAME, indexPath);
        cell->parentLayout = self();
        Box box;
        if (dataList && row < dataList->size() && !isMessage((*dataList)[row]))
            box = std::any_cast<const Box&>((*dataList)[row]);
        cell->setData(box);
        return cell;
    }
    auto cell = tableView.dequeueReusableCell<MessageView>(DEF_MESSAGEVIEW_NAME, indexPath);
    cell->parentLayout = self();
    const auto& rows = listOnScreen();
    // A mismatched or out-of-range row is filled with null, which setData shows as an empty row.
    cell->setData(rows && row < rows->size() && isMessage((*rows)[row]) ? messageAt(*rows, row) : nullptr);
    return cell;
}

std::optional<std::string> MessageListLayout::itemIdentifierForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // A message pushed in reloads the rows: a press keeps its message through them.
    const auto row = static_cast<std::size_t>(indexPath.row);
    const auto& rows = listOnScreen();
    // Box rows and invalid rows have no identifier; message rows use their messageId.
    if (currentGroupId.value_or(0) < 1 || indexPath.row < 0 || !rows || row >= rows->size() ||
        !isMessage((*rows)[row]))
        return std::nullopt;
    return std::to_string(messageAt(*rows, row)->messageId());
}

bool MessageListLayout::send(const std::string& key, const std::optional<std::string>& body,
                             std::vector<std::int64_t> deletedIds) {
    // Without a parent controller nothing is sent and the caller gets false.
    if (!parentVC.lock())
        return false;
    std::weak_ptr<MessageListLayout> weak = self();
    // The answer holds only a weak pointer, so an answer for a destroyed layout is dropped. The
    // deleted ids travel with it, so handleAnswer removes exactly the ids that were sent.
    auto answer = std::make_shared<NoteAnswer>(
        [weak, ids = std::move(deletedIds)](std::int32_t status, const std::optional<std::string>& code,
                                            const std::optional<std::string>& data,
                                            const std::string& answerKey) {
            if (auto list = weak.lock())
                list->handleAnswer(status, code, data, answerKey, ids);
        });
    return NoteListSupport::send(answer, key, body);
}

std::string MessageListLayout::listBody(long currentCount) const {
    const auto query = boxQuery(currentGroupId.value_or(0));
    RP_GetMessageList_S request;
    request.setMessageClass(query.messageClass);
    // The category field is set only when the box query has one, which only server boxes and the
    // no-category box do.
    if (query.catId)
        request.setCatId(entity::Number(*query.catId));
    request.setMessageType(3);
    request.setReadMode(3);
    request.setSDate(startDate);
    request.setEDate(endDate);
    // currentCount is the number of rows already held, used as the offset of the page asked for.
    request.setCurrentCount(static_cast<std::int32_t>(currentCount));
    request.setRequestCount(countPerPage);
    request.setSearchType(isSearchMode ? 1 : 0);
    // The filter is sent only in search mode, with search type 1.
    if (isSearchMode)
        request.setFilter(searchKeyword);
    request.setFavType(0);
    request.setIsDel(0);
    return EntityHandler::forClass<RP_GetMessageList_S>().convertToJson(request).value_or("{}");
}

void MessageListLayout::queryData() {
    // Runs when isChanged is true or unset, then clears it so repeated calls send nothing until it
    // is set again.
    if (isChanged == false)
        return;
    isChanged = false;
    if (currentGroupId.value_or(0) == 0)
        requestCategoryList();
    else
        requestMessageList();
}

void MessageListLayout::requestCategoryList() {
    auto box = parent();
    if (!box)
        return;
    box->startLoadingView();
    send(std::string(CommandKey::categoryList), std::string("{}"));
}

void MessageListLayout::requestMessageList() {
    auto box = parent();
    if (!box)
        return;
    // A search for nothing but whitespace sends no request and starts no loading view.
    if (isSearchMode && ui::Text::trimWhitespaceAndNewlines(searchKeyword).empty())
        return;
    box->startLoadingView();
    send(std::string(CommandKey::messageList), listBody(0));
}

bool MessageListLayout::requestMessageListMore(long count) {
    // No paging happens in the box list or while the rows still belong to the other mode.
    if (currentGroupId.value_or(0) == 0 || !rowsMatchMode())
        return false;
    return send(std::string(CommandKey::messageListMore), listBody(count));
}

void MessageListLayout::handleAnswer(std::int32_t status, const std::optional<std::string>& responseCode,
                                     const std::optional<std::string>& data, const std::string& key,
                                     const std::vector<std::int64_t>& deletedIds) {
    auto box = parent();
    // Computed once because every branch, including deletion, depends on it.
    const bool accepted = NoteListSupport::isAccepted(status, responseCode);
    if (key == CommandKey::deleteMessage) {
        if (accepted) {
            std::unordered_set<std::int64_t> gone(deletedIds.begin(), deletedIds.end());
            std::vector<ui::IndexPath> rows;
            // Both lists are filtered, since a deleted message can sit in the search results and
            // the box list at once. Lists that hold boxes or nothing are skipped.
            for (ListRowsPtr* list : {&searchList, &dataList}) {
                if (!*list || (*list)->empty() || !isMessage((*list)->front()))
                    continue;
                auto& records = **list;
                std::vector<std::any> kept;
                for (std::size_t i = 0; i < records.size(); ++i) {
                    if (gone.count(messageAt(records, i)->messageId())) {
                        // Only the on-screen list's rows are queued for deletion, at their
                        // positions in the unfiltered list. Example: deleting id 5 from [3,5,9]
                        // queues row 1 and leaves [3,9].
                        if (list == &listOnScreen())
                            rows.push_back({0, static_cast<long>(i)});
                    } else {
                        kept.push_back(records[i]);
                    }
                }
                // Replaced before deleteRowsAtIndexPaths so the table's new row count already
                // matches the list.
                records = std::move(kept);
            }
            if (!rows.empty())
                overScrollTableView->deleteRowsAtIndexPaths(rows, ui::TableViewRowAnimation::none);
            updateCheckedCount();
        } else if (box) {
            box->showErrorDialog(status);
        }
    } else if (key == CommandKey::messageList || key == CommandKey::messageListMore ||
               key == CommandKey::categoryList) {
        if (accepted && data) {
            if (key == CommandKey::categoryList) {
                auto answer = EntityHandler::forClass<RP_MsgCatList_R>().convert<RP_MsgCatList_R>(*data);
                // A missing category list still rebuilds the boxes, giving only the five fixed
                // ones.
                buildMessageBoxes(answer && answer->catItems() ? *answer->catItems()
                                                               : entity::ModelList<RP_MsgCatItem_R>{});
                showGroupBar(false);
                updateCheckedCount();
            } else {
                auto answer =
                    EntityHandler::forClass<RP_GetMessageList_R>().convert<RP_GetMessageList_R>(*data);
                const auto records = answer && answer->messages()
                                         ? *answer->messages()
                                         : entity::ModelList<RP_GetMessageListItem_R>{};
                // A search answer goes to searchList and any other to dataList, so the unfiltered
                // list survives a search.
                if (isSearchMode)
                    mergeSearchMessages(records, key);
                else
                    mergeMessages(records, key);
                showGroupBar(true);
            }
        } else {
            if (box)
                box->showErrorDialog(status);
            // On failure the list is unlocked and the refresh ends, so a later pull or overscroll
            // can try again.
            overScrollTableView->unlockListView();
            if (refreshControl)
                refreshControl->endRefreshing();
        }
    }
    // The loading view is stopped after every answer, whatever its key or outcome.
    if (box)
        box->stopLoadingView();
}

void MessageListLayout::showGroupBar(bool show) {
    groupTitleBar->setHidden(!show);
    if (auto params = findLayoutParams(this, overScrollTableView.get()))
        params->topMargin = show ? groupBarHeight : 0;
    layoutRelativeChildren();
}

void MessageListLayout::mergeMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                                      const std::string& requestKey) {
    std::size_t previous = 0;
    // A first page, a missing list or a list still holding boxes starts a fresh list. Only a
    // further page appends.
    if (requestKey == CommandKey::messageList || !dataList || !rowsMatchMode()) {
        dataList = std::make_shared<ListRows>();
    } else {
        previous = dataList->size();
    }
    mergeInto(*dataList, records);
    // An empty first page leaves the size at 0, equal to previous, so this reload is what clears
    // the old rows.
    if (requestKey == CommandKey::messageList && dataList->empty())
        overScrollTableView->reloadData();
    // Paging continues only while answers add rows. Example: a further page whose records are all
    // already listed leaves the size unchanged and stops paging.
    if (dataList->size() != previous) {
        overScrollTableView->reloadData();
        updateCheckedCount();
        moreDataPossible = true;
    } else {
        moreDataPossible = false;
    }
    overScrollTableView->unlockListView();
    if (refreshControl)
        refreshControl->endRefreshing();
}

void MessageListLayout::mergeSearchMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                                            const std::string& requestKey) {
    std::size_t previous = 0;
    if (requestKey == CommandKey::messageList || !dataList || !searchList) {
        searchList = std::make_shared<ListRows>();
    } else {
        previous = searchList->size();
    }
    mergeInto(*searchList, records);
    // An empty first search page shows a warning toast and reloads to clear the previous results.
    if (requestKey == CommandKey::messageList && searchList->empty()) {
        if (auto box = parent())
            box->showToast(localizedMessage("TOASTWARNINGSEARCH"), ui::Color::fromRGBA(0, 0, 0, 0.8),
                           ui::Color::whiteColor(), toastSeconds);
        overScrollTableView->reloadData();
    }
    if (searchList->size() != previous) {
        overScrollTableView->reloadData();
        moreDataPossible = true;
    } else {
        moreDataPossible = false;
    }
    overScrollTableView->unlockListView();
    if (refreshControl)
        refreshControl->endRefreshing();
}

void MessageListLayout::buildMessageBoxes(const entity::ModelList<RP_MsgCatItem_R>& serverBoxes) {
    auto boxes = fixedBoxes();
    for (const auto& box : serverBoxes) {
        if (!box)
            continue;
        // Marks the server records themselves as user boxes, which picks the yellow folder icon.
        box->setIsUserCategory(true);
        boxes.push_back(box);
    }
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const Box& a, const Box& b) { return a->seq() < b->seq(); });
    // The box list replaces dataList and never pages.
    dataList = std::make_shared<ListRows>(boxes.begin(), boxes.end());
    overScrollTableView->reloadData();
    moreDataPossible = false;
    overScrollTableView->unlockListView();
    if (refreshControl)
        refreshControl->endRefreshing();
}

std::optional<ui::IndexPath> MessageListLayout::indexPathOfMessage(const RP_GetMessageListItem_R& message) {
    const auto& rows = listOnScreen();
    if (!rows)
        return std::nullopt;
    // A linear search by messageId in the on-screen list, always in section 0.
    for (std::size_t i = 0; i < rows->size(); ++i)
        if (isMessage((*rows)[i]) && messageAt(*rows, i)->messageId() == message.messageId())
            return ui::IndexPath{0, static_cast<long>(i)};
    return std::nullopt;
}

void MessageListLayout::updateCheckedCount() {
    int count = 0;
    const auto& rows = listOnScreen();
    // Counts only in message mode with matching rows. In every other case 0 is reported, so the
    // parent's title bar resets.
    if (currentGroupId.value_or(0) >= 1 && rows && rowsMatchMode())
        for (std::size_t i = 0; i < rows->size(); ++i)
            count += messageAt(*rows, i)->isCheck() ? 1 : 0;
    if (auto box = parent())
        box->updateMessageTitleBar(count);
}

void MessageListLayout::clearChecks(ListRowsPtr& rows, bool checked) {
    if (!rows)
        return;
    // Sets every message to `checked` and collects only the rows that changed.
    if (currentGroupId.value_or(0) >= 1 && !rows->empty() && isMessage(rows->front())) {
        std::vector<ui::IndexPath> changed;
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const auto& message = messageAt(*rows, i);
            if (message->isCheck() != checked) {
                message->setIsCheck(checked);
                changed.push_back({0, static_cast<long>(i)});
            }
        }
        // Rows are reloaded only when this list is the one on screen, compared by the address of
        // the pointer.
        if (!changed.empty() && &rows == &listOnScreen())
            overScrollTableView->reloadRowsAtIndexPaths(changed, ui::TableViewRowAnimation::none);
    }
    updateCheckedCount();
}

void MessageListLayout::checkAll(bool checked) {
    clearChecks(dataList, checked);
}

void MessageListLayout::checkAllSearchResults(bool checked) {
    clearChecks(searchList, checked);
}

void MessageListLayout::openBox(const RP_MsgCatItem_R& box) {
    // The table is reloaded before the request, so the old box rows, which now mismatch the mode,
    // show as 0 rows while loading.
    currentGroupId = box.catId();
    currentGroupName = box.catName().value_or("");
    groupTitleBar->groupImageView->setImage(AppFunc::loadBundleImage(
        box.isUserCategory() ? "list_icon_folder1_yellow.png" : "list_icon_folder1_green.png"));
    groupTitleBar->groupNameTextView->setText(*currentGroupName);
    overScrollTableView->reloadData();
    requestMessageList();
}

void MessageListLayout::goToBoxList() {
    // Inside a box, leaving resets the id, the name and search mode and asks for the boxes again.
    // At the box list a toast shows instead.
    if (currentGroupId.value_or(0) != 0) {
        currentGroupId = 0;
        currentGroupName = std::string();
        isSearchMode = false;
        overScrollTableView->reloadData();
        requestCategoryList();
        return;
    }
    if (auto box = parent())
        box->showToast(localizedMessage("TOASTWARNINGTOPLEVEL"), ui::Color::fromRGBA(0, 0, 0, 0.8),
                       ui::Color::whiteColor(), toastSeconds);
}

void MessageListLayout::confirmDeleteChecked() {
    // The layout receives the answer through onDialogResult. The buttons are given as cancel, then
    // OK.
    CommonDialog::showDialog(parent(), std::dynamic_pointer_cast<CommonDialogDelegate>(sharedView()),
                             localizedMessage("DIALOGTITLEDELETEMESSAGE"),
                             localizedMessage("DIALOGTEXTDELETEMESSAGE"), localizedMessage("COMMON_CANCEL"),
                             localizedMessage("COMMON_OK"), 0);
}

void MessageListLayout::onDialogResult(int buttonIndex, int) {
    deleteMessages(buttonIndex);
}

void MessageListLayout::deleteMessages(int button) {
    // Only button index 1 deletes; any other index does nothing.
    if (button != 1)
        return;
    const auto& rows = listOnScreen();
    std::vector<std::int64_t> ids;
    // Collects the checked ids from the on-screen list, and only in message mode with matching
    // rows.
    if (rows && rowsMatchMode() && currentGroupId.value_or(0) >= 1)
        for (std::size_t i = 0; i < rows->size(); ++i)
            if (messageAt(*rows, i)->isCheck())
                ids.push_back(messageAt(*rows, i)->messageId());
    auto box = parent();
    if (ids.empty() || !box)
        return;
    RP_DeleteMessage_S request;
    request.setMsgCls(0);
    request.setMsgType(2);
    request.setDelType(1);
    request.setSDate(startDate);
    request.setEDate(endDate);
    // The ids are sent joined in one field, and they also travel with the answer so the same rows
    // are removed.
    request.setMsgID(AppFunc::joinedIds(ids));
    box->startLoadingView();
    send(std::string(CommandKey::deleteMessage),
         EntityHandler::forClass<RP_DeleteMessage_S>().convertToJson(request), ids);
}

void MessageListLayout::openDetail(const std::shared_ptr<RP_GetMessageListItem_R>& message) {
    auto box = parent();
    if (!message || !box)
        return;
    auto detail = std::make_shared<MessageDetailViewController>();
    // The layout becomes the detail's delegate, so the read mark comes back here through
    // didReadMessage.
    detail->delegate = std::dynamic_pointer_cast<MessageDetailVCDelegate>(sharedView());
    detail->msgItem = message;
    detail->receiverNames = message->receiverNames();
    detail->ccNames = message->ccNames();
    const bool urgent = message->messageClass() == 5;
    // Picks one of four titles from type 1 against any other type, crossed with whether the
    // message class is 5.
    const char* key =
        message->messageType() == 1
            ? (urgent ? "TEXTMESSAGELOGDETAILSENDEMERMESSAGE" : "TEXTMESSAGELOGDETAILSENDMESSAGE")
            : (urgent ? "TEXTMESSAGELOGDETAILRECEIVEEMERMESSAGE" : "TEXTMESSAGELOGDETAILRECEIVEMESSAGE");
    detail->titleBar->titleTextView->setText(localizedMessage(key));
    box->present(detail, true);
}

void MessageListLayout::markRead(std::int64_t messageId) {
    for (ListRowsPtr* list : {&searchList, &dataList}) {
        if (!*list)
            continue;
        for (const auto& row : **list)
            if (isMessage(row) && std::any_cast<const Message&>(row)->messageId() == messageId)
                std::any_cast<const Message&>(row)->setIsRead(1);
    }
    overScrollTableView->reloadData();
}

void MessageListLayout::didReadMessage(std::int64_t messageId) {
    markRead(messageId);
}

void MessageListLayout::onNewMessage(const ui::Notification& notification) {
    auto message = notification.objectAs<RP_GetMessageListItem_R>();
    const auto boxId = currentGroupId.value_or(0);
    // The notification is ignored in the box list and when the held list is empty or holds boxes.
    if (!message || boxId == 0 || !dataList || dataList->empty() || !isMessage(dataList->front()))
        return;
    // Only the all box and the fixed box of the message's class are known to hold it.
    const auto query = boxQuery(boxId);
    // Example: in fixed box 7, a new message of class 7 is added, while in a server box, which has
    // a category, it never is.
    const bool holds = boxId == allBox || (!query.catId && query.messageClass == message->messageClass());
    if (!holds)
        return;
    // A message already listed is not added twice.
    for (const auto& row : *dataList)
        if (std::any_cast<const Message&>(row)->messageId() == message->messageId())
            return;
    // The list is locked while a row is added, sorted and reloaded, then unlocked again.
    overScrollTableView->lockListView();
    dataList->push_back(message);
    sortByDate(*dataList);
    overScrollTableView->reloadData();
    updateCheckedCount();
    overScrollTableView->unlockListView();
}
