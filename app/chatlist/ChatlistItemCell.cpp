/*
 * Builds and fills a chat list row. The constructor creates the photo, name, last message, time,
 * unread badge and star once, configureCell copies a room item into them, and layoutSubviews sizes
 * the badge to its count text. The star sends a favourite request whose answer updates the room
 * item itself and asks the current chat list to reload.
 */
#include "chatlist/ChatlistItemCell.h"

#include "chatlist/ChatlistRules.h"
#include "chatlist/ChatlistVC.h"
#include "chatroom/ImotiLabel.h"
#include "core/API.h"
#include "core/AppFunc.h"
#include "entity/models/ChatRoomModels.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/views/ProfileImageView.h"

ChatlistItemCell::ChatlistItemCell() : CommonCell(ui::TableViewCellStyle::defaultStyle, "ChatlistItemCell") {
    profile = ChatlistRules::makeProfile(48);
    name = std::make_shared<ui::Label>();
    name->setFont(ui::Font::boldSystemFont(16));
    desc = std::make_shared<ImotiLabel>();
    desc->setFont(ui::Font::systemFont(14));
    desc->setTextColor(ui::Color::fromRGB255(120, 120, 120));
    date = std::make_shared<ui::Label>();
    date->setFont(ui::Font::systemFont(12));
    date->setTextColor(ui::Color::fromRGB255(139, 139, 139));
    date->setTextAlignment(ui::TextAlignment::right);
    newBadge = std::make_shared<ui::View>();
    newBadge->setBackgroundColor(ui::Color::fromRGB255(242, 76, 61));
    setCornerRadius(*newBadge, 10);
    count = std::make_shared<ui::Label>();
    count->setFont(ui::Font::boldSystemFont(12));
    count->setTextColor(ui::Color::whiteColor());
    count->setTextAlignment(ui::TextAlignment::center);
    newBadge->addSubview(count);
    star = std::make_shared<ui::Button>();
    star->setTitleColor(ui::Color::fromRGB255(200, 200, 200), ui::ControlState::normal);
    // The star lives in this row only, so the row outlives its action.
    star->addAction([this](ui::Control&, const ui::Event*) { onClickStar(); },
                    ui::ControlEvent::touchUpInside);
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{profile, name, desc, date, newBadge, star})
        contentView()->addSubview(v);
}

void ChatlistItemCell::configureCell() {
    if (!data)
        return;
    name->setText(data->roomName().value_or(""));
    // The badge hides at zero unread, but the count text is still set.
    newBadge->setHidden(data->newChatCount() == 0);
    count->setText(std::to_string(data->newChatCount()));
    desc->setImotiText(data->lastChatContent().value_or(""));
    date->setText(AppFunc::listTimeText(AppFunc::parseServerDate(data->lastChatTime())));
    updateStar();
    setRoomPicture();
    setNeedsLayout();
}

void ChatlistItemCell::updateStar() {
    // Any nonzero favorite counts as on.
    starImage = data && data->favorite() != 0 ? "star_yellow" : "star_white";
    ChatlistRules::setButtonImage(*star, starImage);
}

void ChatlistItemCell::setRoomPicture() {
    // The picture depends on the member count and the displayed user ids; ChatlistRules chooses
    // how to draw it.
    if (data)
        ChatlistRules::setRoomPicture(*profile, data->chatterCount(), data->dispUserIds());
}

void ChatlistItemCell::toggleFavorite() {
    if (!data)
        return;
    // The answer concerns the room it was sent for, whatever the reused row shows by then.
    std::weak_ptr<RP_ChatRoomListItem_R> room = data;
    // Sends the current flag; the answer's isAdd becomes the new value.
    std::make_shared<API>()->setFavorite(
        data->roomId().value_or(""), data->favorite(), [room](const std::shared_ptr<Model>& answer) {
            auto reply = std::dynamic_pointer_cast<RP_SetFavorite_S>(answer);
            auto target = room.lock();
            // If the answer is of another type or the item is no longer held anywhere, nothing
            // changes.
            if (!reply || !target)
                return;
            target->setFavorite(reply->isAdd());
            if (auto tab = ChatlistVC::current()) {
                // Stored under the answer's roomId, or the item's own when the answer has none,
                // before the list reloads.
                tab->roomDict[reply->roomId().value_or(target->roomId().value_or(""))] = target;
                tab->reloadRoomList();
            }
        });
}

void ChatlistItemCell::onClickStar() {
    toggleFavorite();
}

void ChatlistItemCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    profile->setFrame({16, 12, 48, 48});
    setImageMask(*profile, ProfileImageView::placeholderImageName);
    date->setFrame({w - 96, 14, 80, 16});
    name->setFrame({76, 12, w - 76 - 104, 22});
    desc->setFrame({76, 38, w - 76 - 84, 20});
    star->setFrame({w - 44, 34, 32, 28});
    // Badge width is the count's fitted width plus 12, with a minimum of 20: text 15 wide gives
    // 27, text 5 wide gives 20.
    const double badgeWidth = std::max(20.0, count->sizeThatFits({100, 20}).width + 12);
    // The badge's right edge sits 52 from the row's end, left of the star at w - 44.
    newBadge->setFrame({w - 52 - badgeWidth, 38, badgeWidth, 20});
    count->setFrame({0, 0, badgeWidth, 20});
}
