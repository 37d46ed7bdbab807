/*
 * Declares the row cell used for one deleted note, with the reuse identifier and fixed height that
 * the deleted-notes screen registers and reports.
 */
#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

// One deleted note with its tick box; the deleted-notes screen fills and wires it.
class DeletedNoteTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* identifier = "DeletedNoteTableViewCell";
    // Matches the frames laid out: the message line ends at 64 and the tick button at 60, leaving
    // a bottom margin.
    static constexpr double rowHeight = 76;

    DeletedNoteTableViewCell();

    std::shared_ptr<ui::ImageView> checkBoxIV;
    std::shared_ptr<ui::Label> nameL;
    std::shared_ptr<ui::ImageView> messageTypeIV;
    std::shared_ptr<ui::Label> messageL;
    std::shared_ptr<ui::Label> createdL;
    std::shared_ptr<ui::ImageView> fileIV;
    std::shared_ptr<ui::Button> checkBoxBtn;

    void layoutSubviews() override;
};
