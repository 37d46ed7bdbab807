#pragma once

#include <memory>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"
#include "ui/views/ProfileImageView.h"

class RP_DptUser_R;

// A result row of the employee search: photo, presence, name and position, department and duty.
class EmpSearchUserCell : public CommonCell {
  public:
    static constexpr double height = 66;

    EmpSearchUserCell();
    void awakeFromNib();
    void configureCell() override;
    void layoutSubviews() override;

    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::ImageView> state;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> desc;
    std::shared_ptr<RP_DptUser_R> data;

    // "name position " and "department | duty" as the row shows them.
    static std::string nameText(const RP_DptUser_R& user);
    static std::string descText(const RP_DptUser_R& user);
};
