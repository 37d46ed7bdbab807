#pragma once

#include <memory>
#include <string>

#include "chatroom/EmoticonViewDelegate.h"
#include "frameworks/gifview/GifImageView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"

// One chosen emoticon shown large above the input, as a still picture or playing, with a close
// button.
class EmoticonPreviewView : public ui::View {
  public:
    static std::shared_ptr<EmoticonPreviewView> loadFromNib();

    std::shared_ptr<GifImageView> gifIV;
    std::shared_ptr<ui::ImageView> iv;
    std::shared_ptr<ui::Button> closeBtn;
    std::string name;
    bool isGif = false;
    std::weak_ptr<EmoticonPreviewViewDelegate> emoticonPreviewViewDelegate;

    void showEmoticon();
    void close();

    void layoutSubviews() override;
};
