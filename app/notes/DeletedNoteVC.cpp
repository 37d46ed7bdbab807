/*
 * Runs the deleted-notes screen. It builds the shared note list views without a type filter but
 * with back and restore buttons, and pages the message list, using the number of rows already held
 * as the offset. Both list answers and restore answers come back through one handler. That handler
 * matches them by command key and drops list answers from an older search generation. Ticked rows
 * are kept as message-id strings, joined with commas when restoring. On a successful restore the
 * main screen is told to reload and the search starts again. Writing a note and opening the menu
 * are passed on to the box list screen.
 */
#include "notes/DeletedNoteVC.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/BaseMainVC.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/DefaultNoteVC.h"
#include "notes/DeletedNoteTableViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/popup/LoadingView.h"

// The tab observer is registered with this object as its key, so it must be removed here before
// the centre can call it again.
DeletedNoteVC::~DeletedNoteVC() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

// Works only once the controller is owned by a shared_ptr; every closure and delegate below
// depends on it.
std::shared_ptr<DeletedNoteVC> DeletedNoteVC::self() {
    return std::static_pointer_cast<DeletedNoteVC>(shared_from_this());
}

void DeletedNoteVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    views.build(*view(), {.typeFilter = false, .backButton = true, .restoreButton = true});
    views.titleL->setText(localizedMessage("TEXTMESSAGEREMOVEBOX"));
    // The views belong to this controller, so their closures capture a weak pointer; a strong one
    // would keep the controller alive through its own views.
    std::weak_ptr<DeletedNoteVC> weak = self();
    views.mainView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto s = weak.lock())
                s->closeSubMenu();
        }));
    views.keywordTF->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    // Wraps a call on the controller so that each control action first locks the weak pointer and
    // does nothing once the screen is gone.
    auto on = [weak](auto action) {
        return [weak, action](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                action(*s, sender);
        };
    };
    views.keywordTF->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.textFieldDidChange(); }),
                               ui::ControlEvent::editingChanged);
    views.keywordTF->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.textFieldTouchDown(); }),
                               ui::ControlEvent::touchDown);
    views.keywordRemoveBtn->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.removeKeyword(); }),
                                      ui::ControlEvent::touchUpInside);
    views.initSearchView->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.onClickInitSearch(); }),
                                    ui::ControlEvent::touchUpInside);
    views.dateBtn->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.showFilterView(); }),
                             ui::ControlEvent::touchUpInside);
    views.restoreBtn->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.recoverMessages(); }),
                                ui::ControlEvent::touchUpInside);
    views.backBtn->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.goBackToDefaultNote(); }),
                             ui::ControlEvent::touchUpInside);
    views.menuBtn->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.toOpenMenu(); }),
                             ui::ControlEvent::touchUpInside);
    views.writeBtn->addAction(on([](DeletedNoteVC& s, ui::Control&) { s.toSendNote(); }),
                              ui::ControlEvent::touchUpInside);
    auto& tv = *views.tv;
    tv.setTableFooterView(std::make_shared<ui::View>());
    tv.setContentOffset({0, 0}, true);
    tv.setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    tv.setSeparatorInset({});
    // Registering the class lets the table create DeletedNoteTableViewCell rows for this
    // identifier.
    tv.registerClass<DeletedNoteTableViewCell>(DeletedNoteTableViewCell::identifier);
    tv.setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tv.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    // Built once here and rebuilt each time the filter opens, so the marked button follows
    // selectedDate.
    makeDateFilterButtons();
    updateKeywordView();
}

void DeletedNoteVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    views.layout(view()->bounds());
}

void DeletedNoteVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // The flag keeps repeated appearances from adding a second tab observer.
    if (!observingTabs_) {
        observingTabs_ = true;
        std::weak_ptr<DeletedNoteVC> weak = self();
        ui::NotificationCenter::defaultCenter().addObserver(this, "BaseMainVC.selectTab",
                                                            [weak](const ui::Notification& n) {
                                                                if (auto s = weak.lock())
                                                                    s->onSelectTab(n);
                                                            });
    }
    // The rows are not cleared first, so the offset sent is the current row count: 0 on the first
    // appearance, or the number already held later on.
    if (AppDelegate::isSignedInAndActive()) {
        showLoading();
        requestMessageList();
    }
}

