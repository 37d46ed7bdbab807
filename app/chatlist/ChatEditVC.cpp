/*
 * Runs the screen that builds a new chat room or edits an existing one. viewDidLoad registers the
 * editor as the one returned by current(), which the strip and result cells use to reach it.
 * viewWillAppear loads the room named by roomId, if there is one, and fills joinDict with its
 * cached members. A search fills searchList for the table, each check moves a user into or out of
 * newDict, and reloadJoinList merges joinDict and then newDict into allList for the strip. save
 * either renames the room and invites to it, for a room of more than two members, or creates a new
 * room from the picks plus the old members.
 */
#include "chatlist/ChatEditVC.h"

#include <algorithm>

#include "chatlist/ChatEditJoinUserCell.h"
#include "chatlist/ChatEditSearchUserCell.h"
#include "chatlist/ChatlistRules.h"
#include "chatlist/ChatlistVC.h"
#include "chatroom/ChatVC.h"
#include "core/API.h"
#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/TopViewController.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/NavigationController.h"
#include "ui/layout/ViewExtensions.h"

namespace {

// Holds the editor whose view loaded last. The hold is weak, so once that editor is freed,
// current() returns null.
std::weak_ptr<ChatEditVC>& currentEditSlot() {
    static std::weak_ptr<ChatEditVC> editor;
    return editor;
}

// Builds the shared look of the name and search fields; the 10-point left view only pads the text
// away from the rounded edge.
std::shared_ptr<ui::TextField> inputField(const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>();
    field->setFont(ui::Font::systemFont(15));
    field->setPlaceholder(placeholder);
    field->setBackgroundColor(ui::Color::fromRGB255(242, 243, 245));
    setCornerRadius(*field, 8);
    field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10}));
    field->setLeftViewMode(ui::TextFieldViewMode::always);
    return field;
}

}  // namespace

std::shared_ptr<ChatEditVC> ChatEditVC::current() {
    return currentEditSlot().lock();
}

void ChatEditVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::boldSystemFont(18));
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    backBtn = titleBarButton("〈", 22);
    saveBtn = titleBarButton("저장", 16);
    nameField = inputField("대화방 이름");
    nameClearBtn = titleBarButton("✕", 14);
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::horizontal);
    // Items fill the strip's height less the 4-point top and bottom insets, so a 96-point strip
    // gives 88-point items.
    layout->setItemSize({72, stripHeight - 8});
    layout->setMinimumLineSpacing(4);
    layout->setSectionInset({4, 12, 4, 12});
    collectView = std::make_shared<ui::CollectionView>(ui::Rect{}, layout);
    collectView->setBackgroundColor(ui::Color::fromRGB255(248, 249, 251));
    searchField = inputField("이름으로 검색");
    searchBtn = titleBarButton("검색", 14);
    searchClearBtn = titleBarButton("✕", 14);
    tableView = std::make_shared<ui::TableView>();
    tableView->setSeparatorColor(ui::Color::fromRGB255(236, 236, 236));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             titleLabel, backBtn, saveBtn, nameField, nameClearBtn, collectView, searchField, searchBtn,
             searchClearBtn, tableView})
        root->addSubview(v);
}

void ChatEditVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // This is set before any cell can be tapped, so the strip and result cells reach this editor
    // through current().
    currentEditSlot() = self();
    // A field that already has an accessory view keeps it.
    for (const auto& field : {nameField, searchField})
        if (!field->inputAccessoryView())
            field->setInputAccessoryView(doneToolbar(*field));
    searchField->setDelegate(self());
    collectView->registerCellFactory(userIdentifier, [] { return std::make_shared<ChatEditJoinUserCell>(); });
    tableView->registerCellFactory(newUserIdentifier,
                                   [] { return std::make_shared<ChatEditSearchUserCell>(); });
    collectView->setDataSource(self());
    collectView->setDelegate(self());
    tableView->setDataSource(self());
    tableView->setDelegate(self());
    // Buttons hold the editor weakly, so a tap that arrives after the editor is freed does
    // nothing.
    auto weak = std::weak_ptr<ChatEditVC>(self());
    auto on = [weak](void (ChatEditVC::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    backBtn->addTarget(weak, on(&ChatEditVC::close), ui::ControlEvent::touchUpInside);
    saveBtn->addTarget(weak, on(&ChatEditVC::save), ui::ControlEvent::touchUpInside);
    nameClearBtn->addTarget(weak, on(&ChatEditVC::onClickNameClear), ui::ControlEvent::touchUpInside);
    searchBtn->addTarget(weak, on(&ChatEditVC::searchUsers), ui::ControlEvent::touchUpInside);
    searchClearBtn->addTarget(weak, on(&ChatEditVC::clearSearch), ui::ControlEvent::touchUpInside);
}

void ChatEditVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // This runs on every appearance, so each return to the editor reloads the room and sets the
    // name field back to the room's saved name.
    loadRoomInfo();
}

void ChatEditVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double w = bounds.width();
    const double inset = windowSafeAreaInsets().top;
    backBtn->setFrame({4, inset + 6, 44, 44});
    titleLabel->setFrame({56, inset + 8, w - 112, 40});
    saveBtn->setFrame({w - 64, inset + 6, 56, 44});
    // Rows stack under the title bar: bar 56, name 48, strip 96 and search 48, so with no inset
    // the table starts at 248.
    double y = inset + barHeight;
    nameField->setFrame({16, y + 6, w - 16 - 56, 36});
    nameClearBtn->setFrame({w - 52, y + 6, 36, 36});
    y += fieldHeight;
    collectView->setFrame({0, y, w, stripHeight});
    y += stripHeight;
    searchField->setFrame({16, y + 6, w - 16 - 100, 36});
    searchBtn->setFrame({w - 96, y + 6, 44, 36});
    searchClearBtn->setFrame({w - 52, y + 6, 36, 36});
    y += fieldHeight;
    // The height is clamped so that a view shorter than the header gives the table a height of
    // zero rather than a negative one.
    tableView->setFrame({0, y, w, std::max(0.0, bounds.height() - y)});
}

// --- loading

void ChatEditVC::loadRoomInfo() {
    // A new room has no server state to wait for, so the empty view is set up at once.
    if (roomId.empty()) {
        setupView();
        return;
    }
    auto weak = std::weak_ptr<ChatEditVC>(self());
    std::make_shared<API>()->roomInfo(roomId, 0, [weak](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        // An answer of another type, or one that arrives after the editor is freed, is dropped,
        // and the view stays as it was.
        auto info = std::dynamic_pointer_cast<RP_CreateChatRoom_R>(answer);
        if (!s || !info)
            return;
        s->data = info;
        s->setupView();
        // Member details are asked for only after data is set, because memberIds reads the room
        // held in data.
        s->requestMemberInfo();
    });
}

std::vector<std::string> ChatEditVC::memberIds() const {
    // Members with no id or an empty id are skipped. The linear find keeps the first place of a
    // repeated id, so A, B, A gives A, B.
    std::vector<std::string> ids;
    if (data && data->chatterIdList())
        for (const auto& member : *data->chatterIdList())
            if (member && member->chatterId() && !member->chatterId()->empty() &&
                std::find(ids.begin(), ids.end(), *member->chatterId()) == ids.end())
                ids.push_back(*member->chatterId());
    return ids;
}

void ChatEditVC::setupView() {
    titleLabel->setText(roomId.empty() ? "대화방 생성" : "대화방 편집");
    if (data) {
        // shownName records what is shown, so holdsTypedText reports only changes made after this
        // point.
        shownName = data->roomName().value_or("");
        nameField->setText(shownName);
        // Only members that cachedUser finds are added to joinDict; the others are left out of the
        // strip.
        for (const auto& id : memberIds())
            if (auto user = ChatlistRules::cachedUser(id))
                joinDict[id] = user;
    }
    // The results are redrawn too, so rows for existing members hide their check box.
    reloadJoinList();
    tableView->reloadData();
    // On a desktop the name takes the keys once it shows, so typing at once types into it and
    // nothing typed is overwritten by the name loaded; a phone keeps its tap-to-type.
    if (ui::Keyboard::shared().isHardwareKeyboardAttached())
        nameField->becomeFirstResponder();
}

void ChatEditVC::reloadJoinList() {
    // Existing members come first and picks after them, each group in id order because both maps
    // sort by key. cellForItemAtIndexPath relies on this order to hide the remove button on the
    // first joinDict.size() items.
    allList.clear();
    for (const auto& [id, user] : joinDict)
        allList.push_back(user);
    for (const auto& [id, user] : newDict)
        allList.push_back(user);
    collectView->reloadData();
}

void ChatEditVC::requestMemberInfo() {
    auto ids = memberIds();
    if (ids.empty())
        return;
    auto weak = std::weak_ptr<ChatEditVC>(self());
    std::make_shared<API>()->tinyUserInfoList(ids, [weak](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        // The answer itself is not read; the strip is simply redrawn from joinDict and newDict as
        // they stand.
        if (s && std::dynamic_pointer_cast<RP_TinyUserInfoList_R>(answer))
            s->reloadJoinList();
    });
}

