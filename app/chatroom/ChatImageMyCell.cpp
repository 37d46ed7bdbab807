#include "chatroom/ChatImageMyCell.h"

#include "chatroom/ChatCellSupport.h"
#include "core/AppFunc.h"
#include "entity/models/ChatMessageModels.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "platform/uikit/LongPressGestureRecognizer.h"

ChatImageMyCell::ChatImageMyCell() : CommonChatCell(ui::TableViewCellStyle::defaultStyle, "ChatImageMyCell") {
    setBackgroundColor(ui::Color::clearColor());
    contentView()->setBackgroundColor(ui::Color::clearColor());
    ivImage = std::make_shared<ui::ImageView>();
    ivImage->setClipsToBounds(true);
    ivImage->setContentMode(ui::ContentMode::aspectFit);
    gifIV = std::make_shared<GifImageView>();
    gifIV->setContentMode(ui::ContentMode::aspectFit);
    gifIV->setHidden(true);
    imageBtn = std::make_shared<ui::Button>();
    ChatCellSupport::makeSideViews(*this, date, unreadV, unreadLB);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{ivImage, gifIV, imageBtn})
        contentView()->addSubview(view);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureRecognizerState::began)
            onLongPressWithGesture();
    });
    press->setMinimumPressDuration(0.3);
    unreadV->addGestureRecognizer(press);
}

void ChatImageMyCell::configureCell() {
    if (!data)
        return;
    ChatCellSupport::showTime(*date, *data);
    ChatCellSupport::showUnread(*unreadV, *unreadLB, *data);
    isEmoji = data->chatType() == 6;
    showImage();
    setNeedsLayout();
}

void ChatImageMyCell::showImage() {
    ChatCellSupport::stopGif(*gifIV);
    if (isEmoji) {
        ivImageW = ivImageH = 100;
        if (!data->chatContent() || data->chatContent()->empty())
            return;
        std::string emoticon = *data->chatContent();
        std::erase(emoticon, '/');
        const std::string imageName = AppFunc::emoticonImageName(emoticon).value_or("");
        ivImage->setHidden(false);
        if (ui::Text::lowercaseContains(emoticon, "ani_")) {
            gifIV->setHidden(false);
            ivImage->setImage(ui::Image::named(imageName + "_img"));
        } else {
            gifIV->setHidden(true);
            ivImage->setContentMode(ui::ContentMode::aspectFit);
            ivImage->setImage(ui::Image::named(imageName));
        }
        return;
    }
    ivImageW = ivImageH = 120;
    ivImage->setHidden(false);
    gifIV->setHidden(true);
    ivImage->setImage(ChatCellSupport::placeholder());
    ivImage->setContentMode(ui::ContentMode::aspectFit);
    auto image = ChatCellSupport::thumbnail(data->chatContent_TypeImage().get());
    if (!image)
        return;
    ivImage->setImage(image);
    ivImage->setContentMode(ui::ContentMode::right);
    const ui::Size area = ChatCellSupport::pictureArea(image, true, true);
    ivImageW = area.width;
    ivImageH = area.height;
}

void ChatImageMyCell::onLongPressWithGesture() {
    ui::log("@@@ ChatImageMyCell.onLongPress");
}

void ChatImageMyCell::playGif() {
    if (!data || !isEmoji || gifIV->isHidden())
        return;
    ivImage->setHidden(true);
    if (!data->chatContent())
        return;
    ChatCellSupport::animateGif(*gifIV, ChatCellSupport::emoticonName(*data), 3);
}

void ChatImageMyCell::prepareForReuse() {
    CommonChatCell::prepareForReuse();
    ChatCellSupport::stopGif(*gifIV);
}

void ChatImageMyCell::layoutSubviews() {
    CommonChatCell::layoutSubviews();
    const ui::Rect area{{bounds().size.width - 10 - ivImageW, 4}, {ivImageW, ivImageH}};
    ivImage->setFrame(area);
    gifIV->setFrame(area);
    imageBtn->setFrame(area);
    ChatCellSupport::layoutSideViews(area, true, *date, *unreadV, *unreadLB);
}

double ChatImageMyCell::heightFor(const RP_ChatMessageItem_R& chat, double) {
    return 4 + ChatCellSupport::pictureArea(chat, true).height + 6;
}
