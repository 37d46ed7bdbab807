/*
 * Builds one receiver row of the note detail's side menu: a round photo, name with position,
 * department and whether the receiver got the note as to or cc.
 */
#include "notes/RightMenuMemberTableViewCell.h"

#include "frameworks/communication/FileDownLoadManager.h"

RightMenuMemberTableViewCell::RightMenuMemberTableViewCell() {
    profile = std::make_shared<ProfileImageView>();
    // Each row downloads its own photo.
    profile->FDM = std::make_shared<FileDownLoadManager>();
    // A radius of 18 is half the 36-point photo, which with clipping makes it a circle.
    profile->layer().cornerRadius = 18;
    profile->setClipsToBounds(true);
    contentView()->addSubview(profile);
    name = std::make_shared<ui::Label>();
    name->setFont(ui::Font::boldSystemFont(14));
    contentView()->addSubview(name);
    desc = std::make_shared<ui::Label>();
    desc->setFont(ui::Font::systemFont(12));
    desc->setTextColor(*ui::Color::fromHex("8B8B8B"));
    contentView()->addSubview(desc);
    receiveTypeL = std::make_shared<ui::Label>();
    receiveTypeL->setFont(ui::Font::boldSystemFont(12));
    receiveTypeL->setTextColor(ui::Color::fromRGB255(0x3B, 0x59, 0x98));
    receiveTypeL->setTextAlignment(ui::TextAlignment::right);
    contentView()->addSubview(receiveTypeL);
}

void RightMenuMemberTableViewCell::configureCell() {
    // With no data the row is left as it was.
    if (!data)
        return;
    profile->setPic(data->pic());
    name->setText(data->uNM().value_or("") + " " + data->poz().value_or(""));
    desc->setText(data->dept().value_or(""));
    // Any nonzero receive type is shown as "CC"; only 0 is "TO".
    receiveTypeL->setText(data->msgRecvType() != 0 ? "CC" : "TO");
}

void RightMenuMemberTableViewCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const auto b = contentView()->bounds();
    // The photo is centred vertically: in a 64-point row it sits at y 14.
    profile->setFrame({14, (b.height() - 36) / 2, 36, 36});
    name->setFrame({60, 12, b.width() - 110, 20});
    desc->setFrame({60, 34, b.width() - 110, 18});
    // The label spans the full row height at 48 points from the right edge, so its text centres
    // vertically next to the edge.
    receiveTypeL->setFrame({b.width() - 48, 0, 34, b.height()});
}
