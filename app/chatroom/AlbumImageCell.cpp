/*
 * Builds one grid tile: a clipped, grey-backed image view with a button of the same size laid over
 * it to catch taps, both sized from the content view on layout.
 */
#include "chatroom/AlbumImageCell.h"

AlbumImageCell::AlbumImageCell() {
    albumImage = std::make_shared<ui::ImageView>();
    albumImage->setClipsToBounds(true);
    albumImage->setBackgroundColor(ui::Color::fromRGB255(230, 232, 236));
    imageBtn = std::make_shared<ui::Button>();
    contentView()->addSubview(albumImage);
    contentView()->addSubview(imageBtn);
}

void AlbumImageCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    // A hairline between tiles; the tiles themselves touch.
    const ui::Rect b = contentView()->bounds();
    // For a 100×100 tile the image gets (0.5, 0.5, 99, 99), while the button keeps the full
    // 100×100.
    albumImage->setFrame({b.origin.x + 0.5, b.origin.y + 0.5, b.width() - 1, b.height() - 1});
    imageBtn->setFrame(b);
}