// Bumping the generation makes any list answer already in flight stale. The table is reloaded
// empty before the first page is asked for at offset 0.
void DeletedNoteVC::freshSearch() {
    data.clear();
    ++searchGeneration_;
    views.tv->reloadData();
    showLoading();
    requestMessageList();
}

void DeletedNoteVC::onSelectTab(const ui::Notification& notification) {
    auto tab = notification.objectAs<BaseMainVC::Tab>();
    // Scrolling to row 0 is attempted only when a row exists, and only when the notes tab is the
    // one reselected.
    if (tab && *tab == BaseMainVC::Tab::note && !data.empty())
        views.tv->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::top, false);
}

bool DeletedNoteVC::textFieldShouldReturn(ui::TextField& textField) {
    // Only the keyword field starts a search on return; any other field just returns true.
    if (&textField == views.keywordTF.get()) {
        view()->endEditing(true);
        NoteListViews::hideFilter(*views.dateFilterV);
        freshSearch();
    }
    return true;
}

void DeletedNoteVC::makeDateFilterButtons() {
    std::weak_ptr<DeletedNoteVC> weak = self();
    NoteListSupport::makeFilterButtons(*views.dateFilterStackV, NoteListSupport::dateFilterData(),
                                       selectedDate, weak, [weak](ui::Control& sender, const ui::Event*) {
                                           if (auto s = weak.lock())
                                               s->selectedDateFilter(sender.tag());
                                       });
}

void DeletedNoteVC::updateKeywordView() {
    NoteListSupport::updateKeywordView(*views.keywordV, *views.keywordTF, *views.keywordRemoveBtn);
}

// Puts back the defaults (period index 2, empty keyword) and searches again from the first page.
void DeletedNoteVC::onClickInitSearch() {
    selectedDate = 2;
    views.selectedDateL->setText(NoteListSupport::dateFilterData()[2]);
    NoteListViews::hideFilter(*views.dateFilterV);
    views.keywordTF->setText("");
    updateKeywordView();
    freshSearch();
}

void DeletedNoteVC::selectedDateFilter(int tag) {
    const auto& texts = NoteListSupport::dateFilterData();
    // Tags outside the period list are ignored, leaving the filter open and the period unchanged.
    if (tag < 0 || tag >= static_cast<int>(texts.size()))
        return;
    selectedDate = tag;
    views.selectedDateL->setText(texts[static_cast<std::size_t>(tag)]);
    NoteListViews::hideFilter(*views.dateFilterV);
    freshSearch();
}

void DeletedNoteVC::requestMessageList() {
    view()->endEditing(true);
    // The offset is data.size(): with 20 rows held, the next request asks for rows from 20 on.
    const auto body = NoteListSupport::listBody(NoteListSupport::allBoxes, std::nullopt, 3, selectedDate,
                                                data.size(), views.keywordTF->text(), 2, 1);
    std::weak_ptr<DeletedNoteVC> weak = self();
    // The generation at send time travels with the request, so onAnswer can tell whether a newer
    // search has started since.
    const auto generation = searchGeneration_;
    NoteListSupport::send(
        std::make_shared<NoteAnswer>([weak, generation](std::int32_t status, const auto& code,
                                                        const auto& answer, const std::string& key) {
            if (auto s = weak.lock())
                s->onAnswer(generation, status, code, answer, key);
        }),
        CommandKey::messageList, body);
}

void DeletedNoteVC::onAnswer(std::uint64_t generation, std::int32_t status,
                             const std::optional<std::string>& code, const std::optional<std::string>& answer,
                             const std::string& key) {
    // The spinner is hidden before any filtering, so even a dropped or failed answer clears it.
    hideLoading();
    if (key != CommandKey::messageList && key != CommandKey::recoverMessage)
        return;
    // Only list answers are checked against the generation. If the keyword changes while a page is
    // in flight, the generation moves from 3 to 4 and the answer tagged 3 is ignored.
    if (key == CommandKey::messageList && generation != searchGeneration_)
        return;
    if (!NoteListSupport::isAccepted(status, code)) {
        NoteListSupport::showError(self(), std::static_pointer_cast<CommonDialogDelegate>(self()), status);
        return;
    }
    if (key == CommandKey::messageList) {
        // If there is no body or it fails to decode, nothing is merged, and the paging flags keep
        // their values.
        auto list = answer
                        ? EntityHandler::forClass<RP_GetMessageList_R>().convert<RP_GetMessageList_R>(*answer)
                        : nullptr;
        if (list)
            mergeMessages(list->messages().value_or(NoteItems{}), key);
        return;
    }
    // From here on the answer is a successful restore: the main screen is told to reload, the
    // ticks are forgotten and the list is fetched again from the start.
    ui::NotificationCenter::defaultCenter().post("RELOAD_MAIN");
    selectedMsgIds.clear();
    freshSearch();
}

