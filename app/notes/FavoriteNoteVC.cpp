/*
 * Runs the favourites list page. requestMessageList sends one list request built from the type,
 * date and keyword filters, using the current row count as its offset. Each answer is tagged with
 * the search generation current at send time, and onListAnswer merges only answers whose tag still
 * matches. freshSearch clears the rows and bumps the generation, so every filter change, keyword
 * submit or reset starts again from an empty list. Scrolling past the bottom asks for the next
 * page while more data is possible. A star tap sends an unfavourite request, and its accepted
 * answer removes that note's row by id. viewDidLoad must run first, because every other method
 * uses the controls that views.build creates.
 */
#include "notes/FavoriteNoteVC.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/BaseMainVC.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/DefaultNoteVC.h"
#include "notes/NoteTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/popup/LoadingView.h"

// The tab observer added in viewWillAppear is registered under this object, so it is removed here.
FavoriteNoteVC::~FavoriteNoteVC() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<FavoriteNoteVC> FavoriteNoteVC::self() {
    return std::static_pointer_cast<FavoriteNoteVC>(shared_from_this());
}

// views.build creates every control the later steps wire up. The type filter and back button are
// requested and the restore button is not.
void FavoriteNoteVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    views.build(*view(), {.typeFilter = true, .backButton = true, .restoreButton = false});
    views.titleL->setText(localizedMessage("TEXTMESSAGEFAVBOX"));
    std::weak_ptr<FavoriteNoteVC> weak = self();
    // A tap anywhere on the main area closes the keyboard and both filter panels.
    views.mainView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto s = weak.lock())
                s->closeSubMenu();
        }));
    views.keywordTF->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    // Wraps an action so the control's closure holds only a weak reference to the page; a tap
    // after the page is gone does nothing.
    auto on = [weak](auto action) {
        return [weak, action](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                action(*s, sender);
        };
    };
    views.keywordTF->addAction(on([](FavoriteNoteVC& s, ui::Control&) { s.textFieldDidChange(); }),
                               ui::ControlEvent::editingChanged);
    views.keywordTF->addAction(on([](FavoriteNoteVC& s, ui::Control&) { s.textFieldTouchDown(); }),
                               ui::ControlEvent::touchDown);
    views.keywordRemoveBtn->addAction(on([](FavoriteNoteVC& s, ui::Control&) { s.removeKeyword(); }),
                                      ui::ControlEvent::touchUpInside);
    views.initSearchView->addAction(on([](FavoriteNoteVC& s, ui::Control&) { s.onClickInitSearch(); }),
                                    ui::ControlEvent::touchUpInside);
    // Both filter buttons share one handler, and the button's tag chooses the panel.
    // showFilterView acts only on tag 1 (type) and tag 2 (date).
    for (const auto& button : {views.typeBtn, views.dateBtn})
        button->addAction(on([](FavoriteNoteVC& s, ui::Control& b) { s.showFilterView(b.tag()); }),
                          ui::ControlEvent::touchUpInside);
    views.backBtn->addAction(on([](FavoriteNoteVC& s, ui::Control&) { s.goBackToDefaultNote(); }),
                             ui::ControlEvent::touchUpInside);
    views.menuBtn->addAction(on([](FavoriteNoteVC& s, ui::Control&) { s.toOpenMenu(); }),
                             ui::ControlEvent::touchUpInside);
    views.writeBtn->addAction(on([](FavoriteNoteVC& s, ui::Control&) { s.toSendNote(); }),
                              ui::ControlEvent::touchUpInside);
    auto& tv = *views.tv;
    tv.setTableFooterView(std::make_shared<ui::View>());
    tv.setContentOffset({0, 0}, true);
    tv.setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    tv.setSeparatorInset({});
    tv.registerClass<NoteTableViewCell>(NoteTableViewCell::identifier);
    tv.setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tv.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    // The filter buttons are first built with the current selections marked, and the keyword row
    // is drawn for the field's current text.
    makeTypeFilterButtons();
    makeDateFilterButtons();
    updateKeywordView();
}

void FavoriteNoteVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    views.layout(view()->bounds());
}

