/*
 * Declares the result row of the receiver chooser. It carries the member record it shows, and the
 * controller drives its tick, its badges and their buttons.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "entity/models/OrganisationModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"
#include "ui/views/ProfileImageView.h"

// One member found by the receiver chooser: tick box, photo, name, department and the to/cc mark.
class NoteSearchedTableViewCell : public CommonCell {
  public:
    // The reuse key under which the controller registers and dequeues this cell.
    static constexpr const char* identifier = "NoteSearchedTableViewCell";
    // The height the controller returns for every result row.
    static constexpr double rowHeight = 60;

    NoteSearchedTableViewCell();

    std::shared_ptr<ui::Button> addCcMemberBtn;
    std::shared_ptr<ui::Button> addToMemberBtn;
    std::shared_ptr<ui::View> toMemberV;
    std::shared_ptr<ui::View> ccMemberV;
    std::shared_ptr<ui::Label> memberNameL;
    std::shared_ptr<ui::Label> memberDepartL;
    std::shared_ptr<ProfileImageView> memberProfileIV;
    std::shared_ptr<ui::Button> checkBoxBtn;
    std::shared_ptr<ui::View> statusDotV;
    // Set by the controller before it calls configureCell.
    std::shared_ptr<RP_DptUser_R> data;
    std::int32_t addMemberType = 1;

    void configureCell() override;
    void layoutSubviews() override;
};
