/*
 * Declares the receiver chip cell: a photo, a name, a position and a remove button, all filled
 * from one shared `RP_DptUser_R` when `configureCell` runs.
 */
#pragma once

#include <memory>

#include "entity/models/OrganisationModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCCell.h"
#include "ui/views/ProfileImageView.h"

// One chosen receiver as a chip: photo, name, position and a remove button.
class TargetMemberCollectionViewCell : public CommonCCell {
  public:
    static constexpr const char* identifier = "TargetMemberCollectionViewCell";

    TargetMemberCollectionViewCell();

    std::shared_ptr<ui::Label> memberNameL;
    std::shared_ptr<ui::Label> memberDepartL;
    std::shared_ptr<ui::Button> memberRemoveBtn;
    std::shared_ptr<ProfileImageView> memberProfileIV;
    // The receiver this chip shows; while it is null, `configureCell` leaves the views untouched.
    std::shared_ptr<RP_DptUser_R> data;

    void configureCell() override;
    void layoutSubviews() override;
};
