#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCCell.h"

class ProfileImageView;
class RP_DptUser_R;

// One person of the editor's strip: photo, name, position, and a remove button for a pick.
class ChatEditJoinUserCell : public CommonCCell {
  public:
    ChatEditJoinUserCell();

    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> desc;
    std::shared_ptr<ui::Button> clear;
    std::shared_ptr<RP_DptUser_R> data;

    void configureCell() override;
    virtual void removeUser();
    void layoutSubviews() override;
};
