/*
 * Builds and fills the chip cell for one chosen receiver. The constructor makes the photo, name,
 * position and remove-button subviews once, `configureCell` copies the fields of `data` into them,
 * and `layoutSubviews` sizes them all from the content bounds, so it must run again whenever the
 * cell's size changes.
 */
#include "notes/TargetMemberCollectionViewCell.h"

#include "frameworks/communication/FileDownLoadManager.h"
#include "notes/NoteListSupport.h"

TargetMemberCollectionViewCell::TargetMemberCollectionViewCell() {
    auto& content = *contentView();
    memberProfileIV = std::make_shared<ProfileImageView>();
    memberProfileIV->FDM = std::make_shared<FileDownLoadManager>();
    memberProfileIV->setClipsToBounds(true);
    content.addSubview(memberProfileIV);
    memberNameL = std::make_shared<ui::Label>();
    memberNameL->setFont(ui::Font::boldSystemFont(11));
    memberNameL->setTextAlignment(ui::TextAlignment::center);
    content.addSubview(memberNameL);
    memberDepartL = std::make_shared<ui::Label>();
    memberDepartL->setFont(ui::Font::systemFont(10));
    memberDepartL->setTextColor(*ui::Color::fromHex("8B8B8B"));
    memberDepartL->setTextAlignment(ui::TextAlignment::center);
    content.addSubview(memberDepartL);
    memberRemoveBtn = std::make_shared<ui::Button>();
    // The remove button is 22 points square; with a corner radius of half that (11) it shows as a
    // circle in the top-right corner.
    memberRemoveBtn->setImage(NoteListSupport::image("clear"), ui::ControlState::normal);
    memberRemoveBtn->setBackgroundColor(*ui::Color::fromHex("8B8B8B"));
    memberRemoveBtn->layer().cornerRadius = 11;
    content.addSubview(memberRemoveBtn);
}

void TargetMemberCollectionViewCell::configureCell() {
    // Without a receiver, the views keep whatever text and photo they showed before.
    if (!data)
        return;
    memberProfileIV->setPic(data->pic());
    memberNameL->setText(data->uNM().value_or(""));
    memberDepartL->setText(data->poz().value_or(""));
}

void TargetMemberCollectionViewCell::layoutSubviews() {
    CommonCCell::layoutSubviews();
    const auto b = contentView()->bounds();
    // The photo is the largest square that leaves 10 points on each side and 36 points below for
    // the two labels, and it never goes under zero. For example, bounds of 70×100 give min(50, 64)
    // = 50: the photo sits at (10, 4) with radius 25, the name is at y 56 and the position at y
    // 71, ending at 84.
    const double side = std::max(0.0, std::min(b.width() - 20, b.height() - 36));
    memberProfileIV->setFrame({(b.width() - side) / 2, 4, side, side});
    memberProfileIV->layer().cornerRadius = side / 2;
    memberNameL->setFrame({0, side + 6, b.width(), 15});
    memberDepartL->setFrame({0, side + 21, b.width(), 13});
    memberRemoveBtn->setFrame({b.width() - 22, 0, 22, 22});
}