// Each appearance closes the keyboard and hides both panels, then reloads the list only while a
// signed-in, active session exists.
void FavoriteNoteVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    view()->endEditing(true);
    NoteListViews::hideFilter(*views.dateFilterV);
    NoteListViews::hideFilter(*views.typeFilterV);
    // The flag keeps a single tab observer across repeated appearances; only the destructor
    // removes it.
    if (!observingTabs_) {
        observingTabs_ = true;
        std::weak_ptr<FavoriteNoteVC> weak = self();
        ui::NotificationCenter::defaultCenter().addObserver(this, "BaseMainVC.selectTab",
                                                            [weak](const ui::Notification& n) {
                                                                if (auto s = weak.lock())
                                                                    s->onSelectTab(n);
                                                            });
    }
    // This request carries the current generation. The freshSearch in viewDidAppear then bumps the
    // generation, so this answer is dropped when it arrives.
    if (AppDelegate::isSignedInAndActive()) {
        showLoading();
        requestMessageList();
    }
}

// Every appearance restarts the list from empty with the filters as they stand.
void FavoriteNoteVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    freshSearch();
}

// The order matters. Clearing first makes requestMessageList send offset 0, and the bump makes any
// answer still on its way count as stale. The reload shows the empty table while the loader runs.
void FavoriteNoteVC::freshSearch() {
    data.clear();
    ++searchGeneration_;
    views.tv->reloadData();
    showLoading();
    requestMessageList();
}

// Reselecting the notes tab scrolls to the top. This happens only when a row exists, because row 0
// is absent on an empty list.
void FavoriteNoteVC::onSelectTab(const ui::Notification& notification) {
    auto tab = notification.objectAs<BaseMainVC::Tab>();
    if (tab && *tab == BaseMainVC::Tab::note && !data.empty())
        views.tv->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::top, false);
}

// Only the keyword field starts a search; return is always allowed.
bool FavoriteNoteVC::textFieldShouldReturn(ui::TextField& textField) {
    if (&textField == views.keywordTF.get()) {
        closeSubMenu();
        freshSearch();
    }
    return true;
}

void FavoriteNoteVC::textFieldTouchDown() {
    closeSubMenu();
}

void FavoriteNoteVC::textFieldDidChange() {
    updateKeywordView();
}

void FavoriteNoteVC::closeSubMenu() {
    view()->endEditing(true);
    NoteListViews::hideFilter(*views.typeFilterV);
    NoteListViews::hideFilter(*views.dateFilterV);
}

void FavoriteNoteVC::updateKeywordView() {
    NoteListSupport::updateKeywordView(*views.keywordV, *views.keywordTF, *views.keywordRemoveBtn);
}

// Resets the filters to the defaults the fields start with (type index 0, date index 2, empty
// keyword), then restarts the search.
void FavoriteNoteVC::onClickInitSearch() {
    selectedType = 0;
    views.selectedTypeL->setText(NoteListSupport::typeFilterData()[0]);
    NoteListViews::hideFilter(*views.typeFilterV);
    selectedDate = 2;
    views.selectedDateL->setText(NoteListSupport::dateFilterData()[2]);
    NoteListViews::hideFilter(*views.dateFilterV);
    views.keywordTF->setText("");
    updateKeywordView();
    freshSearch();
}

// The offset is data.size(), so the next page starts after the rows already shown. For example,
// after two pages of twenty the request asks from 40. The type index is mapped through
// messageTypeFor before it is sent.
void FavoriteNoteVC::requestMessageList() {
    view()->endEditing(true);
    const auto body = NoteListSupport::listBody(NoteListSupport::allBoxes, std::nullopt,
                                                NoteListSupport::messageTypeFor(selectedType), selectedDate,
                                                data.size(), views.keywordTF->text(), 1, 0);
    std::weak_ptr<FavoriteNoteVC> weak = self();
    // The generation is taken at send time, so an answer can later be compared against any
    // freshSearch made in between.
    const auto generation = searchGeneration_;
    NoteListSupport::send(
        std::make_shared<NoteAnswer>([weak, generation](std::int32_t status, const auto& code,
                                                        const auto& answer, const std::string& key) {
            if (auto s = weak.lock())
                s->onListAnswer(generation, status, code, answer, key);
        }),
        CommandKey::messageList, body);
    isPaging = false;
}

