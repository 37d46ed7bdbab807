#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"

class ProfileImageView;
class RP_DptUser_R;

// One search result of the editor: check button, photo, presence, name and position, department.
class ChatEditSearchUserCell : public CommonCell {
  public:
    ChatEditSearchUserCell();

    std::shared_ptr<ui::Button> check;
    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::ImageView> state;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> desc;
    std::shared_ptr<RP_DptUser_R> data;

    void configureCell() override;
    virtual void toggleCheck();
    void layoutSubviews() override;
};
