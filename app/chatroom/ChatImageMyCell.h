#pragma once

#include <memory>

#include "frameworks/gifview/GifImageView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonChatCell.h"

class RP_ChatMessageItem_R;

// The user's own picture or emoticon on the right; a tap on the picture opens the album.
class ChatImageMyCell : public CommonChatCell {
  public:
    ChatImageMyCell();

    std::shared_ptr<GifImageView> gifIV;
    std::shared_ptr<ui::ImageView> ivImage;
    // Size of the picture area.
    double ivImageW = 120;
    double ivImageH = 120;
    std::shared_ptr<ui::View> unreadV;
    std::shared_ptr<ui::Label> unreadLB;
    std::shared_ptr<ui::Label> date;
    std::shared_ptr<ui::Button> imageBtn;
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
