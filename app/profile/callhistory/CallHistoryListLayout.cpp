/*
 * Lists the IP-phone call history with paging, search, ticking and deletion. queryData sends the
 * first page and queryMoreData the ones after it, both built by listRequest. responseTcpData
 * routes each answer by request key into merge, which drops duplicates by callSeq, sorts newest
 * first and decides whether more pages may follow. Rows are ticked and unticked through
 * CallHistoryView::changeCheck. A confirmed dialog deletes the ticked calls, whose sequences wait
 * in deleting_ until the answer removes them from both the normal and the search list. Requests
 * and cells reach the layout through self_, which attach must set first.
 */
#include "profile/callhistory/CallHistoryListLayout.h"

#include <algorithm>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Answers.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/OpeningAlert.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"

namespace {

// Gives the call's date in seconds since 1970. A null call or an unparseable date counts as 0, so
// such rows sort last.
double secondsOf(const CallHistoryListLayout::Call& call) {
    const auto date = call ? AppFunc::parseServerDate(call->date()) : std::nullopt;
    return date ? ui::timeIntervalSince1970(*date) : 0;
}

// There is no bounds check: callers keep row below rowCount. any_cast throws if the row holds
// anything other than a Call.
CallHistoryListLayout::Call callAt(const ListRowsPtr& rows, long row) {
    return std::any_cast<CallHistoryListLayout::Call>((*rows)[static_cast<std::size_t>(row)]);
}

}  // namespace

// --- row

CallHistoryListLayout::CallHistoryView::CallHistoryView()
    : UIRelativeTableViewCell(ui::TableViewCellStyle::defaultStyle, DEF_CALLHISTORYVIEW_NAME) {
    // The picture and the tick icon share the same 40 × 40 spot on the left. The tick stays hidden
    // unless the call is ticked.
    auto pictureParams =
        ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0);
    chatImageView = std::make_shared<ProfileImageView>();
    chatImageView->setClipsToBounds(true);
    chatImageView->setContentMode(ui::ContentMode::aspectFit);
    pictureParams->baseView = chatImageView;
    auto checkParams = ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0);
    checkImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_icon_check.png"));
    checkImageView->setHidden(true);
    checkParams->baseView = checkImageView;
    userNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 25, 10, 70, 70, 0, 14);
    auto kindParams = ControlHelper::addCellParams(*this, false, false, false, false, 15, 15, 35, 70, 0, 0);
    sendRecvImageView = std::make_shared<ui::ImageView>();
    kindParams->baseView = sendRecvImageView;
    messageTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false,
                                                     ui::Color::fromRGB255(128, 128, 133), std::nullopt,
                                                     matchParentSize, 15, 35, 90, 70, 0, 11);
    messageDateTextView = ControlHelper::createCellLabel(*this, false, false, false, true, false,
                                                         ui::Color::fromRGB255(59, 89, 152), std::nullopt, 60,
                                                         25, 5, 0, 60, 0, 11);
    messageDateTextView->setTextAlignment(ui::TextAlignment::right);
    callButton =
        ControlHelper::createCellButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                        AppFunc::loadBundleImage("list_color_icon_outgoing.png"), nullptr,
                                        nullptr, nullptr, 40, 40, 10, 0, 10, 0, 14, std::nullopt);
    callButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { callPhoneNumber(); },
        ui::ControlEvent::touchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             chatImageView, checkImageView, userNameTextView, sendRecvImageView, messageTextView,
             messageDateTextView, callButton})
        addSubview(view);
    // Both taps cover the whole cell. gestureRecognizerShouldBegin splits them by position: the
    // picture toggles the tick, and the rest of the row opens the detail.
    imageTap =
        std::make_shared<ui::TapGestureRecognizer>(alive_, [this](ui::GestureRecognizer&) { changeCheck(); });
    captionTap = std::make_shared<ui::TapGestureRecognizer>(
        alive_, [this](ui::GestureRecognizer&) { openCallHistory(); });
    // This aliasing shared_ptr points at the cell but shares ownership with alive_, so the
    // recognizers do not own the cell.
    auto delegate = std::shared_ptr<ui::GestureRecognizerDelegate>(alive_, this);
    imageTap->setDelegate(delegate);
    captionTap->setDelegate(delegate);
    addGestureRecognizer(imageTap);
    addGestureRecognizer(captionTap);
}

