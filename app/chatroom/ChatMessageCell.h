#pragma once

#include <memory>

#include "chatroom/ImotiLabel.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonChatCell.h"
#include "ui/views/ProfileImageView.h"

class RP_ChatMessageItem_R;

// Another member's text or file message: photo, name, bubble, time, unread figure.
class ChatMessageCell : public CommonChatCell {
  public:
    ChatMessageCell();
    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::View> messageBg;
    std::shared_ptr<ImotiLabel> message;
    std::shared_ptr<ui::Label> date;
    std::shared_ptr<ui::View> unreadV;
    std::shared_ptr<ui::Label> unreadLB;
    std::shared_ptr<RP_ChatMessageItem_R> data;

    void configureCell() override;
    void showMessage();
    void onLongPressWithGesture();
    void layoutSubviews() override;
    static double heightFor(const RP_ChatMessageItem_R& chat, double width);
};
