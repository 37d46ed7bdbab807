/*
 * Shows one room in the room chooser with a check box. ChatSelectVC sets data, the box's state and
 * onSelect before it calls configureCell. A tap flips the box and passes the room id and the new
 * state to onSelect, which the chooser uses to hold at most one chosen room.
 */
#include "chatlist/ChatSelectItemCell.h"

#include "chatlist/ChatlistRules.h"
#include "chatroom/ImotiLabel.h"
#include "entity/models/ChatRoomModels.h"
#include "platform/render/Image.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/views/ProfileImageView.h"

ChatSelectItemCell::ChatSelectItemCell()
    : CommonCell(ui::TableViewCellStyle::defaultStyle, "ChatSelectItemCell") {
    check = std::make_shared<ui::Button>();
    check->setImage(ui::Image::named("checkbox_unselected"), ui::ControlState::normal);
    check->setImage(ui::Image::named("checkbox_selected"), ui::ControlState::selected);
    // The button lives in this row only, so the row outlives its action.
    check->addAction([this](ui::Control&, const ui::Event*) { toggleCheck(); },
                     ui::ControlEvent::touchUpInside);
    profile = ChatlistRules::makeProfile(44);
    state = std::make_shared<ui::ImageView>();
    name = std::make_shared<ui::Label>();
    name->setFont(ui::Font::boldSystemFont(15));
    desc = std::make_shared<ImotiLabel>();
    desc->setFont(ui::Font::systemFont(13));
    desc->setTextColor(ui::Color::fromRGB255(139, 139, 139));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{check, profile, state, name, desc})
        contentView()->addSubview(v);
}

void ChatSelectItemCell::configureCell() {
    if (!data)
        return;
    name->setText(data->roomName().value_or(""));
    desc->setImotiText(data->lastChatContent().value_or(""));
    setRoomPicture();
    setNeedsLayout();
}

void ChatSelectItemCell::setRoomPicture() {
    if (data)
        ChatlistRules::setRoomPicture(*profile, data->chatterCount(), data->dispUserIds());
}

void ChatSelectItemCell::toggleCheck() {
    if (!data)
        return;
    // The box flips here first; the chooser's reload then redraws every box from its one chosen
    // id, so checking this room unchecks any other.
    check->setSelected(!check->isSelected());
    if (onSelect)
        onSelect(data->roomId().value_or(""), check->isSelected());
}

void ChatSelectItemCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    check->setFrame({8, 16, 36, 36});
    profile->setFrame({48, 12, 44, 44});
    setImageMask(*profile, ProfileImageView::placeholderImageName);
    name->setFrame({104, 12, w - 116, 22});
    // The name and the last message share the column to the right of the photo; for example, a
    // width of 375 gives both 259 points.
    desc->setFrame({104, 36, w - 116, 20});
}
