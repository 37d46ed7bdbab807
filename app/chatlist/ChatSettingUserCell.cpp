/*
 * Builds the settings panel's member row. The constructor creates a 40-point photo and two labels
 * once, configureCell fills them from data, and layoutSubviews places them at fixed left offsets
 * with widths that follow the content width.
 */
#include "chatlist/ChatSettingUserCell.h"

#include "chatlist/ChatlistRules.h"
#include "entity/models/OrganisationModels.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/views/ProfileImageView.h"

ChatSettingUserCell::ChatSettingUserCell()
    : CommonCell(ui::TableViewCellStyle::defaultStyle, "ChatSettingUserCell") {
    profile = ChatlistRules::makeProfile(40);
    name = std::make_shared<ui::Label>();
    name->setFont(ui::Font::boldSystemFont(14));
    desc = std::make_shared<ui::Label>();
    desc->setFont(ui::Font::systemFont(12));
    desc->setTextColor(ui::Color::fromRGB255(139, 139, 139));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{profile, name, desc})
        contentView()->addSubview(v);
}

void ChatSettingUserCell::configureCell() {
    if (!data)
        return;
    profile->setPic(data->pic());
    // An absent name or position becomes empty text but both separating spaces stay, so name "A"
    // with no position shows "A  ".
    name->setText(data->uNM().value_or("") + " " + data->poz().value_or("") + " ");
    desc->setText(data->dept().value_or(""));
}

void ChatSettingUserCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    profile->setFrame({12, 8, 40, 40});
    setImageMask(*profile, ProfileImageView::placeholderImageName);
    name->setFrame({62, 8, w - 70, 20});
    desc->setFrame({62, 30, w - 70, 18});
}
