#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

// One box of the notes drawer: its name and a button over the whole row.
class NoteRightMenuViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* identifier = "NoteRightMenuViewCell";
    static constexpr double rowHeight = 52;

    NoteRightMenuViewCell();

    std::shared_ptr<ui::Label> menuNameL;
    std::shared_ptr<ui::Button> menuBtn;

    void layoutSubviews() override;
};
