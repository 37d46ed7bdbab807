/*
 * Declares the chooser's room row: its views, the room it shows, and the onSelect callback through
 * which a check reaches ChatSelectVC.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"

class ImotiLabel;
class ProfileImageView;
class RP_ChatRoomListItem_R;

// A room of the chooser: check box, picture, name and last message.
class ChatSelectItemCell : public CommonCell {
  public:
    ChatSelectItemCell();

    std::shared_ptr<ui::Button> check;
    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::ImageView> state;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ImotiLabel> desc;
    std::shared_ptr<RP_ChatRoomListItem_R> data;
    // Called with the room id and the box's new state after each tap; when left empty, a tap only
    // flips the box.
    std::function<void(const std::string& roomId, bool selected)> onSelect;

    void configureCell() override;
    virtual void setRoomPicture();
    virtual void toggleCheck();
    void layoutSubviews() override;
};
