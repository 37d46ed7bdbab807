#pragma once

#include <memory>

#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"

class ProfileImageView;
class RP_ChatLogListItem_R;

// A row of the rooms left: picture, name and the time of the last message.
class ChatLoglistItemCell : public CommonCell {
  public:
    ChatLoglistItemCell();

    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> date;
    std::shared_ptr<RP_ChatLogListItem_R> data;

    void configureCell() override;
    virtual void setRoomPicture();
    void layoutSubviews() override;
};
