#include "chatroom/ChatMessageCell.h"

#include "chatroom/ChatCellSupport.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "ui/layout/ViewExtensions.h"

ChatMessageCell::ChatMessageCell() : CommonChatCell(ui::TableViewCellStyle::defaultStyle, "ChatMessageCell") {
    setBackgroundColor(ui::Color::clearColor());
    contentView()->setBackgroundColor(ui::Color::clearColor());
    profile = std::make_shared<ProfileImageView>(ui::Rect{{10, 4}, {36, 36}});
    profile->FDM = std::make_shared<FileDownLoadManager>();
    setImageMask(*profile, "profile_empty");
    name = std::make_shared<ui::Label>();
    name->setFont(ChatCellSupport::nameFont());
    name->setTextColor(ui::Color::darkGrayColor());
    messageBg = std::make_shared<ui::View>();
    messageBg->setBackgroundColor(ui::Color::whiteColor());
    messageBg->layer().cornerRadius = 12;
    messageBg->layer().maskedCorners = 14;  // all but the top-left
    message = std::make_shared<ImotiLabel>();
    message->setFont(ChatCellSupport::messageFont());
    message->setNumberOfLines(0);
    ChatCellSupport::makeSideViews(*this, date, unreadV, unreadLB);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<ui::View>>{profile, name, messageBg, message})
        contentView()->addSubview(view);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureRecognizerState::began)
            onLongPressWithGesture();
    });
    press->setMinimumPressDuration(0.3);
    unreadV->addGestureRecognizer(press);
}

void ChatMessageCell::configureCell() {
    if (!data)
        return;
    ChatCellSupport::showSenderPhoto(*profile, *data);
    name->setText(data->chatterInfo().value_or(""));
    showMessage();
    ChatCellSupport::showTime(*date, *data);
    ChatCellSupport::showUnread(*unreadV, *unreadLB, *data);
    setNeedsLayout();
}

void ChatMessageCell::showMessage() {
    ChatCellSupport::showMessage(*message, *data, isSearch, keyword);
}

void ChatMessageCell::onLongPressWithGesture() {
    ui::log("@@@ ChatMessageCell.onLongPress");
}

void ChatMessageCell::layoutSubviews() {
    CommonChatCell::layoutSubviews();
    const double width = bounds().size.width;
    name->setFrame({{54, 4}, {width - 120, 16}});
    const ui::Size text = data ? ChatCellSupport::messageTextSize(*data, width) : ui::Size{0, 18};
    const ui::Rect bubble{{54, 22}, {text.width + 20, text.height + 16}};
    messageBg->setFrame(bubble);
    message->setFrame({{bubble.origin.x + 10, bubble.origin.y + 8}, text});
    ChatCellSupport::layoutSideViews(bubble, false, *date, *unreadV, *unreadLB);
}

double ChatMessageCell::heightFor(const RP_ChatMessageItem_R& chat, double width) {
    return std::max(48.0, 22 + ChatCellSupport::messageTextSize(chat, width).height + 16 + 6);
}
