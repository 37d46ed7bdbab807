#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chatroom/photo/PhotoData.h"

// The photos picked in one album, by asset identifier, in picking order. It holds their records, so
// a picked photo stays the same record however far the grid scrolls, and keeps the order numbers
// dense: the n-th picked photo carries `startIndex` + n.
class PhotoSelection {
  public:
    explicit PhotoSelection(int startIndex = 0) : startIndex_(startIndex) {}

    static std::string identifierOf(const PhotoData& photo);

    int count() const { return static_cast<int>(picked_.size()); }
    // The picked record of that asset, or none.
    std::shared_ptr<PhotoData> find(const std::string& identifier) const;
    void add(const std::shared_ptr<PhotoData>& photo);
    void remove(const std::shared_ptr<PhotoData>& photo);
    // Unpicks every photo.
    void clear();
    const std::vector<std::shared_ptr<PhotoData>>& inOrder() const { return picked_; }

  private:
    int startIndex_;
    std::vector<std::shared_ptr<PhotoData>> picked_;
    std::map<std::string, std::shared_ptr<PhotoData>> byIdentifier_;
};