// The loader is hidden even for stale answers, so the indicator shown for each request always
// comes down.
void FavoriteNoteVC::onListAnswer(std::uint64_t generation, std::int32_t status,
                                  const std::optional<std::string>& code,
                                  const std::optional<std::string>& answer, const std::string& key) {
    hideLoading();
    if (generation != searchGeneration_)
        return;
    // A rejected status shows the error dialog and leaves the rows as they are.
    if (!NoteListSupport::isAccepted(status, code)) {
        NoteListSupport::showError(self(), std::static_pointer_cast<CommonDialogDelegate>(self()), status);
        return;
    }
    // An answer with no data, or data that fails to parse, changes nothing. A parsed list without
    // messages merges as an empty page.
    auto list = answer ? EntityHandler::forClass<RP_GetMessageList_R>().convert<RP_GetMessageList_R>(*answer)
                       : nullptr;
    if (list)
        mergeMessages(list->messages().value_or(NoteItems{}), key);
}

// The merge helper returns how many notes it added. Zero stops paging until a later page adds
// notes again.
void FavoriteNoteVC::mergeMessages(const NoteItems& page, const std::string& key) {
    const auto added = NoteListSupport::mergeMessages(data, page);
    // A first-page answer that leaves the list empty still reloads the table, so earlier rows do
    // not linger on screen.
    if (key == CommandKey::messageList && data.empty())
        views.tv->reloadData();
    if (added == 0) {
        moreDataPossible = false;
    } else {
        views.tv->reloadData();
        moreDataPossible = true;
    }
}

// Rebuilds the panel's buttons with the current type marked. showFilterView calls it each time a
// panel opens, so the mark stays current.
void FavoriteNoteVC::makeTypeFilterButtons() {
    std::weak_ptr<FavoriteNoteVC> weak = self();
    NoteListSupport::makeFilterButtons(*views.typeFilterStackV, NoteListSupport::typeFilterData(),
                                       selectedType, weak, [weak](ui::Control& sender, const ui::Event*) {
                                           if (auto s = weak.lock())
                                               s->selectedTypeFilter(sender.tag());
                                       });
}

void FavoriteNoteVC::makeDateFilterButtons() {
    std::weak_ptr<FavoriteNoteVC> weak = self();
    NoteListSupport::makeFilterButtons(*views.dateFilterStackV, NoteListSupport::dateFilterData(),
                                       selectedDate, weak, [weak](ui::Control& sender, const ui::Event*) {
                                           if (auto s = weak.lock())
                                               s->selectedDateFilter(sender.tag());
                                       });
}

// A tag outside the filter texts is ignored. A valid tag updates the label, closes the panel and
// restarts the search.
void FavoriteNoteVC::selectedTypeFilter(int tag) {
    const auto& texts = NoteListSupport::typeFilterData();
    if (tag < 0 || tag >= static_cast<int>(texts.size()))
        return;
    selectedType = tag;
    views.selectedTypeL->setText(texts[static_cast<std::size_t>(tag)]);
    NoteListViews::hideFilter(*views.typeFilterV);
    freshSearch();
}

void FavoriteNoteVC::selectedDateFilter(int tag) {
    const auto& texts = NoteListSupport::dateFilterData();
    if (tag < 0 || tag >= static_cast<int>(texts.size()))
        return;
    selectedDate = tag;
    views.selectedDateL->setText(texts[static_cast<std::size_t>(tag)]);
    NoteListViews::hideFilter(*views.dateFilterV);
    freshSearch();
}

// Tag 1 opens the type panel and tag 2 the date panel; any other tag does nothing. Each panel's
// close callback closes both panels and the keyboard.
void FavoriteNoteVC::showFilterView(int tag) {
    if (tag == 1) {
        makeTypeFilterButtons();
        NoteListViews::showFilter(views.typeFilterV, [weak = std::weak_ptr<FavoriteNoteVC>(self())] {
            if (auto s = weak.lock())
                s->closeSubMenu();
        });
    } else if (tag == 2) {
        makeDateFilterButtons();
        NoteListViews::showFilter(views.dateFilterV, [weak = std::weak_ptr<FavoriteNoteVC>(self())] {
            if (auto s = weak.lock())
                s->closeSubMenu();
        });
    }
}

