#include "chatroom/ChatMessageMyCell.h"

#include "chatroom/ChatCellSupport.h"
#include "entity/models/ChatMessageModels.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/LongPressGestureRecognizer.h"

ChatMessageMyCell::ChatMessageMyCell()
    : CommonChatCell(ui::TableViewCellStyle::defaultStyle, "ChatMessageMyCell") {
    setBackgroundColor(ui::Color::clearColor());
    contentView()->setBackgroundColor(ui::Color::clearColor());
    messageBg = std::make_shared<ui::View>();
    messageBg->setBackgroundColor(ui::Color::fromRGB255(255, 236, 66));
    messageBg->layer().cornerRadius = 12;
    messageBg->layer().maskedCorners = 7;  // all but the bottom-right
    message = std::make_shared<ImotiLabel>();
    message->setFont(ChatCellSupport::messageFont());
    message->setNumberOfLines(0);
    ChatCellSupport::makeSideViews(*this, date, unreadV, unreadLB);
    contentView()->addSubview(messageBg);
    contentView()->addSubview(message);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureRecognizerState::began)
            onLongPressWithGesture();
    });
    press->setMinimumPressDuration(0.3);
    unreadV->addGestureRecognizer(press);
}

void ChatMessageMyCell::configureCell() {
    if (!data)
        return;
    showMessage();
    ChatCellSupport::showTime(*date, *data);
    ChatCellSupport::showUnread(*unreadV, *unreadLB, *data);
    setNeedsLayout();
}

void ChatMessageMyCell::showMessage() {
    ChatCellSupport::showMessage(*message, *data, isSearch, keyword);
}

void ChatMessageMyCell::onLongPressWithGesture() {
    ui::log("@@@ ChatMessageMyCell.onLongPress");
}

void ChatMessageMyCell::layoutSubviews() {
    CommonChatCell::layoutSubviews();
    const double width = bounds().size.width;
    const ui::Size text = data ? ChatCellSupport::messageTextSize(*data, width) : ui::Size{0, 18};
    const ui::Rect bubble{{width - 10 - text.width - 20, 4}, {text.width + 20, text.height + 16}};
    messageBg->setFrame(bubble);
    message->setFrame({{bubble.origin.x + 10, bubble.origin.y + 8}, text});
    ChatCellSupport::layoutSideViews(bubble, true, *date, *unreadV, *unreadLB);
}

double ChatMessageMyCell::heightFor(const RP_ChatMessageItem_R& chat, double width) {
    return 4 + ChatCellSupport::messageTextSize(chat, width).height + 16 + 6;
}
