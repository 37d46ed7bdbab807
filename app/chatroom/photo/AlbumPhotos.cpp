/*
 * Records are made lazily and kept in a cache of at most 256, which drops the one least recently
 * asked for first.
 */
#include "chatroom/photo/AlbumPhotos.h"

AlbumPhotos::AlbumPhotos(std::shared_ptr<const ui::FetchResult<ui::Asset>> assets,
                         std::shared_ptr<const PhotoSelection> selection)
    : assets_(std::move(assets)), selection_(std::move(selection)) {}

std::shared_ptr<PhotoData> AlbumPhotos::make(std::size_t index) const {
    auto photo = std::make_shared<PhotoData>();
    photo->type = 1;
    photo->checked = false;
    // Shares the album's list rather than copying the asset.
    photo->phAsset = std::shared_ptr<const ui::Asset>(assets_, &assets_->objectAt(index));
    return photo;
}

std::shared_ptr<PhotoData> AlbumPhotos::operator[](std::size_t index) {
    if (const auto it = cache_.find(index); it != cache_.end()) {
        // A hit moves the index to the back of the recency list without copying it.
        recent_.splice(recent_.end(), recent_, it->second.place);
        return it->second.photo;
    }
    auto photo = make(index);
    // When the photo is already picked, the selection's record replaces the new one, so its state
    // is kept.
    if (selection_)
        if (auto picked = selection_->find(PhotoSelection::identifierOf(*photo)))
            photo = std::move(picked);
    // At the limit, the front index, the least recently asked for, is evicted before the new one
    // is inserted.
    if (cache_.size() >= cacheLimit) {
        cache_.erase(recent_.front());
        recent_.pop_front();
    }
    cache_.emplace(index, Entry{photo, recent_.insert(recent_.end(), index)});
    return photo;
}
