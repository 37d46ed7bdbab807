/*
 * Builds the album row and binds it to a BucketData. The constructor places a grey cover view and
 * two labels through ControlHelper. setData first clears what the reused cell last showed, then
 * picks a cover: the bucket's ready image if it has one, else a thumbnail of the album's first
 * asset. That thumbnail is asked through the image manager the controller sets before each setData
 * call.
 */
#include "chatroom/photo/BucketView.h"

#include "chatroom/photo/PhotoThumbnail.h"
#include "ui/layout/ControlHelper.h"

BucketView::BucketView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    bucketImageView = std::make_shared<ui::ImageView>();
    bucketImageView->setBackgroundColor(ui::Color::fromRGB255(165, 165, 171));
    bucketImageView->setContentMode(ui::ContentMode::aspectFit);
    bucketImageView->setClipsToBounds(true);
    ControlHelper::addCellParams(*this, false, false, false, false, 60, 60, 0, 0, 0, 0)->baseView =
        bucketImageView;
    addSubview(bucketImageView);
    bucketNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 30, 15, 70, 60, 0, 16);
    imageCountTextView = ControlHelper::createCellLabel(*this, false, false, false, true, false,
                                                        ui::Color::fromRGB255(42, 65, 113), std::nullopt, 60,
                                                        30, 15, 0, 0, 0, 12);
    imageCountTextView->setTextAlignment(ui::TextAlignment::center);
    addSubview(bucketNameTextView);
    addSubview(imageCountTextView);
}

void BucketView::setData(const std::shared_ptr<BucketData>& bucket) {
    __bucketData = bucket;
    bucketNameTextView->setHidden(false);
    imageCountTextView->setHidden(false);
    bucketNameTextView->setText(bucket ? bucket->bucketName.value_or("") : "");
    imageCountTextView->setText(bucket ? std::to_string(bucket->pictureCount.value_or(0)) : "");
    bucketImageView->setImage(nullptr);
    // Stops the request a previous binding started, so a reused row does not fetch the old album's
    // cover.
    thumbnail_.cancel();
    if (bucket && bucket->bucketImage) {
        // Moving the tag on makes any thumbnail reply still in flight see a different tag and
        // leave this image alone.
        bucketImageView->setTag(bucketImageView->tag() + 1);
        bucketImageView->setImage(bucket->bucketImage);
        bucketImageView->setHighlightedImage(nullptr);
    } else if (bucket && bucket->phGroup && bucket->phGroup->count() > 0) {
        thumbnail_.request(phcImageManager.lock(), bucket->phGroup->objectAt(0), bucketImageView);
    }
    setNeedsLayout();
}
