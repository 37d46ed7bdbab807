/*
 * Shows the note list with box, type, date and keyword filters, loads further pages by offset on
 * scroll, and opens notes, favorites and the composer. viewDidLoad records the screen as current,
 * wires every control and the table through weak references, registers the notification observers
 * once and asks for the category list. Each filter change goes through reloadFromStart, which
 * empties the rows and bumps a generation so that answers to older searches are dropped. Answers
 * land in onListAnswer, onCategoryAnswer and onFavoriteAnswer, which merge rows, fill the drawer
 * catalog or update a favorite by message id. Notifications from other screens push new notes,
 * mark notes read, clear favorites, open the composer or switch the box.
 */
#include "notes/DefaultNoteVC.h"

#include <algorithm>

#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/NoteTableViewCell.h"
#include "notes/SendNoteViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/popup/LoadingView.h"
#include "ui/views/SheetPanelSupport.h"

namespace {

// Holds the screen registered by setCurrent; the heap holder is never deleted, so it outlives
// static destruction.
std::shared_ptr<DefaultNoteVC>& currentScreen() {
    static auto* screen = new std::shared_ptr<DefaultNoteVC>;
    return *screen;
}

const ui::Value* valueOf(const ui::Notification& n, const std::string& key) {
    return n.value(key);
}

// One fixed row of the box table.
struct FixedBox {
    std::int32_t catId;
    const char* key;
    std::int32_t seq;
};
// The catalog opens with these seven rows in this order, each named by its localized key; several
// share a category id and seq.
constexpr FixedBox fixedBoxes[] = {
    {100, "TEXTMESSAGEALLBOX", -6},      {7, "TEXTMESSAGEFAVBOX", -5},    {8, "TEXTMESSAGEINVESTINFOBOX", -4},
    {1, "TEXTMESSAGESYSTEMINFOBOX", -3}, {2, "TEXTMESSAGENOTICEBOX", -2}, {2, "TEXTMESSAGENONEBOX", -2},
    {2, "TEXTMESSAGEREMOVEBOX", -2},
};

}  // namespace

std::shared_ptr<DefaultNoteVC> DefaultNoteVC::current() {
    return currentScreen();
}

void DefaultNoteVC::setCurrent(std::shared_ptr<DefaultNoteVC> screen) {
    currentScreen() = std::move(screen);
}

// Removes the observers registered with this as owner, both those from observe and the tab
// observer from viewWillAppear.
DefaultNoteVC::~DefaultNoteVC() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<DefaultNoteVC> DefaultNoteVC::self() {
    return std::static_pointer_cast<DefaultNoteVC>(shared_from_this());
}

void DefaultNoteVC::loadView() {
    BaseVC::loadView();
}

void DefaultNoteVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // From here current() returns this screen until another screen registers.
    setCurrent(self());
    view()->setBackgroundColor(ui::Color::whiteColor());
    views.build(*view(), {});
    // Every handler below holds only a weak reference, so the controls and the table do not keep
    // the screen alive, and a tap after the screen is gone is dropped.
    std::weak_ptr<DefaultNoteVC> weak = self();
    // A tap anywhere on the main view closes the keyboard and both filter panels.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->closeSubMenu();
    });
    views.mainView->addGestureRecognizer(tap);
    views.keywordTF->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    // Wraps a handler so it runs only while the screen is alive, passing the screen and the
    // sending control.
    auto on = [weak](auto action) {
        return [weak, action](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                action(*s, sender);
        };
    };
    views.keywordTF->addAction(on([](DefaultNoteVC& s, ui::Control&) { s.textFieldDidChange(); }),
                               ui::ControlEvent::editingChanged);
    views.keywordTF->addAction(on([](DefaultNoteVC& s, ui::Control&) { s.textFieldTouchDown(); }),
                               ui::ControlEvent::touchDown);
    views.keywordRemoveBtn->addAction(on([](DefaultNoteVC& s, ui::Control&) { s.removeKeyword(); }),
                                      ui::ControlEvent::touchUpInside);
    views.initSearchView->addAction(on([](DefaultNoteVC& s, ui::Control&) { s.onClickInitSearch(); }),
                                    ui::ControlEvent::touchUpInside);
    // Both filter buttons share one handler; their tag picks the panel in showFilterView.
    for (const auto& button : {views.typeBtn, views.dateBtn})
        button->addAction(on([](DefaultNoteVC& s, ui::Control& b) { s.showFilterView(b.tag()); }),
                          ui::ControlEvent::touchUpInside);
    views.menuBtn->addAction(on([](DefaultNoteVC& s, ui::Control&) { s.toOpenMenu(); }),
                             ui::ControlEvent::touchUpInside);
    views.writeBtn->addAction(on([](DefaultNoteVC& s, ui::Control&) { s.toSendNote(); }),
                              ui::ControlEvent::touchUpInside);

    auto& tv = *views.tv;
    tv.setTableFooterView(std::make_shared<ui::View>());
    tv.setContentOffset({0, 0}, true);
    tv.setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    tv.setSeparatorInset({});
    tv.registerClass<NoteTableViewCell>(NoteTableViewCell::identifier);
    tv.setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tv.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    // Built once here so the panels have content, and again each time a panel opens.
    makeTypeFilterButtons();
    makeDateFilterButtons();
    updateKeywordView();
    refreshControl->addAction(on([](DefaultNoteVC& s, ui::Control&) { s.refresh(); }),
                              ui::ControlEvent::valueChanged);
    tv.setRefreshControl(refreshControl);
    observe();
    // The message list itself loads through reloadFromStart.
    requestCategoryList();
}