// A tap on the picture starts only imageTap. A tap on the call button starts neither, which leaves
// it to the button. A tap anywhere else starts only captionTap. Any other recognizer is always
// allowed.
bool CallHistoryListLayout::CallHistoryView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    const bool onPicture = chatImageView->bounds().contains(recognizer.locationInView(chatImageView.get()));
    const bool onButton = callButton->bounds().contains(recognizer.locationInView(callButton.get()));
    if (&recognizer == imageTap.get())
        return onPicture;
    if (&recognizer == captionTap.get())
        return !onPicture && !onButton;
    return true;
}

void CallHistoryListLayout::CallHistoryView::setData(const Call& item) {
    __data = item;
    if (!item)
        return;
    chatImageView->setPic(std::nullopt);
    checkImageView->setHidden(!item->isCheck());
    // A ticked row gets a darker background as well as the tick icon.
    setBackgroundColor(item->isCheck() ? ui::Color::fromRGB255(238, 238, 238)
                                       : ui::Color::fromRGB255(250, 250, 250));
    userNameTextView->setText(item->userName().value_or(""));
    // callType 1, 2 and 3 pick the kind icon. Any other value shows no icon.
    const char* kind = item->callType() == 1   ? "list_sort_outgoing.png"
                       : item->callType() == 2 ? "list_sort_incoming.png"
                       : item->callType() == 3 ? "list_sort_missed.png"
                                               : nullptr;
    sendRecvImageView->setImage(kind ? AppFunc::loadBundleImage(kind) : nullptr);
    messageTextView->setText(item->phoneNumber().value_or(""));
    const auto date = AppFunc::parseServerDate(item->date());
    messageDateTextView->setText(date ? AppFunc::listTimeText(date) : std::string());
}

// The tick is flipped on the shared call object, so it lives in the list data and survives cell
// reuse. The row is reloaded only if its callSeq is found in the current list, and then the ticked
// count is recomputed.
void CallHistoryListLayout::CallHistoryView::changeCheck() {
    auto layout = parentLayout.lock();
    if (!__data || !layout)
        return;
    __data->setIsCheck(!__data->isCheck());
    if (auto path = layout->indexPathOfItem(__data))
        layout->overScrollTableView->reloadRowsAtIndexPaths({*path}, ui::TableViewRowAnimation::none);
    layout->updateCheckedCount();
}

void CallHistoryListLayout::CallHistoryView::openCallHistory() {
    // Does nothing without a layout or a call. The detail screen comes from the registered
    // factory.
    if (auto layout = parentLayout.lock(); layout && __data)
        layout->openCallHistoryDetail(__data);
}

void CallHistoryListLayout::CallHistoryView::callPhoneNumber() {
    // Tapping dial does nothing unless isDiallable accepts the number.
    if (!__data || !isDiallable(__data->phoneNumber()))
        return;
    ui::openTappedLink("tel://" + *__data->phoneNumber(), sharedView());
}

// --- list

std::function<std::shared_ptr<ui::ViewController>(const CallHistoryListLayout::Call&)>&
CallHistoryListLayout::detailScreenFactory() {
    // There is one factory for the whole program, stored as a function-local static. It stays
    // empty until CallHistoryDetailViewController::registerFactory sets it.
    static std::function<std::shared_ptr<ui::ViewController>(const Call&)> factory;
    return factory;
}