// The tag is the cell's row at configure time and is bounds-checked against the current rows. The
// note's id, not the row, is carried into the answer.
void FavoriteNoteVC::setFavoriteStatus(int tag) {
    if (tag < 0 || tag >= static_cast<int>(data.size()))
        return;
    selectedFavIdx = tag;
    const auto id = data[static_cast<std::size_t>(tag)]->messageId();
    RP_SetMessageFavoriteStatus_S request;
    request.setMsgID(id);
    request.setDate(AppFunc::todayDateString());
    // Sends favType 0 with today's date for the tapped note's id.
    request.setFavType(0);
    std::weak_ptr<FavoriteNoteVC> weak = self();
    showLoading();
    NoteListSupport::send(std::make_shared<NoteAnswer>(
                              [weak, id](std::int32_t status, const auto& code, const auto&, const auto&) {
                                  if (auto s = weak.lock())
                                      s->onRemoveAnswer(id, status, code);
                              }),
                          CommandKey::disFavoriteMsg,
                          EntityHandler::forClass<RP_SetMessageFavoriteStatus_S>().convertToJson(request));
    hideLoading();
}

// Runs when the unfavourite request is answered. If the server rejects it, the row stays and the
// error dialog appears.
void FavoriteNoteVC::onRemoveAnswer(std::int64_t messageId, std::int32_t status,
                                    const std::optional<std::string>& code) {
    hideLoading();
    if (!NoteListSupport::isAccepted(status, code)) {
        NoteListSupport::showError(self(), std::static_pointer_cast<CommonDialogDelegate>(self()), status);
        return;
    }
    // The box list hears of it only once the server has taken it, and the row of that note goes,
    // wherever the list has moved it since the tap.
    ui::NotificationCenter::defaultCenter().post("SET_FAV_STATUS", nullptr,
                                                 {{"targetMsgId", ui::Value(messageId)}});
    // The result is negative when the note is no longer in the list, for example after a fresh
    // search cleared it while the request was pending.
    const long row = NoteListSupport::indexOf(data, messageId);
    if (row < 0)
        return;
    data.erase(data.begin() + row);
    views.tv->reloadData();
}

// Row tags come from cells, so the row is checked before the note is posted for opening in the
// detail view.
void FavoriteNoteVC::sendToDetail(int tag) {
    if (tag < 0 || tag >= static_cast<int>(data.size()))
        return;
    NoteListSupport::postOpenDetail(*data[static_cast<std::size_t>(tag)]);
}

void FavoriteNoteVC::removeKeyword() {
    views.keywordTF->setText("");
    updateKeywordView();
    freshSearch();
}

// Asks NoteListSupport to switch to tab 0.
void FavoriteNoteVC::goBackToDefaultNote() {
    NoteListSupport::postChangeTab(0);
}

// The write and menu buttons forward to the current DefaultNoteVC; when there is none, the tap
// does nothing.
void FavoriteNoteVC::toSendNote() {
    if (auto box = DefaultNoteVC::current())
        box->toSendNote();
}

void FavoriteNoteVC::toOpenMenu() {
    if (auto box = DefaultNoteVC::current())
        box->toOpenMenu();
}

long FavoriteNoteVC::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(data.size());
}

std::shared_ptr<ui::TableViewCell> FavoriteNoteVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<NoteTableViewCell>(NoteTableViewCell::identifier, indexPath);
    // A row past the data's end gets the dequeued cell unconfigured.
    if (!cell || indexPath.row >= static_cast<long>(data.size()))
        return cell;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    const auto& item = data[static_cast<std::size_t>(indexPath.row)];
    cell->configure(*item);
    // The star shows as selected only when the note's favType is 1.
    cell->favoriteBtn->setSelected(item->favType() == 1);
    const int row = static_cast<int>(indexPath.row);
    cell->favoriteBtn->setTag(row);
    cell->touchAreaBtn->setTag(row);
    std::weak_ptr<FavoriteNoteVC> weak = self();
    // Reused cells still hold actions from their previous row. Clearing them first means a tap
    // runs one handler, which reads the row tag set just above.
    cell->favoriteBtn->removeTarget(nullptr);
    cell->touchAreaBtn->removeTarget(nullptr);
    cell->favoriteBtn->addAction(
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                s->setFavoriteStatus(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    cell->touchAreaBtn->addAction(
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                s->sendToDetail(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    return cell;
}

double FavoriteNoteVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return NoteTableViewCell::rowHeight;
}

// Asks for the next page once the view is scrolled past its last full screen, but only while more
// data is possible and no page is in progress.
void FavoriteNoteVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // For example, with content 1400 high and bounds 700 high, the bottom is 700, so an offset of
    // 701 triggers a request.
    const double bottom = scrollView.contentSize().height - scrollView.bounds().height();
    if (scrollView.contentOffset().y > bottom && moreDataPossible && !isPaging) {
        isPaging = true;
        showLoading();
        requestMessageList();
        isPaging = false;
    }
}