// Registrations run once per screen; the flag keeps a second call from adding duplicate handlers.
void DefaultNoteVC::observe() {
    if (observing_)
        return;
    observing_ = true;
    auto& center = ui::NotificationCenter::defaultCenter();
    std::weak_ptr<DefaultNoteVC> weak = self();
    // Same weak wrapper as for the controls: a notification after the screen is gone does nothing.
    auto when = [weak](auto handler) {
        return [weak, handler](const ui::Notification& n) {
            if (auto s = weak.lock())
                handler(*s, n);
        };
    };
    center.addObserver(
        this, "NewMessage", when([](DefaultNoteVC& s, const ui::Notification& n) {
            // Only a note of the shown box, or any note while all boxes are shown, goes on top of
            // the list.
            auto item = n.objectAs<RP_GetMessageListItem_R>();
            if (!item)
                return;
            if (s.currentGroupId != NoteListSupport::allBoxes && s.currentGroupId != item->messageClass())
                return;
            // A note already listed (a repeated push) is not listed twice.
            if (NoteListSupport::indexOf(s.data, item->messageId()) >= 0)
                return;
            s.data.insert(s.data.begin(), item);
            s.views.tv->reloadData();
        }));
    center.addObserver(this, "TO_NOTE_DETAIL_BY_NOTI", when([](DefaultNoteVC& s, const ui::Notification& n) {
                           const auto* id = valueOf(n, "msgId");
                           // Marks every listed row with that id read; the table is not reloaded
                           // here, so the mark shows the next time those rows are drawn.
                           if (!id || !id->asInt64())
                               return;
                           for (auto& item : s.data)
                               if (item && item->messageId() == *id->asInt64())
                                   item->setIsRead(1);
                       }));
    center.addObserver(this, "TO_SEND_NOTE", when([](DefaultNoteVC& s, const ui::Notification& n) {
                           // A post without user info opens nothing. Missing keys give no content,
                           // empty member lists, no files and no origin; any files list, even an
                           // empty one, makes the composer a reply.
                           if (n.userInfo.empty())
                               return;
                           std::optional<std::string> content;
                           if (const auto* v = valueOf(n, "noteContent"))
                               content = v->asString();
                           // Keeps only list entries that read as members and skips the rest.
                           auto members = [&n](const char* key) {
                               entity::ModelList<RP_DptUser_R> list;
                               if (const auto* v = n.value(key); v && v->asList())
                                   for (const auto& m : *v->asList())
                                       if (auto user = m.asObject<RP_DptUser_R>())
                                           list.push_back(user);
                               return list;
                           };
                           std::optional<entity::ModelList<RP_GetMessageListItem_File_R>> files;
                           if (const auto* v = valueOf(n, "originFiles"); v && v->asList()) {
                               files.emplace();
                               for (const auto& f : *v->asList())
                                   if (auto file = f.asObject<RP_GetMessageListItem_File_R>())
                                       files->push_back(file);
                           }
                           std::optional<std::int64_t> origin;
                           if (const auto* v = valueOf(n, "originMsgID"))
                               origin = v->asInt64();
                           s.openSendNote(content, members("toMemberList"), members("ccMemberList"), files,
                                          origin);
                       }));
    center.addObserver(this, "TO_SELECT_NOTE_TYPE", when([](DefaultNoteVC& s, const ui::Notification& n) {
                           if (n.userInfo.empty())
                               return;
                           const auto* type = valueOf(n, "notiType");
                           const auto* title = valueOf(n, "noteTitle");
                           // A missing or non-numeric type becomes 0 and a missing title becomes
                           // empty, so selectNoteType falls back to its default title.
                           s.selectNoteType(type && type->asInt32() ? *type->asInt32() : 0,
                                            title && title->asString() ? *title->asString() : "");
                       }));
    // Only clears the favorite mark (favType 0) on the listed note with that id; a note that is
    // not listed is ignored.
    center.addObserver(this, "SET_FAV_STATUS", when([](DefaultNoteVC& s, const ui::Notification& n) {
                           const auto* id = valueOf(n, "targetMsgId");
                           if (!id || !id->asInt64())
                               return;
                           const long row = NoteListSupport::indexOf(s.data, *id->asInt64());
                           if (row < 0)
                               return;
                           s.data[static_cast<std::size_t>(row)]->setFavType(0);
                           s.views.tv->reloadData();
                       }));
    // Reloads from the first page with the current filters.
    center.addObserver(this, "RELOAD_MAIN",
                       when([](DefaultNoteVC& s, const ui::Notification&) { s.reloadFromStart(); }));
}

void DefaultNoteVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    views.layout(view()->bounds());
}

void DefaultNoteVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // The tab observer is added once, on the first appearance.
    if (!observingTabs_) {
        observingTabs_ = true;
        std::weak_ptr<DefaultNoteVC> weak = self();
        ui::NotificationCenter::defaultCenter().addObserver(this, "BaseMainVC.selectTab",
                                                            [weak](const ui::Notification& n) {
                                                                if (auto s = weak.lock())
                                                                    s->onSelectTab(n);
                                                            });
    }
    // Each appearance while signed in and active restarts the list from the first page and drops
    // answers still on the way.
    if (AppDelegate::isSignedInAndActive())
        reloadFromStart();
}

void DefaultNoteVC::viewDidDisappear(bool animated) {
    BaseVC::viewDidDisappear(animated);
    // The keyboard and filter panels are shut, so the screen returns with them closed.
    closeSubMenu();
}

// --- actions

void DefaultNoteVC::refresh() {
    reloadFromStart();
}

void DefaultNoteVC::closeSubMenu() {
    // Does nothing before the view is loaded.
    if (!isViewLoaded())
        return;
    view()->endEditing(true);
    NoteListViews::hideFilter(*views.typeFilterV);
    NoteListViews::hideFilter(*views.dateFilterV);
}

void DefaultNoteVC::textFieldTouchDown() {
    closeSubMenu();
}

void DefaultNoteVC::textFieldDidChange() {
    updateKeywordView();
}

bool DefaultNoteVC::textFieldShouldReturn(ui::TextField& textField) {
    // Return in the keyword field runs the search from the first page; other fields get only the
    // default return.
    if (&textField == views.keywordTF.get()) {
        closeSubMenu();
        reloadFromStart();
    }
    return true;
}

void DefaultNoteVC::removeKeyword() {
    // Clearing the keyword hides its remove button and searches again without it.
    views.keywordTF->setText("");
    updateKeywordView();
    reloadFromStart();
}

// Restores the defaults: type entry 0, date entry 2 and an empty keyword. It also allows paging
// again before reloading.
void DefaultNoteVC::onClickInitSearch() {
    moreDataPossible = true;
    selectedType = 0;
    views.selectedTypeL->setText(NoteListSupport::typeFilterData()[0]);
    NoteListViews::hideFilter(*views.typeFilterV);
    selectedDate = 2;
    views.selectedDateL->setText(NoteListSupport::dateFilterData()[2]);
    NoteListViews::hideFilter(*views.dateFilterV);
    views.keywordTF->setText("");
    updateKeywordView();
    reloadFromStart();
}