void DeletedNoteVC::mergeMessages(const NoteItems& page, const std::string& key) {
    // Merges the page into data and returns how many rows were added.
    const auto added = NoteListSupport::mergeMessages(data, page);
    if (key == CommandKey::messageList && data.empty()) {
        std::weak_ptr<DeletedNoteVC> weak = self();
        // The toast is posted to the main run loop, so it shows after this answer has been
        // handled, and only while the screen still exists.
        ui::RunLoop::main().async([weak] {
            if (auto s = weak.lock())
                s->showSearchEmptyToast();
        });
        views.tv->reloadData();
    }
    // A page that adds nothing stops scroll paging. The flag stays false until a later answer adds
    // rows.
    if (added == 0) {
        moreDataPossible = false;
    } else {
        views.tv->reloadData();
        moreDataPossible = true;
    }
    isPaging = false;
}

void DeletedNoteVC::showSearchEmptyToast() {
    NoteListSupport::showSearchEmptyToast(views.keywordTF->text());
}

// Toggles the tick on the row at this index and keeps selectedMsgIds in step with it. An index
// outside data is ignored.
void DeletedNoteVC::setSearchMemberChecked(int tag) {
    ui::log("setSearchMemberChecked ::::: " + std::to_string(tag));
    if (tag < 0 || tag >= static_cast<int>(data.size()))
        return;
    auto& item = data[static_cast<std::size_t>(tag)];
    ui::log(std::string("before temp.ischeck ::::: ") + (item->isCheck() ? "true" : "false"));
    item->setIsCheck(!item->isCheck());
    ui::log(std::string("after temp.ischeck ::::: ") + (item->isCheck() ? "true" : "false"));
    // Ids are kept as decimal strings because the restore request sends them joined as one string.
    const auto id = std::to_string(item->messageId());
    if (item->isCheck()) {
        selectedMsgIds.push_back(id);
    } else if (auto it = std::find(selectedMsgIds.begin(), selectedMsgIds.end(), id);
               it != selectedMsgIds.end()) {
        selectedMsgIds.erase(it);
    }
    views.tv->reloadData();
}

void DeletedNoteVC::recoverMessages() {
    // Nothing ticked: there is nothing to restore and nothing to ask.
    if (selectedMsgIds.empty())
        return;
    RP_RecoverMessage_S request;
    // The restore request covers the period from the start of the selected range through today.
    request.setSDate(NoteListSupport::periodStart(selectedDate));
    request.setEDate(AppFunc::todayDateString());
    std::string ids;
    for (const auto& id : selectedMsgIds)
        ids += (ids.empty() ? "" : ",") + id;
    request.setMsgID(ids);
    std::weak_ptr<DeletedNoteVC> weak = self();
    // Captured as for list requests, but onAnswer does not compare it for restore answers.
    const auto generation = searchGeneration_;
    showLoading();
    NoteListSupport::send(
        std::make_shared<NoteAnswer>([weak, generation](std::int32_t status, const auto& code,
                                                        const auto& answer, const std::string& key) {
            if (auto s = weak.lock())
                s->onAnswer(generation, status, code, answer, key);
        }),
        CommandKey::recoverMessage, EntityHandler::forClass<RP_RecoverMessage_S>().convertToJson(request));
}

void DeletedNoteVC::textFieldDidChange() {
    updateKeywordView();
}

void DeletedNoteVC::textFieldTouchDown() {
    closeSubMenu();
}

void DeletedNoteVC::closeSubMenu() {
    view()->endEditing(true);
    NoteListViews::hideFilter(*views.dateFilterV);
}

void DeletedNoteVC::removeKeyword() {
    views.keywordTF->setText("");
    updateKeywordView();
    freshSearch();
}

