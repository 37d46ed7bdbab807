/*
 * Builds one keypad grid cell with a hidden GIF view and a hidden, clipped still view, both
 * stretched over the content view on every layout.
 */
#include "chatroom/EmoticonCollectionViewCell.h"

EmoticonCollectionViewCell::EmoticonCollectionViewCell() {
    gifIV = std::make_shared<GifImageView>();
    gifIV->setHidden(true);
    iv = std::make_shared<ui::ImageView>();
    iv->setHidden(true);
    iv->setClipsToBounds(true);
    contentView()->addSubview(gifIV);
    contentView()->addSubview(iv);
}

void EmoticonCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    gifIV->setFrame(contentView()->bounds());
    iv->setFrame(contentView()->bounds());
}
