#pragma once

#include <memory>

#include "chatroom/ImotiLabel.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonChatCell.h"

class RP_ChatMessageItem_R;

// The user's own text or file message: bubble on the right, time and unread figure beside it.
class ChatMessageMyCell : public CommonChatCell {
  public:
    ChatMessageMyCell();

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
