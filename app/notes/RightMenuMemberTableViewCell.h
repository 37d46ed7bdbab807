#pragma once

#include <memory>

#include "entity/models/OrganisationModels.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"
#include "ui/views/ProfileImageView.h"

// One receiver of the note detail's side menu: photo, name and position, department, "TO" or "CC".
class RightMenuMemberTableViewCell : public CommonCell {
  public:
    static constexpr const char* identifier = "RightMenuMemberTableViewCell";
    static constexpr double rowHeight = 64;

    RightMenuMemberTableViewCell();

    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> desc;
    std::shared_ptr<ui::Label> receiveTypeL;
    std::shared_ptr<RP_DptUser_R> data;

    void configureCell() override;
    void layoutSubviews() override;
};
