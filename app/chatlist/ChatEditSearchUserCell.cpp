/*
 * Shows one search result in the room editor, with a check box for picking that person. ChatEditVC
 * sets data and calls configureCell, then sets the box's hidden and selected state from its own
 * maps. A tap flips the box and reports the new state to the editor that loaded last, which
 * updates its picks and redraws both lists.
 */
#include "chatlist/ChatEditSearchUserCell.h"

#include "chatlist/ChatEditVC.h"
#include "chatlist/ChatlistRules.h"
#include "core/_Utils.h"
#include "entity/models/OrganisationModels.h"
#include "platform/render/Image.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/views/ProfileImageView.h"

ChatEditSearchUserCell::ChatEditSearchUserCell()
    : CommonCell(ui::TableViewCellStyle::defaultStyle, "ChatEditSearchUserCell") {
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
    desc = std::make_shared<ui::Label>();
    desc->setFont(ui::Font::systemFont(13));
    desc->setTextColor(ui::Color::fromRGB255(139, 139, 139));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{check, profile, state, name, desc})
        contentView()->addSubview(v);
}

void ChatEditSearchUserCell::configureCell() {
    if (!data)
        return;
    profile->setPic(data->pic());
    state->setImage(_Utils::shared().presenceImage(data->sta()));
    // Name and position share one line, with a space between them and one after; a missing part
    // leaves only the spaces.
    name->setText(data->uNM().value_or("") + " " + data->poz().value_or("") + " ");
    desc->setText(data->dept().value_or(""));
}

void ChatEditSearchUserCell::toggleCheck() {
    if (!data)
        return;
    // The box flips before the editor is told; when the editor takes the pick, its reload then
    // redraws the box from newDict.
    check->setSelected(!check->isSelected());
    // With no editor alive the box still flips, but nothing is picked.
    if (auto editor = ChatEditVC::current())
        editor->selectUser(data, check->isSelected());
}

void ChatEditSearchUserCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    check->setFrame({8, 14, 36, 36});
    profile->setFrame({48, 10, 44, 44});
    setImageMask(*profile, ProfileImageView::placeholderImageName);
    // The 14-point presence image sits over the photo's lower-right corner: the photo spans 48 to
    // 92 across and 10 to 54 down, and the image spans 80 to 94 and 40 to 54.
    state->setFrame({80, 40, 14, 14});
    name->setFrame({104, 12, w - 116, 20});
    desc->setFrame({104, 34, w - 116, 18});
}