CallHistoryListLayout::CallHistoryListLayout(const ui::Rect& frame) : SearchTableViewBaseLayout(frame) {
    overScrollTableView->registerCellFactory(DEF_CALLHISTORYVIEW_NAME,
                                             [] { return std::make_shared<CallHistoryView>(); });
    overScrollTableView->overScrollDelegate = asOverScrollDelegate();
}

void CallHistoryListLayout::attach() {
    // shared_from_this only works once a shared_ptr owns the layout, so this cannot be done in the
    // constructor. Until it runs, send does nothing and cells get an empty parentLayout.
    self_ = std::dynamic_pointer_cast<CallHistoryListLayout>(shared_from_this());
}

// Examples: "+12 (34) 56-78" and "*31#" pass. "   " fails as blank, and "12a" fails on the letter.
bool CallHistoryListLayout::isDiallable(const std::optional<std::string>& number) {
    if (!number || number->find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    return number->find_first_not_of("0123456789 +-()*#") == std::string::npos;
}

bool CallHistoryListLayout::compareByDate(const Call& a, const Call& b) {
    // Sorts newest first; calls without a date count as 0 and fall to the end.
    return secondsOf(a) > secondsOf(b);
}

// The call is matched by callSeq in the list on show, always in section 0. A null item gives
// nullopt.
std::optional<ui::IndexPath> CallHistoryListLayout::indexPathOfItem(const Call& item) {
    const auto& rows = currentList();
    for (long row = 0; item && row < rowCount(rows); ++row)
        if (callAt(rows, row)->callSeq() == item->callSeq())
            return ui::IndexPath{0, row};
    return std::nullopt;
}

void CallHistoryListLayout::openCallHistoryDetail(const Call& item) {
    // Nothing opens when the parent screen is gone or no factory is registered.
    auto parent = parentVC.lock();
    auto& factory = detailScreenFactory();
    if (!parent || !factory)
        return;
    if (auto detail = factory(item))
        parent->present(detail, true);
}

std::shared_ptr<ui::TableViewCell> CallHistoryListLayout::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<CallHistoryView>(DEF_CALLHISTORYVIEW_NAME, indexPath);
    cell->parentLayout = self_;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // Cells read searchList in search mode and dataList otherwise.
    const auto& rows = isSearchMode ? searchList : dataList;
    if (indexPath.row < rowCount(rows))
        cell->setData(callAt(rows, indexPath.row));
    return cell;
}

// The call type and read mode are fixed. The request carries the date range, the offset
// currentCount and countPerPage. Search mode sends search type 1 with the keyword, otherwise
// search type 0.
RP_GetCallList_S CallHistoryListLayout::listRequest(long currentCount) const {
    RP_GetCallList_S body;
    body.setCallType(4);
    body.setReadMode(3);
    body.setSDate(startDate);
    body.setEDate(endDate);
    body.setCurrentCount(static_cast<std::int32_t>(currentCount));
    body.setRequestCount(countPerPage);
    if (isSearchMode) {
        body.setSearchType(1);
        body.setFilter(searchKeyword);
    } else {
        body.setSearchType(0);
    }
    return body;
}

