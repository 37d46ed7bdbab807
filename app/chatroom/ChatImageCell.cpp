/*
 * Shows another user's picture or emoticon message. The sender photo and name sit on the left,
 * with the picture area below the name at x 54 and the time and unread figure to its right.
 * configureCell fills the views and calls showImage, which sets ivImageW and ivImageH for
 * layoutSubviews to read. Animated emoticons show a still frame until playGif is called, and
 * prepareForReuse drops the animation.
 */
#include "chatroom/ChatImageCell.h"

#include "chatroom/ChatCellSupport.h"
#include "core/AppFunc.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "ui/layout/ViewExtensions.h"

ChatImageCell::ChatImageCell() : CommonChatCell(ui::TableViewCellStyle::defaultStyle, "ChatImageCell") {
    setBackgroundColor(ui::Color::clearColor());
    contentView()->setBackgroundColor(ui::Color::clearColor());
    profile = std::make_shared<ProfileImageView>(ui::Rect{{10, 4}, {36, 36}});
    profile->FDM = std::make_shared<FileDownLoadManager>();
    setImageMask(*profile, "profile_empty");
    name = std::make_shared<ui::Label>();
    name->setFont(ChatCellSupport::nameFont());
    name->setTextColor(ui::Color::darkGrayColor());
    ivImage = std::make_shared<ui::ImageView>();
    ivImage->setClipsToBounds(true);
    ivImage->setContentMode(ui::ContentMode::aspectFit);
    gifIV = std::make_shared<GifImageView>();
    gifIV->setContentMode(ui::ContentMode::aspectFit);
    gifIV->setHidden(true);
    ChatCellSupport::makeSideViews(*this, date, unreadV, unreadLB);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{profile, name, ivImage, gifIV})
        contentView()->addSubview(view);
    // Fires once per press, when the press begins after 0.3 s on the unread figure.
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureRecognizerState::began)
            onLongPressWithGesture();
    });
    press->setMinimumPressDuration(0.3);
    unreadV->addGestureRecognizer(press);
}

void ChatImageCell::configureCell() {
    if (!data)
        return;
    ChatCellSupport::showSenderPhoto(*profile, *data);
    name->setText(data->chatterInfo().value_or(""));
    ChatCellSupport::showTime(*date, *data);
    ChatCellSupport::showUnread(*unreadV, *unreadLB, *data);
    isEmoji = data->chatType() == 6;
    showImage();
    setNeedsLayout();
}

void ChatImageCell::showImage() {
    // Emoticons take a fixed 100 x 100 area. The name is built by stripping '/', as emoticonName
    // does for playGif.
    if (isEmoji) {
        ivImageW = ivImageH = 100;
        if (!data->chatContent() || data->chatContent()->empty())
            return;
        std::string emoticon = *data->chatContent();
        std::erase(emoticon, '/');
        const std::string imageName = AppFunc::emoticonImageName(emoticon).value_or("");
        ivImage->setHidden(false);
        // An animated emoticon shows its "_img" still in ivImage and unhides gifIV, which is what
        // lets playGif run later.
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
    // The placeholder shows at 120 x 120 first and stays when no bytes came out of the thumbnail.
    ivImageW = ivImageH = 120;
    ivImage->setHidden(false);
    gifIV->setHidden(true);
    ivImage->setImage(ChatCellSupport::placeholder());
    ivImage->setContentMode(ui::ContentMode::aspectFit);
    bool decoded = false;
    auto image = ChatCellSupport::thumbnail(data->chatContent_TypeImage().get(), &decoded);
    if (!decoded)
        return;
    // The image may be null when the bytes are no picture. Its area is then 0 x 0, and otherwise
    // each side is capped at 120.
    ivImage->setImage(image);
    ivImage->setContentMode(ui::ContentMode::left);
    const ui::Size area = ChatCellSupport::pictureArea(image, true, false);
    ivImageW = area.width;
    ivImageH = area.height;
}

void ChatImageCell::onLongPressWithGesture() {
    ui::log("@@@ ChatImageCell.onLongPress");
}

void ChatImageCell::playGif() {
    // Runs only for an animated emoticon that showImage prepared. It hides the still picture and
    // plays the GIF three times.
    if (!data || !isEmoji || gifIV->isHidden())
        return;
    ivImage->setHidden(true);
    if (!data->chatContent())
        return;
    ChatCellSupport::animateGif(*gifIV, ChatCellSupport::emoticonName(*data), 3);
}

void ChatImageCell::prepareForReuse() {
    CommonChatCell::prepareForReuse();
    ChatCellSupport::stopGif(*gifIV);
}

void ChatImageCell::layoutSubviews() {
    CommonChatCell::layoutSubviews();
    name->setFrame({{54, 4}, {bounds().size.width - 120, 16}});
    const ui::Rect area{{54, 22}, {ivImageW, ivImageH}};
    ivImage->setFrame(area);
    gifIV->setFrame(area);
    ChatCellSupport::layoutSideViews(area, false, *date, *unreadV, *unreadLB);
}

double ChatImageCell::heightFor(const RP_ChatMessageItem_R& chat, double) {
    // 22 of top offset, the picture height and 6 below, with at least 48. Example: an emoticon
    // gives 22 + 100 + 6 = 128, a 60-high thumbnail gives 88, and a 0 x 0 area gives 48.
    return std::max(48.0, 22 + ChatCellSupport::pictureArea(chat, false).height + 6);
}