// Tag 1 opens the type panel, tag 2 the date panel, and any other tag nothing. The buttons are
// rebuilt first so the current choice is marked, and a tap outside closes the panels.
void DefaultNoteVC::showFilterView(int tag) {
    if (tag == 1) {
        makeTypeFilterButtons();
        NoteListViews::showFilter(views.typeFilterV, [weak = std::weak_ptr<DefaultNoteVC>(self())] {
            if (auto s = weak.lock())
                s->closeSubMenu();
        });
    } else if (tag == 2) {
        makeDateFilterButtons();
        NoteListViews::showFilter(views.dateFilterV, [weak = std::weak_ptr<DefaultNoteVC>(self())] {
            if (auto s = weak.lock())
                s->closeSubMenu();
        });
    }
}

void DefaultNoteVC::selectedTypeFilter(int tag) {
    const auto& texts = NoteListSupport::typeFilterData();
    // A tag outside the filter texts is ignored; a valid tag becomes the type, shows its text,
    // closes the panel and reloads.
    if (tag < 0 || tag >= static_cast<int>(texts.size()))
        return;
    selectedType = tag;
    views.selectedTypeL->setText(texts[static_cast<std::size_t>(tag)]);
    NoteListViews::hideFilter(*views.typeFilterV);
    reloadFromStart();
}

void DefaultNoteVC::selectedDateFilter(int tag) {
    const auto& texts = NoteListSupport::dateFilterData();
    if (tag < 0 || tag >= static_cast<int>(texts.size()))
        return;
    selectedDate = tag;
    views.selectedDateL->setText(texts[static_cast<std::size_t>(tag)]);
    NoteListViews::hideFilter(*views.dateFilterV);
    reloadFromStart();
}

// The box id is stored first, so an id of -2 or below changes the box without retitling or
// reloading. Ids 1, 2, 7 and 8 get fixed titles whatever title came, and 99 turns into all boxes.
// Any other id shows the given title, or the default one when it is empty: id 5 with title "X"
// shows "X" and loads box 5 with date entry 2.
void DefaultNoteVC::selectNoteType(int id, const std::string& title) {
    currentGroupId = id;
    if (id <= -2)
        return;
    std::string shown = title.empty() ? "쪽지" : title;
    switch (id) {
        case 1:
            shown = "미분류";
            break;
        case 2:
            shown = "공지사항";
            break;
        case 7:
            shown = "투자정보";
            break;
        case 8:
            shown = "시스템";
            break;
        case 99:
            currentGroupId = NoteListSupport::allBoxes;
            shown = "쪽지";
            break;
        default:
            break;
    }
    selectedDate = 2;
    views.selectedDateL->setText(NoteListSupport::dateFilterData()[2]);
    views.titleL->setText(shown);
    reloadFromStart();
}

// Closes the keyboard and panels even when the tag is out of range. The request flips the mark: a
// note with favType 1 asks for 0, and any other value asks for 1.
void DefaultNoteVC::setFavoriteStatus(int tag) {
    view()->endEditing(true);
    NoteListViews::hideFilter(*views.typeFilterV);
    NoteListViews::hideFilter(*views.dateFilterV);
    if (tag < 0 || tag >= static_cast<int>(data.size()))
        return;
    selectedFavIdx = tag;
    const auto& item = data[static_cast<std::size_t>(tag)];
    RP_SetMessageFavoriteStatus_S request;
    request.setMsgID(item->messageId());
    request.setFavType(item->favType() == 1 ? 0 : 1);
    request.setDate(AppFunc::todayDateString());
    std::weak_ptr<DefaultNoteVC> weak = self();
    const auto id = item->messageId();
    auto receiver = std::make_shared<NoteAnswer>(
        [weak, id](std::int32_t status, const auto& code, const auto& body, const std::string&) {
            if (auto s = weak.lock())
                s->onFavoriteAnswer(id, status, code, body);
        });
    showLoading();
    NoteListSupport::send(receiver, CommandKey::setFavoriteStatus,
                          EntityHandler::forClass<RP_SetMessageFavoriteStatus_S>().convertToJson(request));
    hideLoading();
}

// The note is marked read locally and its row redrawn before the open is posted, so the row shows
// read at once.
void DefaultNoteVC::sendToDetail(int tag) {
    if (tag < 0 || tag >= static_cast<int>(data.size()))
        return;
    auto& item = data[static_cast<std::size_t>(tag)];
    item->setIsRead(1);
    reloadRow(tag);
    NoteListSupport::postOpenDetail(*item);
}

// Starts an empty composer: empty content, no receivers, no files and no origin.
void DefaultNoteVC::toSendNote() {
    openSendNote(std::string(), {}, {}, std::nullopt, std::nullopt);
}

