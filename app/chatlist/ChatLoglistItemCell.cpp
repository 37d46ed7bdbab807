/*
 * Shows one room in a list of rooms: its picture, its name and the time of its last message.
 * configureCell fills the views from data and asks for a new layout. layoutSubviews puts the photo
 * at the left, the name after it, and the right-aligned time within the last 96 points.
 */
#include "chatlist/ChatLoglistItemCell.h"

#include "chatlist/ChatlistRules.h"
#include "core/AppFunc.h"
#include "entity/models/ChatRoomModels.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/views/ProfileImageView.h"

ChatLoglistItemCell::ChatLoglistItemCell()
    : CommonCell(ui::TableViewCellStyle::defaultStyle, "ChatLoglistItemCell") {
    profile = ChatlistRules::makeProfile(48);
    name = std::make_shared<ui::Label>();
    name->setFont(ui::Font::boldSystemFont(16));
    name->setTextColor(ui::Color::fromRGB255(90, 90, 90));
    date = std::make_shared<ui::Label>();
    date->setFont(ui::Font::systemFont(12));
    date->setTextColor(ui::Color::fromRGB255(139, 139, 139));
    date->setTextAlignment(ui::TextAlignment::right);
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{profile, name, date})
        contentView()->addSubview(v);
}

void ChatLoglistItemCell::configureCell() {
    if (!data)
        return;
    name->setText(data->roomName().value_or(""));
    // The server's date text is parsed first, and the parsed time is then turned into the list's
    // time text.
    date->setText(AppFunc::listTimeText(AppFunc::parseServerDate(data->lastChatDate())));
    setRoomPicture();
    setNeedsLayout();
}

void ChatLoglistItemCell::setRoomPicture() {
    if (data)
        ChatlistRules::setRoomPicture(*profile, data->chatterCount(), data->dispUserIds());
}

void ChatLoglistItemCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    profile->setFrame({16, 12, 48, 48});
    setImageMask(*profile, ProfileImageView::placeholderImageName);
    // The name leaves 104 points on the right for the date; for example, a width of 375 gives a
    // 195-point name.
    name->setFrame({76, 25, w - 76 - 104, 22});
    date->setFrame({w - 96, 28, 80, 16});
}
