/*
 * Builds one result row of the receiver chooser. The row has a tick box with off and on images, a
 * round 36pt photo, a bold name, a grey department line and two rounded badges marked TO and CC.
 * configureCell fills the photo and text from data. The controller sets the tick, the badge
 * visibility and the button actions itself. layoutSubviews uses fixed insets and centres the tick
 * box, the photo and the badges vertically.
 */
#include "notes/NoteSearchedTableViewCell.h"

#include "frameworks/communication/FileDownLoadManager.h"
#include "notes/NoteListSupport.h"

namespace {

// Makes a small white-titled, bold 12pt badge with corners rounded at 4pt. The colour must parse
// as hex, because the result of fromHex is dereferenced without a check.
std::shared_ptr<ui::Button> markButton(const std::string& title, const char* colour) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::system);
    b->setTitle(title, ui::ControlState::normal);
    b->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    b->titleLabel()->setFont(ui::Font::boldSystemFont(12));
    b->setBackgroundColor(*ui::Color::fromHex(colour));
    b->layer().cornerRadius = 4;
    return b;
}

}  // namespace

NoteSearchedTableViewCell::NoteSearchedTableViewCell() {
    auto& content = *contentView();
    checkBoxBtn = std::make_shared<ui::Button>();
    checkBoxBtn->setImage(NoteListSupport::image("check_off"), ui::ControlState::normal);
    checkBoxBtn->setImage(NoteListSupport::image("check_on"), ui::ControlState::selected);
    content.addSubview(checkBoxBtn);
    memberProfileIV = std::make_shared<ProfileImageView>();
    // Each cell gets its own FileDownLoadManager for its photo.
    memberProfileIV->FDM = std::make_shared<FileDownLoadManager>();
    memberProfileIV->layer().cornerRadius = 18;
    memberProfileIV->setClipsToBounds(true);
    content.addSubview(memberProfileIV);
    statusDotV = std::make_shared<ui::View>();
    content.addSubview(statusDotV);
    memberNameL = std::make_shared<ui::Label>();
    memberNameL->setFont(ui::Font::boldSystemFont(14));
    content.addSubview(memberNameL);
    memberDepartL = std::make_shared<ui::Label>();
    memberDepartL->setFont(ui::Font::systemFont(12));
    memberDepartL->setTextColor(*ui::Color::fromHex("8B8B8B"));
    content.addSubview(memberDepartL);
    toMemberV = std::make_shared<ui::View>();
    content.addSubview(toMemberV);
    addToMemberBtn = markButton("TO", "3B5998");
    toMemberV->addSubview(addToMemberBtn);
    ccMemberV = std::make_shared<ui::View>();
    content.addSubview(ccMemberV);
    addCcMemberBtn = markButton("CC", "F08C00");
    ccMemberV->addSubview(addCcMemberBtn);
}

void NoteSearchedTableViewCell::configureCell() {
    // Without data, the labels and photo keep whatever a previous use of this cell set.
    if (!data)
        return;
    memberProfileIV->setPic(data->pic());
    // The name and the poz value are joined by a space, with a trailing space. An absent value
    // becomes an empty string, so an absent poz gives "name  ".
    memberNameL->setText(data->uNM().value_or("") + " " + data->poz().value_or("") + " ");
    memberDepartL->setText(data->dept().value_or(""));
}

void NoteSearchedTableViewCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const auto b = contentView()->bounds();
    // For a 60pt row, the tick box sits at y 14 and the photo at y 12.
    checkBoxBtn->setFrame({8, (b.height() - 32) / 2, 32, 32});
    memberProfileIV->setFrame({46, (b.height() - 36) / 2, 36, 36});
    memberNameL->setFrame({92, 10, b.width() - 160, 20});
    memberDepartL->setFrame({92, 32, b.width() - 160, 18});
    // Both badge holders share one 44×26 frame 12pt from the right edge. Only one of them is
    // visible at a time, because the controller hides the other for each row.
    for (const auto& v : {toMemberV, ccMemberV})
        v->setFrame({b.width() - 56, (b.height() - 26) / 2, 44, 26});
    addToMemberBtn->setFrame({0, 0, 44, 26});
    addCcMemberBtn->setFrame({0, 0, 44, 26});
}
