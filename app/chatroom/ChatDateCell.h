#pragma once

#include <memory>

#include "platform/uikit/Label.h"
#include "ui/base/CommonChatCell.h"

class RP_ChatMessageItem_R;

// A date line of the room's history, shown as the server wrote it.
class ChatDateCell : public CommonChatCell {
  public:
    ChatDateCell();
    std::shared_ptr<ui::Label> message;
    std::shared_ptr<RP_ChatMessageItem_R> data;

    void configureCell() override;
    void layoutSubviews() override;
    static double heightFor(const RP_ChatMessageItem_R& chat, double width);
};