void DefaultNoteVC::openSendNote(const std::optional<std::string>& content,
                                 const entity::ModelList<RP_DptUser_R>& toList,
                                 const entity::ModelList<RP_DptUser_R>& ccList,
                                 const std::optional<entity::ModelList<RP_GetMessageListItem_File_R>>& files,
                                 std::optional<std::int64_t> originMsgID) {
    auto composer = std::make_shared<SendNoteViewController>();
    if (content)
        composer->content = *content;
    // Empty receiver lists leave the composer's own lists as they are.
    if (!toList.empty())
        composer->toMemberList = toList;
    if (!ccList.empty())
        composer->ccMemberList = ccList;
    // Carried files, even an empty list, mark the composer as a reply.
    if (files) {
        composer->originFiles = *files;
        composer->isReply = true;
    }
    if (originMsgID) {
        composer->originMsgID = originMsgID;
        composer->isReply = true;  // a forward shows its carried-over files
    }
    // The parent's bottom bar is hidden while the composer shows.
    if (auto p = parent())
        p->setHidesBottomBarWhenPushed(true);
    std::weak_ptr<DefaultNoteVC> weak = self();
    // The composer shows in a sheet panel, and its close callback goes through dismissSheetPanel.
    sheetPanel = presentInSheetPanel(*this, composer,
                                     std::static_pointer_cast<SheetPanelControllerDelegate>(self()), [weak] {
                                         if (auto s = weak.lock())
                                             s->dismissSheetPanel();
                                     });
}

void DefaultNoteVC::toOpenMenu() {
    if (isViewLoaded())
        view()->endEditing(true);
    ui::Value::List list;
    for (const auto& item : catalogData)
        list.emplace_back(item);
    // The drawer gets the catalog as a list of values under catalogData.
    ui::NotificationCenter::defaultCenter().post("TO_OPEN_MENU", nullptr, {{"catalogData", ui::Value(list)}});
}

// Dismisses only when the stored panel is the controller this screen presents, so a second call,
// or another presented screen, is left alone.
void DefaultNoteVC::dismissSheetPanel() {
    if (sheetPanel && presentedViewController() == sheetPanel)
        sheetPanel->dismiss(true);
}

// Pops when the screen sits in a navigation stack, otherwise dismisses without animation.
void DefaultNoteVC::onClickBack() {
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    else
        dismiss(false);
}

void DefaultNoteVC::onSelectTab(const ui::Notification& notification) {
    auto tab = notification.objectAs<BaseMainVC::Tab>();
    // Reselecting the note tab scrolls to the first row; with no rows there is nothing to scroll
    // to.
    if (tab && *tab == BaseMainVC::Tab::note && !data.empty())
        views.tv->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::top, false);
}

void DefaultNoteVC::panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) {
    // The drag's velocity picks the panel's layout.
    panel.setLayout(sheetLayoutAfterDrag(velocity));
}

// --- list

void DefaultNoteVC::updateKeywordView() {
    NoteListSupport::updateKeywordView(*views.keywordV, *views.keywordTF, *views.keywordRemoveBtn);
}

std::string DefaultNoteVC::keyword() const {
    // Empty before the views are built.
    return views.keywordTF ? views.keywordTF->text() : std::string();
}

// Empties the rows first, so the next request asks from offset 0. It also bumps the generation so
// any answer still on the way is dropped.
void DefaultNoteVC::reloadFromStart() {
    data.clear();
    ++searchGeneration_;
    if (isViewLoaded())
        views.tv->reloadData();
    reloadList();
}

void DefaultNoteVC::reloadList() {
    showLoading();
    // Box id 0 asks for the category list instead of messages.
    if (currentGroupId != 0)
        requestMessageList();
    else
        requestCategoryList();
}