// The request key equals the command key, and that is how responseTcpData routes the answer.
// Nothing is sent before attach.
void CallHistoryListLayout::send(std::string_view key, const std::optional<std::string>& body) {
    auto me = self_.lock();
    if (!me)
        return;
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(me),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void CallHistoryListLayout::queryData() {
    // The first page is sent only after isChanged has been set. Clearing it stops repeat calls
    // from sending again.
    if (isChanged == false)
        return;
    isChanged = false;
    if (auto parent = parentVC.lock())
        parent->startLoadingView();
    send(CommandKey::callHistoryList,
         EntityHandler::forClass<RP_GetCallList_S>().convertToJson(listRequest(0)));
}

bool CallHistoryListLayout::queryMoreData(long currentCount) {
    // A search without a keyword asks nothing; the base then unlocks the table.
    if (isSearchMode && ui::Text::trimWhitespaceAndNewlines(searchKeyword).empty())
        return false;
    // Returning true tells the caller a page was requested.
    send(CommandKey::callHistoryListMore,
         EntityHandler::forClass<RP_GetCallList_S>().convertToJson(listRequest(currentCount)));
    return true;
}

void CallHistoryListLayout::updateCheckedCount() {
    // Counts only the ticked calls in the list for the current mode.
    checkedCount = static_cast<long>(checkedCalls().size());
}

std::vector<CallHistoryListLayout::Call> CallHistoryListLayout::checkedCalls() const {
    std::vector<Call> checked;
    const auto& rows = isSearchMode ? searchList : dataList;
    for (long row = 0; row < rowCount(rows); ++row)
        if (auto call = callAt(rows, row); call->isCheck())
            checked.push_back(call);
    return checked;
}

void CallHistoryListLayout::onDialogResult(int buttonIndex, int) {
    // Only button index 1 goes on to delete. With nothing ticked, no request is sent.
    if (buttonIndex != 1)
        return;
    const auto checked = checkedCalls();
    if (checked.empty())
        return;
    // deleting_ records exactly which sequences this request sends, for use when the answer comes.
    deleting_.clear();
    std::string seqs;
    for (const auto& call : checked) {
        deleting_.push_back(call->callSeq());
        seqs += std::to_string(call->callSeq()) + ",";
    }
    // checked is not empty here, so there is a trailing comma to drop. For example, 12 and 40 give
    // "12,40".
    seqs.pop_back();
    RP_DeleteCall_S body;
    body.setCallType(4);
    body.setDelType(1);
    body.setSDate(startDate);
    body.setEDate(endDate);
    body.setCallSeq(seqs);
    if (auto parent = parentVC.lock())
        parent->startLoadingView();
    send(CommandKey::deleteCallHistory, EntityHandler::forClass<RP_DeleteCall_S>().convertToJson(body));
}

void CallHistoryListLayout::finishPaging() {
    // Runs after every list answer, good or failed, so the table is unlocked and the spinner stops
    // either way.
    overScrollTableView->unlockListView();
    if (refreshControl)
        refreshControl->endRefreshing();
}

void CallHistoryListLayout::merge(ListRowsPtr& list, const std::vector<Call>& received,
                                  const std::string& requestKey, bool search) {
    // A first-page answer, or a missing list, starts from an empty list. A later page appends, and
    // previous keeps the old count for the check at the end.
    const bool firstPage = requestKey == CommandKey::callHistoryList;
    long previous = 0;
    if (firstPage || !list)
        list = std::make_shared<ListRows>();
    else
        previous = rowCount(list);
    // Known sequences in a set and each date parsed once: a page merged into a long history
    // compared and parsed every pair before.
    std::set<std::decay_t<decltype(std::declval<const Call&>()->callSeq())>> known;
    for (const auto& row : *list)
        known.insert(std::any_cast<const Call&>(row)->callSeq());
    // Inserting into known also drops duplicates inside the received batch itself. Null calls are
    // skipped.
    for (const auto& call : received)
        if (call && known.insert(call->callSeq()).second)
            list->push_back(call);
    // Each row is paired with its seconds, sorted newest first and written back in place. The sort
    // is stable, so rows with equal dates keep their order. For example, dates of 10:00, 12:00 and
    // none come out as 12:00, 10:00, none.
    std::vector<std::pair<double, std::any>> dated;
    dated.reserve(list->size());
    for (auto& row : *list)
        dated.emplace_back(secondsOf(std::any_cast<const Call&>(row)), std::move(row));
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < dated.size(); ++i)
        (*list)[i] = std::move(dated[i].second);
    // An empty first page still reloads, to clear old rows from the table. In search mode a
    // warning toast is also posted to the main loop, and it shows only if the screen still exists.
    if (firstPage && list->empty()) {
        overScrollTableView->reloadData();
        if (search) {
            std::weak_ptr<BaseViewController> weak = parentVC;
            ui::RunLoop::main().async([weak] {
                if (auto parent = weak.lock())
                    parent->showToast(localizedMessage("TOASTWARNINGSEARCH"), ui::Color::fromWhite(0, 0.8),
                                      ui::Color::whiteColor(), toastSeconds);
            });
        }
    }
    // More pages stay possible only if rows were added. A later page made only of duplicates adds
    // nothing, which sets moreDataPossible to false and stops paging.
    if (rowCount(list) != previous) {
        overScrollTableView->reloadData();
        moreDataPossible = true;
    } else {
        moreDataPossible = false;
    }
    finishPaging();
}

