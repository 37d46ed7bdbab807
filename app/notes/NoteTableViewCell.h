#pragma once

#include <memory>

#include "entity/models/NoteMessageModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

// One note of the box and favourite lists: sent or received, the other side, title, date, files,
// the urgent mark and, for received notes, whether it was read. The list wires the star and the
// touch area.
class NoteTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* identifier = "NoteTableViewCell";
    static constexpr double rowHeight = 76;

    NoteTableViewCell();

    std::shared_ptr<ui::ImageView> sirenIV;
    std::shared_ptr<ui::Label> nameL;
    std::shared_ptr<ui::ImageView> messageTypeIV;
    std::shared_ptr<ui::Label> messageL;
    std::shared_ptr<ui::Label> createdL;
    std::shared_ptr<ui::ImageView> fileIV;
    std::shared_ptr<ui::ImageView> favoriteIV;
    std::shared_ptr<ui::Button> favoriteBtn;
    std::shared_ptr<ui::Button> touchAreaBtn;

    // Sets every part of the row from the note, so a reused row keeps nothing of its last one.
    void configure(const RP_GetMessageListItem_R& item);

    void layoutSubviews() override;
};
