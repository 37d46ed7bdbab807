/*
 * Builds one attachment row: a grey strip with the file name and a remove button at its right end.
 */
#include "notes/SendNoteFileItemView.h"

#include "notes/NoteListSupport.h"

SendNoteFileItemView::SendNoteFileItemView() {
    setBackgroundColor(*ui::Color::fromHex("F5F5F5"));
    fileNameL = std::make_shared<ui::Label>();
    fileNameL->setFont(ui::Font::systemFont(13));
    fileNameL->setTextColor(*ui::Color::fromHex("333333"));
    addSubview(fileNameL);
    removeBtn = std::make_shared<ui::Button>();
    removeBtn->setImage(NoteListSupport::image("clear"), ui::ControlState::normal);
    addSubview(removeBtn);
}

void SendNoteFileItemView::layoutSubviews() {
    ui::View::layoutSubviews();
    const auto b = bounds();
    // The name's width is clamped at 0, so a strip narrower than 50 gets no negative width.
    fileNameL->setFrame({10, 0, std::max(0.0, b.width() - 50), b.height()});
    // The 28-point button is centred vertically: in a 32-point row it sits at y 2.
    removeBtn->setFrame({b.width() - 36, (b.height() - 28) / 2, 28, 28});
}