void CallHistoryListLayout::mergeDataList(const std::vector<Call>& received, const std::string& requestKey) {
    merge(dataList, received, requestKey, false);
}

void CallHistoryListLayout::mergeSearchList(const std::vector<Call>& received,
                                            const std::string& requestKey) {
    merge(searchList, received, requestKey, true);
}

void CallHistoryListLayout::responseTcpData(std::int32_t status, std::int32_t,
                                            const std::optional<std::string>& responseCode,
                                            const std::optional<std::string>& data, bool,
                                            const std::optional<std::string>&, const RequestKey& requestKey) {
    auto parent = parentVC.lock();
    // A call counts as ok only with status 0, the "svok" response code and some data.
    const bool ok = status == 0 && responseCode == "svok" && data;
    auto fail = [&] {
        if (parent)
            parent->showDialog(BaseViewController::errorMessageKey(status), nullptr, 0);
    };
    // Whether this answers a first page or a later one decides the key that merge uses to replace
    // or append.
    const bool first = isRequestKey(requestKey, CommandKey::callHistoryList);
    if (first || isRequestKey(requestKey, CommandKey::callHistoryListMore)) {
        auto answer =
            ok ? EntityHandler::forClass<RP_GetCallList_R>().convert<RP_GetCallList_R>(*data) : nullptr;
        // A failed page shows the error dialog and leaves the lists untouched. finishPaging still
        // unlocks the table.
        if (!answer) {
            fail();
            finishPaging();
        } else {
            const auto calls = answer->calls().value_or(entity::ModelList<RP_GetCallListItem_R>{});
            const std::vector<Call> received(calls.begin(), calls.end());
            const std::string key(first ? CommandKey::callHistoryList : CommandKey::callHistoryListMore);
            // The answer goes into the list for the mode at the time it arrives.
            if (isSearchMode)
                mergeSearchList(received, key);
            else
                mergeDataList(received, key);
        }
    } else if (isRequestKey(requestKey, CommandKey::deleteCallHistory)) {
        // The sequences are taken out and deleting_ is cleared, so the next delete starts fresh.
        const auto gone = std::move(deleting_);
        deleting_.clear();
        if (!ok) {
            fail();
        } else {
            // Exactly the calls sent go, from both lists: a tick made meanwhile stays.
            for (ListRowsPtr* list : {&dataList, &searchList}) {
                if (!*list)
                    continue;
                // Table rows are deleted with animation calls only for the list on show. The other
                // list is rebuilt without touching the table.
                const bool shown = list == &currentList();
                std::vector<ui::IndexPath> rows;
                ListRows kept;
                // Index paths are taken from the old order, which is the order the table still
                // shows.
                for (long row = 0; row < rowCount(*list); ++row) {
                    auto call = callAt(*list, row);
                    if (std::find(gone.begin(), gone.end(), call->callSeq()) != gone.end())
                        rows.push_back({0, row});
                    else
                        kept.push_back(call);
                }
                **list = std::move(kept);
                if (shown && !rows.empty())
                    overScrollTableView->deleteRowsAtIndexPaths(rows, ui::TableViewRowAnimation::none);
            }
            updateCheckedCount();
        }
    }
    // The loading view stops for every answer, including ones with an unknown key.
    if (parent)
        parent->stopLoadingView();
}
