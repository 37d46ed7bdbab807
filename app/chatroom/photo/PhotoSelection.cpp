/*
 * Keeps the picked photo records keyed by asset identifier and listed in picking order. It
 * rewrites each record's checked flag and order number as photos are added, removed or cleared.
 */
#include "chatroom/photo/PhotoSelection.h"

#include <algorithm>

std::string PhotoSelection::identifierOf(const PhotoData& photo) {
    return photo.phAsset ? photo.phAsset->localIdentifier : std::string();
}

std::shared_ptr<PhotoData> PhotoSelection::find(const std::string& identifier) const {
    const auto it = byIdentifier_.find(identifier);
    return it == byIdentifier_.end() ? nullptr : it->second;
}

void PhotoSelection::add(const std::shared_ptr<PhotoData>& photo) {
    // A second add of the same asset is ignored, so the count never doubles.
    if (!photo || !byIdentifier_.emplace(identifierOf(*photo), photo).second)
        return;
    picked_.push_back(photo);
    photo->checked = true;
    // Numbered after the push, so start index 0 gives the first pick order 1.
    photo->order = startIndex_ + count();
}

void PhotoSelection::remove(const std::shared_ptr<PhotoData>& photo) {
    if (!photo)
        return;
    const auto it = byIdentifier_.find(identifierOf(*photo));
    if (it == byIdentifier_.end())
        return;
    const auto held = it->second;
    byIdentifier_.erase(it);
    std::erase(picked_, held);
    held->checked = false;
    held->order = 0;
    // The later ones move up one place.
    for (std::size_t i = 0; i < picked_.size(); ++i)
        picked_[i]->order = startIndex_ + static_cast<int>(i) + 1;
}

void PhotoSelection::clear() {
    for (const auto& photo : picked_) {
        photo->checked = false;
        photo->order = 0;
    }
    picked_.clear();
    byIdentifier_.clear();
}
