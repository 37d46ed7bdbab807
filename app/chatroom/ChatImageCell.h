#pragma once

#include <memory>

#include "frameworks/gifview/GifImageView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonChatCell.h"
#include "ui/views/ProfileImageView.h"

class RP_ChatMessageItem_R;

// Another member's picture or emoticon: photo, name, the picture, time, unread figure.
class ChatImageCell : public CommonChatCell {
  public:
    ChatImageCell();
    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<GifImageView> gifIV;
    std::shared_ptr<ui::ImageView> ivImage;
    // Size of the picture area.
    double ivImageW = 120;
    double ivImageH = 120;
    std::shared_ptr<ui::View> unreadV;
    std::shared_ptr<ui::Label> unreadLB;
    std::shared_ptr<ui::Label> date;

    std::shared_ptr<RP_ChatMessageItem_R> data;
    bool isEmoji = false;

    void configureCell() override;
    void showImage();
    void onLongPressWithGesture();
    void playGif();
    void prepareForReuse() override;
    void layoutSubviews() override;
    static double heightFor(const RP_ChatMessageItem_R& chat, double width);
};