// --- search and picks

void ChatEditVC::searchUsers() {
    // Editing ends in any field before the search runs.
    view()->endEditing(true);
    const auto text = ChatlistRules::searchText(searchField->text());
    if (!ChatlistRules::isSearchable(text)) {
        ChatlistRules::toastKey("TOASTWARNINGREQUESTSEARCH");
        return;
    }
    auto weak = std::weak_ptr<ChatEditVC>(self());
    std::make_shared<API>()->searchList(text, [weak](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        auto list = std::dynamic_pointer_cast<RP_DptList_R>(answer);
        if (!s || !list)
            return;
        const auto& users = list->users();
        // An empty list shows a toast and still replaces the results with nothing; a missing list
        // shows a toast and leaves the old results in place.
        if (!users || users->empty())
            ChatlistRules::toastKey("TOASTWARNINGSEARCH");
        if (!users)
            return;
        s->searchList = *users;
        // By name in scalar order, equal names in the server's order; nameless users last.
        std::stable_sort(s->searchList.begin(), s->searchList.end(), [](const auto& a, const auto& b) {
            // Example: B, (no name), A sorts to A, B, (no name).
            if (!a->uNM() || !b->uNM())
                return a->uNM().has_value() && !b->uNM().has_value();
            return *a->uNM() < *b->uNM();
        });
        s->tableView->reloadData();
    });
}

void ChatEditVC::clearSearch() {
    // Picks in newDict stay; only the query and the results are cleared.
    searchField->setText("");
    searchList.clear();
    tableView->reloadData();
}

void ChatEditVC::selectUser(const std::shared_ptr<RP_DptUser_R>& user, bool selected) {
    // A person without an id cannot be asked for.
    if (!user || !user->uID() || user->uID()->empty())
        return;
    // Picking an id twice just replaces its entry, and unpicking an id that is not held does
    // nothing.
    if (selected)
        newDict[*user->uID()] = user;
    else
        newDict.erase(*user->uID());
    reloadJoinList();
    tableView->reloadData();
}

void ChatEditVC::onClickNameClear() {
    // Only the field is cleared; save then sees an empty name.
    nameField->setText("");
}

bool ChatEditVC::textFieldShouldReturn(ui::TextField& field) {
    // Only Return in the search field runs a search.
    if (&field == searchField.get())
        searchUsers();
    return true;
}

// --- saving

std::string ChatEditVC::trimmedName() const {
    return ui::Text::trimWhitespaceAndNewlines(nameField->text());
}

std::vector<std::string> ChatEditVC::pickedIds() const {
    // The signed-in user's own id is dropped if it was picked.
    const auto own = ChatlistRules::ownUserId();
    std::vector<std::string> ids;
    for (const auto& [id, user] : newDict)
        if (id != own)
            ids.push_back(id);
    return ids;
}

void ChatEditVC::save() {
    // A group is told by the room's own members, not by how many of them the cache happens to hold.
    if (data && memberIds().size() > 2) {
        const auto name = trimmedName();
        // Example: with a stored name of "Team", a field holding " Team " trims to "Team", counts
        // as unchanged, and only the invites are sent.
        const bool unchanged = data->roomName() ? *data->roomName() == name : name.empty();
        if (unchanged)
            inviteUsers();
        else
            renameRoom();
        return;
    }
    // When data is absent or the room has at most two distinct members, a new room is created
    // instead, and it carries the old members along.
    createChatRoom();
}

