#pragma once

#include <memory>

#include "frameworks/gifview/GifImageView.h"
#include "platform/uikit/CollectionViewCell.h"
#include "platform/uikit/ImageView.h"

// One emoticon of the keypad's grid: a still picture (the GIF view stays hidden in the keypad).
class EmoticonCollectionViewCell : public ui::CollectionViewCell {
  public:
    EmoticonCollectionViewCell();

    std::shared_ptr<GifImageView> gifIV;
    std::shared_ptr<ui::ImageView> iv;

    void layoutSubviews() override;
};
