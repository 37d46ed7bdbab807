/*
 * Shows the app data manager's shared room list in a one-section table, names each row by the
 * room's name or its id, and on a tap closes itself before handing the chosen id to onSelect.
 * Nothing is cached: each table callback reads the list again through rooms(), so a missing app,
 * data manager or list shows as zero rows. loadView builds the title, close button and table;
 * viewDidLoad wires the table and the close action; viewDidLayoutSubviews places them under the
 * window's safe-area top.
 */
#include "chatroom/ChatRoomChooser.h"

#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/TopViewController.h"
#include "entity/models/ChatRoomModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

namespace {

// Yields null when the app or its data manager is absent, so every caller treats null as an empty
// list.
std::shared_ptr<DataManager::RoomList> rooms() {
    auto app = AppDelegate::shared();
    return app && app->dataManager ? app->dataManager->chatRoomList : nullptr;
}

}  // namespace

void ChatRoomChooser::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    closeBtn = std::make_shared<ui::Button>();
    closeBtn->setTitle("닫기", ui::ControlState::normal);
    closeBtn->setTitleColor(ui::Color::darkGrayColor(), ui::ControlState::normal);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText("대화방 선택");
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 17));
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    tableView = std::make_shared<ui::TableView>();
    root->addSubview(titleLabel);
    root->addSubview(closeBtn);
    root->addSubview(tableView);
}

void ChatRoomChooser::viewDidLoad() {
    BaseVC::viewDidLoad();
    tableView->registerCellFactory("room", [] { return std::make_shared<ui::TableViewCell>(); });
    // shared_from_this needs the chooser to be owned by a shared_ptr already; the chooser serves
    // as its own data source and delegate.
    auto self = std::dynamic_pointer_cast<ChatRoomChooser>(shared_from_this());
    tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The close action holds only a weak pointer, so the button never keeps the chooser alive and
    // a tap after it is gone does nothing.
    std::weak_ptr<ChatRoomChooser> weak = self;
    closeBtn->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->dismiss(false);
        },
        ui::ControlEvent::touchUpInside);
}

void ChatRoomChooser::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    const double top = windowSafeAreaInsets().top;
    // Equal 80-point margins centre the title and keep it off the close button; for a width of 375
    // the title spans 80 to 295 and the button 305 to 365.
    titleLabel->setFrame({80, top, w - 160, 50});
    closeBtn->setFrame({w - 70, top, 60, 50});
    tableView->setFrame({0, top + 50, w, view()->bounds().height() - top - 50});
}

long ChatRoomChooser::numberOfRowsInSection(ui::TableView&, long) {
    auto list = rooms();
    return list ? static_cast<long>(list->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> ChatRoomChooser::cellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("room", path);
    auto list = rooms();
    // The row is checked against the current list, which is read again here and may differ from
    // the one the row count came from.
    if (list && path.row >= 0 && path.row < static_cast<long>(list->size()))
        if (const auto& room = (*list)[static_cast<std::size_t>(path.row)]; room && cell->textLabel())
            cell->textLabel()->setText(room->roomName().value_or(room->roomId().value_or("")));
    return cell;
}

void ChatRoomChooser::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    auto list = rooms();
    if (!list || path.row < 0 || path.row >= static_cast<long>(list->size()))
        return;
    const std::string id = (*list)[static_cast<std::size_t>(path.row)]->roomId().value_or("");
    // onSelect and the id are both taken before dismissing, so neither depends on the chooser
    // after it closes; an empty id closes the chooser without calling onSelect.
    auto chosen = onSelect;
    dismiss(false);
    if (chosen && !id.empty())
        chosen(id);
}