void ChatEditVC::createChatRoom() {
    const auto name = trimmedName();
    auto ids = pickedIds();
    // Existing members alone are not enough; at least one new pick other than oneself is needed.
    if (ids.empty()) {
        ChatlistRules::toastKey("TOASTWARNINGCREATECHATROOMANYONE");
        return;
    }
    const auto own = ChatlistRules::ownUserId();
    // Old members other than oneself are added after the picks, each once.
    for (const auto& id : memberIds())
        if (id != own && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    auto weak = std::weak_ptr<ChatEditVC>(self());
    std::make_shared<API>()->createRoomWithConfirm(ids, [weak, name](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        auto room = std::dynamic_pointer_cast<RP_CreateChatRoom_R>(answer);
        if (!s || !room)
            return;
        // With no name to set, or no room id to set it on, the room opens as it was created.
        if (name.empty() || !room->roomId() || room->roomId()->empty()) {
            s->data = room;
            s->openChatRoom();
            return;
        }
        std::make_shared<API>()->changeRoomName(*room->roomId(), name,
                                                [weak, room, name](const std::shared_ptr<Model>& renamed) {
                                                    auto t = weak.lock();
                                                    if (!t)
                                                        return;
                                                    // A rename that brings no answer still opens the
                                                    // room, only without the new name.
                                                    if (renamed)
                                                        room->setRoomName(name);
                                                    t->data = room;
                                                    t->openChatRoom();
                                                });
    });
}

void ChatEditVC::renameRoom() {
    if (!data)
        return;
    const auto name = trimmedName();
    // This counts user-perceived characters, so one emoji or one Hangul syllable counts as one.
    if (ui::Text::graphemeCount(name) < 2) {
        ChatlistRules::toast("대화방 이름을 2자 이상 입력해주세요.");
        return;
    }
    auto weak = std::weak_ptr<ChatEditVC>(self());
    const auto id = data->roomId().value_or("");
    std::make_shared<API>()->changeRoomName(id, name, [weak, id, name](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        // A refused rename keeps the editor open with what was typed and picked.
        if (!s || !answer)
            return;
        // Invites follow only a rename that brought an answer; the new name is recorded here and
        // passed to the delegate first.
        if (s->data)
            s->data->setRoomName(name);
        if (s->delegate)
            s->delegate->changedRoomName(id, name);
        s->inviteUsers();
    });
}

void ChatEditVC::inviteUsers() {
    if (!data)
        return;
    const auto ids = pickedIds();
    // With no picks there is nothing to send, so the editor just closes.
    if (ids.empty()) {
        close();
        return;
    }
    auto weak = std::weak_ptr<ChatEditVC>(self());
    std::make_shared<API>()->chatterInvite(data->roomId().value_or(""), ids,
                                           [weak](const std::shared_ptr<Model>& answer) {
                                               auto s = weak.lock();
                                               // The editor stays open when no answer comes back
                                               // for the invite.
                                               if (s && answer)
                                                   s->close();
                                           });
}

bool ChatEditVC::holdsTypedText() const {
    // The field is compared with shownName, not with the room's name, so an unnamed room with an
    // empty field counts as unchanged.
    return (nameField && nameField->text() != shownName) || !newDict.empty();
}

std::vector<ui::KeyCommand> ChatEditVC::keyCommands() {
    return {escapeCommand()};
}

// Pops the editor when it was pushed; otherwise dismisses it without animation.
void ChatEditVC::close() {
    if (auto nav = navigationController()) {
        nav->popViewController(true);
        return;
    }
    dismiss(false);
}

void ChatEditVC::openChatRoom() {
    if (!data)
        return;
    auto room = ChatlistRules::makeChatRoom(data->roomId().value_or(""));
    room->setHidesBottomBarWhenPushed(true);
    // On a pad the room is pushed without first touching this editor's stack; elsewhere that stack
    // is first popped to its root without animation.
    if (ChatlistRules::isPad()) {
        ChatlistRules::pushFromChatTab(room);
        return;
    }
    if (auto nav = navigationController())
        nav->popToRootViewController(false);
    ChatlistRules::pushFromChatTab(room);
}

// --- strip

long ChatEditVC::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(allList.size());
}

std::shared_ptr<ui::CollectionViewCell> ChatEditVC::cellForItemAtIndexPath(ui::CollectionView& collection,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = collection.dequeueReusableCell<ChatEditJoinUserCell>(userIdentifier, indexPath);
    cell->data = allList[static_cast<std::size_t>(indexPath.row)];
    cell->configureCell();
    // Items before joinDict.size() are existing members, following reloadJoinList's order, and
    // cannot be removed here; only picks show the button.
    cell->clear->setHidden(indexPath.row < static_cast<long>(joinDict.size()));
    return cell;
}

// --- results

long ChatEditVC::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(searchList.size());
}

std::shared_ptr<ui::TableViewCell> ChatEditVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<ChatEditSearchUserCell>(newUserIdentifier, indexPath);
    const auto& user = searchList[static_cast<std::size_t>(indexPath.row)];
    cell->data = user;
    cell->configureCell();
    // A row for a current member hides its box, and a row for a pick shows it checked. Both are
    // set from the maps each time, so a reused row never keeps another row's box.
    if (user->uID()) {
        cell->check->setHidden(joinDict.count(*user->uID()) > 0);
        cell->check->setSelected(newDict.count(*user->uID()) > 0);
    } else {
        cell->check->setHidden(false);
        cell->check->setSelected(false);
    }
    return cell;
}

double ChatEditVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight;
}
