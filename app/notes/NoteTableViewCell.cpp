/*
 * Builds and fills one row of a note list. The constructor stacks the views and leaves only the
 * two buttons touchable. configure sets every part from one list item and asks for layout, and
 * layoutSubviews then places the parts by fixed offsets from the row's width.
 */
#include "notes/NoteTableViewCell.h"

#include "notes/NoteListSupport.h"

NoteTableViewCell::NoteTableViewCell() {
    sirenIV = std::make_shared<ui::ImageView>(NoteListSupport::image("siren"));
    nameL = std::make_shared<ui::Label>();
    messageTypeIV = std::make_shared<ui::ImageView>();
    messageL = std::make_shared<ui::Label>();
    createdL = std::make_shared<ui::Label>();
    createdL->setTextAlignment(ui::TextAlignment::right);
    fileIV = std::make_shared<ui::ImageView>(NoteListSupport::image("file"));
    favoriteIV = std::make_shared<ui::ImageView>();
    touchAreaBtn = std::make_shared<ui::Button>();
    favoriteBtn = std::make_shared<ui::Button>();
    favoriteBtn->setImage(NoteListSupport::image("star_off"), ui::ControlState::normal);
    favoriteBtn->setImage(NoteListSupport::image("star_on"), ui::ControlState::selected);
    // The touch area lies under the star, so the star keeps its own taps.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             touchAreaBtn, messageTypeIV, sirenIV, nameL, messageL, createdL, fileIV, favoriteIV,
             favoriteBtn})
        contentView()->addSubview(view);
    // These views take no touches, so a tap on any of them falls through to the touch area behind.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             messageTypeIV, sirenIV, nameL, messageL, createdL, fileIV, favoriteIV})
        view->setUserInteractionEnabled(false);
}

void NoteTableViewCell::configure(const RP_GetMessageListItem_R& item) {
    // Type 1 is taken as a note this user sent: it gets the send icon and the receivers' names,
    // any other type the sender's name.
    const bool sent = item.messageType() == 1;
    // Only received notes can be unread, so a sent row is always drawn grey and regular.
    const bool unread = !sent && item.isRead() == 0;
    messageTypeIV->setImage(NoteListSupport::image(sent ? "send" : "receive"));
    nameL->setText(sent ? item.receiverNames().value_or("") : item.senderName().value_or(""));
    nameL->setFont(ui::Font::systemFont(18, unread ? ui::FontWeight::semibold : ui::FontWeight::regular));
    messageL->setFont(ui::Font::systemFont(14));
    createdL->setFont(ui::Font::systemFont(12));
    const auto colour = *ui::Color::fromHex(unread ? "000000" : "A8A8A8");
    for (const auto& label : {nameL, messageL, createdL})
        label->setTextColor(colour);
    // The clip shows only when files is present and not empty; an absent list hides it as an empty
    // one does.
    fileIV->setHidden(!item.files() || item.files()->empty());
    messageL->setText(item.title().value_or(""));
    // Class 5 is what the composer sets for an urgent note, so the siren shows only on those.
    sirenIV->setHidden(item.messageClass() != 5);
    createdL->setText(NoteListSupport::rowDateText(item));
    setNeedsLayout();
}

// Every frame follows the content width w. With w = 400 the date sits at x 250, 92 wide, and the
// name runs from 42 to 246.
void NoteTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto b = contentView()->bounds();
    const double w = b.width();
    touchAreaBtn->setFrame(b);
    messageTypeIV->setFrame({14, 14, 20, 20});
    double nameX = 42;
    // A shown siren takes the slot at 42 and pushes the name to 66, narrowing it by 24.
    if (!sirenIV->isHidden()) {
        sirenIV->setFrame({42, 14, 20, 20});
        nameX = 66;
    }
    createdL->setFrame({w - 150, 14, 92, 18});
    nameL->setFrame({nameX, 10, w - 150 - nameX - 4, 26});
    favoriteBtn->setFrame({w - 50, 16, 44, 44});
    // A file clip takes 22 points from the title: at w = 400 the title is 280 wide with a clip and
    // 302 without, and the clip sits at x 328.
    const double fileRoom = fileIV->isHidden() ? 0 : 22;
    messageL->setFrame({42, 42, w - 42 - 56 - fileRoom, 22});
    fileIV->setFrame({w - 50 - fileRoom, 45, 16, 16});
    favoriteIV->setFrame({0, 0, 0, 0});
}
