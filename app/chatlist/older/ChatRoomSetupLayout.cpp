#include "chatlist/older/ChatRoomSetupLayout.h"

#include "chatroom/older/ChatRoomViewController.h"
#include "core/LocalizedMessage.h"
#include "ui/layout/ControlHelper.h"

namespace {
constexpr const char* memberRow = "member";
}

ChatRoomSetupLayout::ChatRoomSetupLayout() {
    setBackgroundColor(ui::Color::whiteColor());
    auto button = [this](const std::string& title, int slot,
                         std::function<void(ChatRoomViewController&)> action) {
        auto b = ControlHelper::createButton(*this, false, false, true, false, false, ui::Color::whiteColor(),
                                             std::nullopt, nullptr, nullptr, nullptr, nullptr, 65,
                                             buttonHeight, 0, 65.0 * slot, 0, 0, 12, title);
        b->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
        b->addTarget(
            alive_,
            [this, action](ui::Control&, const ui::Event*) {
                if (auto room = parentVC.lock())
                    action(*room);
            },
            ui::ControlEvent::touchUpInside);
        addSubview(b);
        return b;
    };
    favoriteButton = button("☆", 0, [](ChatRoomViewController& room) { room.toggleFavorite(); });
    albumButton = button(localizedMessage("CHATCONTENT_FOR_IMAGE"), 1,
                         [](ChatRoomViewController& room) { room.openAlbum(nullptr); });
    inviteButton = button(localizedMessage("TEXTINVITECHATROOM"), 2,
                          [](ChatRoomViewController& room) { room.openInvite(); });
    exitButton = button("나가기", 3, [](ChatRoomViewController& room) { room.confirmExit(); });

    overScrollTableView = std::make_shared<ui::TableView>();
    overScrollTableView->registerClass<ui::TableViewCell>(memberRow);
    ControlHelper::addParams(*this, false, false, false, false, matchParentSize, matchParentSize, 0, 0, 0,
                             buttonHeight)
        ->baseView = overScrollTableView;
    addSubview(overScrollTableView);
}

void ChatRoomSetupLayout::setFavoriteSelected(std::int32_t value) {
    favoriteButton->setSelected(value == 1);
    favoriteButton->setTitle(value == 1 ? "★" : "☆", ui::ControlState::normal);
}

long ChatRoomSetupLayout::numberOfRowsInSection(ui::TableView&, long) {
    return dataList ? static_cast<long>(dataList->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> ChatRoomSetupLayout::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(memberRow, indexPath);
    const auto& member = (*dataList)[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel()->setText(member->userName().value_or(member->userId().value_or("")));
    return cell;
}
