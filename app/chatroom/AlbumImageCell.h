#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionViewCell.h"
#include "platform/uikit/ImageView.h"

// One square of the picture grid: the thumbnail and a button over it that opens the pager.
class AlbumImageCell : public ui::CollectionViewCell {
  public:
    AlbumImageCell();

    std::shared_ptr<ui::ImageView> albumImage;
    std::shared_ptr<ui::Button> imageBtn;

    void layoutSubviews() override;
};
