/*
 * Builds one drawer row: a grey 16pt label inset 24pt from the left, and a button laid over the
 * whole row that takes every tap, since the label ignores touches.
 */
#include "notes/NoteRightMenuViewCell.h"

NoteRightMenuViewCell::NoteRightMenuViewCell() {
    menuNameL = std::make_shared<ui::Label>();
    menuNameL->setFont(ui::Font::systemFont(16));
    menuNameL->setTextColor(ui::Color::fromRGB255(0x33, 0x33, 0x33));
    menuNameL->setUserInteractionEnabled(false);
    menuBtn = std::make_shared<ui::Button>();
    contentView()->addSubview(menuNameL);
    contentView()->addSubview(menuBtn);
}

void NoteRightMenuViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto b = contentView()->bounds();
    menuNameL->setFrame({24, 0, b.width() - 36, b.height()});
    menuBtn->setFrame(b);
}
