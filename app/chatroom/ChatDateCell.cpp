/*
 * Shows a date line as a centred, rounded, translucent pill whose text comes unchanged from the
 * message. The pill is 20 points high at y 6 in a fixed 32-point row.
 */
#include "chatroom/ChatDateCell.h"

#include "chatroom/ChatCellSupport.h"
#include "entity/models/ChatMessageModels.h"

ChatDateCell::ChatDateCell() : CommonChatCell(ui::TableViewCellStyle::defaultStyle, "ChatDateCell") {
    setBackgroundColor(ui::Color::clearColor());
    contentView()->setBackgroundColor(ui::Color::clearColor());
    message = std::make_shared<ui::Label>();
    message->setFont(ChatCellSupport::smallFont());
    message->setTextColor(ui::Color::whiteColor());
    message->setTextAlignment(ui::TextAlignment::center);
    message->setBackgroundColor(ui::Color::fromWhite(0, 0.25));
    message->layer().cornerRadius = 10;
    message->setClipsToBounds(true);
    contentView()->addSubview(message);
}

void ChatDateCell::configureCell() {
    if (!data)
        return;
    message->setText(data->chatContent().value_or(""));
    setNeedsLayout();
}

void ChatDateCell::layoutSubviews() {
    CommonChatCell::layoutSubviews();
    // Text width plus 24 of padding, capped at the row width minus 20. Example: a 320-wide row
    // with 80-wide text gives w = 104 at x = 108.
    const double w = std::min(bounds().size.width - 20, message->sizeThatFits({1000, 20}).width + 24);
    message->setFrame({{(bounds().size.width - w) / 2, 6}, {w, 20}});
}

double ChatDateCell::heightFor(const RP_ChatMessageItem_R&, double) {
    return 32;
}
