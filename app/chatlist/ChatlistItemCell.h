#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"

class ImotiLabel;
class ProfileImageView;
class RP_ChatRoomListItem_R;

// A row of the chat tab: picture, name, last message, time, unread badge and favourite star.
class ChatlistItemCell : public CommonCell {
  public:
    ChatlistItemCell();

    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::View> newBadge;  // "new" of the row
    std::shared_ptr<ui::Label> count;
    std::shared_ptr<ImotiLabel> desc;
    std::shared_ptr<ui::Label> date;
    std::shared_ptr<ui::Button> star;
    std::shared_ptr<RP_ChatRoomListItem_R> data;
    // The name of the image the star shows.
    std::string starImage;

    void configureCell() override;
    virtual void updateStar();
    virtual void setRoomPicture();
    virtual void toggleFavorite();
    void onClickStar();
    void layoutSubviews() override;
};
