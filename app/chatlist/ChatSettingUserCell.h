#pragma once

#include <memory>

#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"

class ProfileImageView;
class RP_DptUser_R;

// A member row of the room settings panel: photo, name and position, department.
class ChatSettingUserCell : public CommonCell {
  public:
    ChatSettingUserCell();

    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> desc;
    std::shared_ptr<RP_DptUser_R> data;

    void configureCell() override;
    void layoutSubviews() override;
};
