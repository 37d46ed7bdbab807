#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <unordered_map>

#include "chatroom/photo/PhotoData.h"
#include "chatroom/photo/PhotoSelection.h"
#include "platform/services/PhotoLibrary.h"

// The photos of the open album in fetch order. Its size is the album's count; a photo's record is
// made only when asked for (a cell being shown) and a few are kept, so an album of any size opens
// and scrolls as quickly as a small one. Picked photos come from the selection.
class AlbumPhotos {
  public:
    static constexpr std::size_t cacheLimit = 256;

    AlbumPhotos() = default;
    AlbumPhotos(std::shared_ptr<const ui::FetchResult<ui::Asset>> assets,
                std::shared_ptr<const PhotoSelection> selection);

    std::size_t size() const { return assets_ ? assets_->count() : 0; }
    bool empty() const { return size() == 0; }
    // The record of the photo at `index` (< size()).
    std::shared_ptr<PhotoData> operator[](std::size_t index);

    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::shared_ptr<PhotoData>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        iterator(AlbumPhotos* owner, std::size_t index) : owner_(owner), index_(index) {}
        value_type operator*() const { return (*owner_)[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

      private:
        AlbumPhotos* owner_;
        std::size_t index_;
    };
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }

  private:
    std::shared_ptr<PhotoData> make(std::size_t index) const;

    std::shared_ptr<const ui::FetchResult<ui::Asset>> assets_;
    std::shared_ptr<const PhotoSelection> selection_;
    // Least recently asked first.
    std::list<std::size_t> recent_;
    struct Entry {
        std::shared_ptr<PhotoData> photo;
        std::list<std::size_t>::iterator place;
    };
    std::unordered_map<std::size_t, Entry> cache_;
};