void DefaultNoteVC::requestMessageList() {
    if (isViewLoaded())
        view()->endEditing(true);
    std::int32_t messageClass = NoteListSupport::allBoxes;
    std::optional<std::int32_t> catId;
    // Maps the box to the request. 100 keeps all classes with no category, and 1 gives class 1
    // with category 0. 2, 6, 7 and 8 become the class itself, and any other id is a user category
    // under all classes.
    switch (currentGroupId) {
        case 100:
            break;
        case 1:
            messageClass = 1;
            catId = 0;
            break;
        case 2:
        case 6:
        case 7:
        case 8:
            messageClass = currentGroupId;
            break;
        default:
            catId = currentGroupId;
            break;
    }
    const auto body =
        NoteListSupport::listBody(messageClass, catId, NoteListSupport::messageTypeFor(selectedType),
                                  selectedDate, data.size(), keyword(), 2, 0);
    std::weak_ptr<DefaultNoteVC> weak = self();
    // The generation at send time travels with the answer, so onListAnswer can tell it apart from
    // a newer search.
    const auto generation = searchGeneration_;
    auto receiver =
        std::make_shared<NoteAnswer>([weak, generation](std::int32_t status, const auto& code,
                                                        const auto& answer, const std::string& key) {
            if (auto s = weak.lock())
                s->onListAnswer(generation, status, code, answer, key);
        });
    NoteListSupport::send(receiver, CommandKey::messageList, body);
}

void DefaultNoteVC::requestCategoryList() {
    std::weak_ptr<DefaultNoteVC> weak = self();
    auto receiver = std::make_shared<NoteAnswer>(
        [weak](std::int32_t status, const auto& code, const auto& answer, const auto&) {
            if (auto s = weak.lock())
                s->onCategoryAnswer(status, code, answer);
        });
    // Asks with an empty JSON object; the answer goes to onCategoryAnswer.
    NoteListSupport::send(receiver, CommandKey::categoryList, std::string("{}"));
}

void DefaultNoteVC::onListAnswer(std::uint64_t generation, std::int32_t status,
                                 const std::optional<std::string>& code,
                                 const std::optional<std::string>& answer, const std::string& key) {
    // The loading view and the refresh spinner stop even for a stale answer.
    hideLoading();
    refreshControl->endRefreshing();
    // An answer to a search the user has since replaced would mix the old filter in.
    if (generation != searchGeneration_)
        return;
    isLoading = false;
    if (!NoteListSupport::isAccepted(status, code)) {
        NoteListSupport::showError(self(), std::static_pointer_cast<CommonDialogDelegate>(self()), status);
        return;
    }
    auto list = decodeAnswer<RP_GetMessageList_R>(answer);
    // An answer that does not decode keeps the rows and the paging state as they are.
    if (!list)
        return;
    // mergeMessages returns how many rows it added. When that is zero, paging stops until a later
    // answer adds rows or the search is reset.
    const auto added = NoteListSupport::mergeMessages(data, list->messages().value_or(NoteItems{}));
    // An empty list after a list request shows the empty-search toast on a later run-loop turn and
    // redraws the empty table.
    if (key == CommandKey::messageList && data.empty()) {
        std::weak_ptr<DefaultNoteVC> weak = self();
        ui::RunLoop::main().async([weak] {
            if (auto s = weak.lock())
                NoteListSupport::showSearchEmptyToast(s->keyword());
        });
        views.tv->reloadData();
    }
    if (added > 0)
        views.tv->reloadData();
    moreDataPossible = added > 0;
}

void DefaultNoteVC::onCategoryAnswer(std::int32_t status, const std::optional<std::string>& code,
                                     const std::optional<std::string>& answer) {
    hideLoading();
    // A declined or failed answer shows the error dialog and leaves the catalog as it was.
    if (!NoteListSupport::isAccepted(status, code)) {
        NoteListSupport::showError(self(), std::static_pointer_cast<CommonDialogDelegate>(self()), status);
        return;
    }
    auto list = decodeAnswer<RP_MsgCatList_R>(answer);
    if (!list)
        return;
    buildCatalog(list->catItems().value_or(entity::ModelList<RP_MsgCatItem_R>{}));
}

// Rebuilds the catalog from scratch: first the fixed rows, then the server's categories flagged as
// user ones, with null entries dropped. Categories with equal seq keep the server's order, since
// the sort is stable.
void DefaultNoteVC::buildCatalog(const entity::ModelList<RP_MsgCatItem_R>& catItems) {
    catalogData.clear();
    for (const auto& box : fixedBoxes) {
        auto item = std::make_shared<RP_MsgCatItem_R>();
        item->setCatId(box.catId);
        item->setCatName(localizedMessage(box.key));
        item->setSeq(box.seq);
        item->setIsUserCategory(false);
        catalogData.push_back(item);
    }
    entity::ModelList<RP_MsgCatItem_R> categories;
    for (const auto& item : catItems)
        if (item) {
            item->setIsUserCategory(true);
            categories.push_back(item);
        }
    // The drawer takes the fixed rows by position, so only the categories are ordered by seq.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const auto& a, const auto& b) { return a->seq() < b->seq(); });
    catalogData.insert(catalogData.end(), categories.begin(), categories.end());
}