void DeletedNoteVC::showFilterView() {
    // The buttons are rebuilt before showing, so the mark matches the current selectedDate.
    makeDateFilterButtons();
    NoteListViews::showFilter(views.dateFilterV, [weak = std::weak_ptr<DeletedNoteVC>(self())] {
        if (auto s = weak.lock())
            s->closeSubMenu();
    });
}

void DeletedNoteVC::goBackToDefaultNote() {
    NoteListSupport::postChangeTab(0);
}

void DeletedNoteVC::toSendNote() {
    // Forwarded to the box list whose view loaded last. If there is none, nothing happens.
    if (auto box = DefaultNoteVC::current())
        box->toSendNote();
}

void DeletedNoteVC::toOpenMenu() {
    if (auto box = DefaultNoteVC::current())
        box->toOpenMenu();
}

long DeletedNoteVC::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(data.size());
}

std::shared_ptr<ui::TableViewCell> DeletedNoteVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<DeletedNoteTableViewCell>(DeletedNoteTableViewCell::identifier,
                                                                        indexPath);
    // Rows beyond data are returned unfilled rather than read out of range.
    if (!cell || indexPath.row >= static_cast<long>(data.size()))
        return cell;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    const auto& item = data[static_cast<std::size_t>(indexPath.row)];
    ui::log("item.messageType :: " + std::to_string(item->messageType()));
    // A message type of 1 shows the receivers' names. Any other type shows the sender, and only
    // then can a row be drawn as unread.
    const bool sent = item->messageType() == 1;
    const bool unread = !sent && item->isRead() == 0;
    cell->messageTypeIV->setImage(NoteListSupport::image(sent ? "send" : "receive"));
    cell->nameL->setText(sent ? item->receiverNames().value_or("") : item->senderName().value_or(""));
    // Every font is set on every row, so a reused row never keeps the last note's weight.
    const auto weight = unread ? ui::FontWeight::semibold : ui::FontWeight::regular;
    cell->nameL->setFont(ui::Font::systemFont(18, weight));
    cell->messageL->setFont(unread ? ui::Font::systemFont(18, weight) : ui::Font::systemFont(14));
    cell->createdL->setFont(ui::Font::systemFont(12, weight));
    // fromHex is dereferenced directly, so these literals must parse.
    const auto colour = *ui::Color::fromHex(unread ? "000000" : "A8A8A8");
    for (const auto& label : {cell->nameL, cell->messageL, cell->createdL})
        label->setTextColor(colour);
    // A row shows the file icon only when its file list is present and non-empty.
    cell->fileIV->setHidden(!item->files() || item->files()->empty());
    cell->messageL->setText(item->title().value_or(""));
    cell->createdL->setText(NoteListSupport::rowDateText(*item));
    const auto id = std::to_string(item->messageId());
    // Re-ticks a row whose id is still in selectedMsgIds, so ticks made before a reload show again
    // on the fetched rows. This only sets the tick and never clears it.
    if (std::find(selectedMsgIds.begin(), selectedMsgIds.end(), id) != selectedMsgIds.end())
        item->setIsCheck(true);
    cell->checkBoxBtn->setSelected(item->isCheck());
    // The row index becomes the tag, so setSearchMemberChecked finds the item by position in data.
    cell->checkBoxBtn->setTag(static_cast<int>(indexPath.row));
    std::weak_ptr<DeletedNoteVC> weak = self();
    // A reused cell would otherwise keep the previous row's action and toggle twice.
    cell->checkBoxBtn->removeTarget(nullptr);
    cell->checkBoxBtn->addAction(
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                s->setSearchMemberChecked(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    // The layout reads fileIV's hidden state, so it must run again after that changes.
    cell->setNeedsLayout();
    return cell;
}

double DeletedNoteVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return DeletedNoteTableViewCell::rowHeight;
}

void DeletedNoteVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // With a content height of 1520 and a view height of 600, bottom is 920, and an offset of 921
    // asks for the next page.
    const double bottom = scrollView.contentSize().height - scrollView.bounds().height();
    if (scrollView.contentOffset().y > bottom && moreDataPossible && !isPaging) {
        isPaging = true;
        showLoading();
        requestMessageList();
        // requestMessageList only sends, so the flag is cleared as soon as the send returns. The
        // answer clears it again in mergeMessages.
        isPaging = false;
    }
}
