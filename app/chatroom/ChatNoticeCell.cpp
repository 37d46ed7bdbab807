#include "chatroom/ChatNoticeCell.h"

#include <cmath>

#include "chatroom/ChatCellSupport.h"
#include "entity/models/ChatMessageModels.h"

namespace {
ui::Size noticeSize(const std::string& text, double width) {
    ui::Label label;
    label.setFont(ChatCellSupport::smallFont());
    label.setNumberOfLines(0);
    label.setText(text);
    auto size = label.sizeThatFits({width - 40, 100000});
    return {std::ceil(size.width), std::max(16.0, std::ceil(size.height))};
}
}  // namespace

ChatNoticeCell::ChatNoticeCell() : CommonChatCell(ui::TableViewCellStyle::defaultStyle, "ChatNoticeCell") {
    setBackgroundColor(ui::Color::clearColor());
    contentView()->setBackgroundColor(ui::Color::clearColor());
    message = std::make_shared<ui::Label>();
    message->setFont(ChatCellSupport::smallFont());
    message->setTextColor(ui::Color::darkGrayColor());
    message->setTextAlignment(ui::TextAlignment::center);
    message->setNumberOfLines(0);
    contentView()->addSubview(message);
}

void ChatNoticeCell::configureCell() {
    if (!data)
        return;
    message->setText(data->chatContent().value_or(""));
    setNeedsLayout();
}

void ChatNoticeCell::layoutSubviews() {
    CommonChatCell::layoutSubviews();
    const auto size = noticeSize(message->text(), bounds().size.width);
    message->setFrame({{20, 6}, {bounds().size.width - 40, size.height}});
}

double ChatNoticeCell::heightFor(const RP_ChatMessageItem_R& chat, double width) {
    return noticeSize(chat.chatContent().value_or(""), width).height + 12;
}