void DefaultNoteVC::onFavoriteAnswer(std::int64_t messageId, std::int32_t status,
                                     const std::optional<std::string>& code,
                                     const std::optional<std::string>& answer) {
    // A declined or failed answer shows the error dialog and leaves the mark as it was.
    if (!NoteListSupport::isAccepted(status, code)) {
        NoteListSupport::showError(self(), std::static_pointer_cast<CommonDialogDelegate>(self()), status);
        return;
    }
    auto state = decodeAnswer<RP_SetMessageFavoriteStatus_S>(answer);
    // The answer belongs to the note it was asked for, wherever that row is now.
    const long row = NoteListSupport::indexOf(data, messageId);
    if (!state || row < 0)
        return;
    // The mark is taken from the answer, not from the value that was asked for.
    data[static_cast<std::size_t>(row)]->setFavType(state->favType());
    reloadRow(row);
}

void DefaultNoteVC::reloadRow(long row) {
    // Checks the row against the table's own row count, so a row the table does not show yet is
    // skipped.
    if (isViewLoaded() && row >= 0 && row < views.tv->numberOfRowsInSection(0))
        views.tv->reloadRowsAtIndexPaths({{0, row}}, ui::TableViewRowAnimation::none);
}

// Rebuilds the type buttons with selectedType marked; each button's tag is its index and goes to
// selectedTypeFilter.
void DefaultNoteVC::makeTypeFilterButtons() {
    std::weak_ptr<DefaultNoteVC> weak = self();
    NoteListSupport::makeFilterButtons(*views.typeFilterStackV, NoteListSupport::typeFilterData(),
                                       selectedType, weak, [weak](ui::Control& sender, const ui::Event*) {
                                           if (auto s = weak.lock())
                                               s->selectedTypeFilter(sender.tag());
                                       });
}

// Same as the type buttons, for the date entries with selectedDate marked.
void DefaultNoteVC::makeDateFilterButtons() {
    std::weak_ptr<DefaultNoteVC> weak = self();
    NoteListSupport::makeFilterButtons(*views.dateFilterStackV, NoteListSupport::dateFilterData(),
                                       selectedDate, weak, [weak](ui::Control& sender, const ui::Event*) {
                                           if (auto s = weak.lock())
                                               s->selectedDateFilter(sender.tag());
                                       });
}

// --- table

long DefaultNoteVC::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(data.size());
}

std::optional<std::string> DefaultNoteVC::itemIdentifierForRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath& indexPath) {
    // A note pushed in goes on top and reloads the rows: a press keeps its note through them.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(data.size()) ||
        !data[static_cast<std::size_t>(indexPath.row)])
        return std::nullopt;
    return std::to_string(data[static_cast<std::size_t>(indexPath.row)]->messageId());
}

std::shared_ptr<ui::TableViewCell> DefaultNoteVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<NoteTableViewCell>(NoteTableViewCell::identifier, indexPath);
    // A dequeued cell comes back unfilled when its row lies past the data.
    if (!cell || indexPath.row >= static_cast<long>(data.size()))
        return cell;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    const auto& item = data[static_cast<std::size_t>(indexPath.row)];
    cell->configure(*item);
    cell->favoriteBtn->setSelected(item->favType() == 1);
    // Both buttons carry the row in their tag; the handlers read the tag when tapped and look the
    // note up by it at that moment.
    const int row = static_cast<int>(indexPath.row);
    cell->favoriteBtn->setTag(row);
    cell->touchAreaBtn->setTag(row);
    std::weak_ptr<DefaultNoteVC> weak = self();
    // Cleared before the new actions are added, since the cell may be reused for another row.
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

double DefaultNoteVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return NoteTableViewCell::rowHeight;
}

// Loads the next page once the offset passes the bottom: content 1200 high in an 800-high view
// gives a bottom of 400, so an offset of 401 asks for more. isLoading blocks further requests
// until the answer arrives.
void DefaultNoteVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double bottom = scrollView.contentSize().height - scrollView.bounds().height();
    if (scrollView.contentOffset().y > bottom && moreDataPossible && !isLoading) {
        isLoading = true;
        reloadList();
    }
}
