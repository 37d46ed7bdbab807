/*
 * Builds the subviews of one deleted-note row and places them with fixed frames measured from the
 * content width. Only the tick button takes touches: every other subview has interaction switched
 * off. The message label's width depends on whether the file icon is hidden, so whoever fills the
 * row must set that flag before layout runs.
 */
#include "notes/DeletedNoteTableViewCell.h"

#include "notes/NoteListSupport.h"

DeletedNoteTableViewCell::DeletedNoteTableViewCell() {
    checkBoxIV = std::make_shared<ui::ImageView>();
    nameL = std::make_shared<ui::Label>();
    messageTypeIV = std::make_shared<ui::ImageView>();
    messageL = std::make_shared<ui::Label>();
    createdL = std::make_shared<ui::Label>();
    createdL->setTextAlignment(ui::TextAlignment::right);
    fileIV = std::make_shared<ui::ImageView>(NoteListSupport::image("file"));
    checkBoxBtn = std::make_shared<ui::Button>();
    checkBoxBtn->setImage(NoteListSupport::image("check_off"), ui::ControlState::normal);
    checkBoxBtn->setImage(NoteListSupport::image("check_on"), ui::ControlState::selected);
    // Switching off interaction here lets taps on the labels and icons fall through to the row,
    // leaving the tick button as the only control.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{checkBoxIV, messageTypeIV, nameL,
                                                                             messageL, createdL, fileIV}) {
        view->setUserInteractionEnabled(false);
        contentView()->addSubview(view);
    }
    // Added last, so it sits above the other subviews and receives its own taps.
    contentView()->addSubview(checkBoxBtn);
}

void DeletedNoteTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    checkBoxBtn->setFrame({4, 16, 44, 44});
    checkBoxIV->setFrame({0, 0, 0, 0});
    messageTypeIV->setFrame({50, 14, 20, 20});
    // Right-aligned in a 92-point box that ends 12 points from the right edge, so dates of any
    // length end at the same place.
    createdL->setFrame({w - 104, 14, 92, 18});
    nameL->setFrame({76, 10, w - 104 - 80, 26});
    // For a 375-point row, the message label is 375 − 76 − 12 − 22 = 265 wide while the file icon
    // shows and 287 while it is hidden.
    const double fileRoom = fileIV->isHidden() ? 0 : 22;
    messageL->setFrame({76, 42, w - 76 - 12 - fileRoom, 22});
    fileIV->setFrame({w - 12 - 16, 45, 16, 16});
}
