#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace ui {

class Image;

enum class PhotoAuthorizationStatus {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3,
    limited = 4
};

enum class AssetMediaType { unknown = 0, image = 1, video = 2, audio = 3 };

// One picture (or video) of the library: a file under the library folder. The identifier is its
// path relative to the folder, so it stays the same between launches.
struct Asset {
    std::string localIdentifier;
    AssetMediaType mediaType = AssetMediaType::unknown;
    Date creationDate{};
    int pixelWidth = 0;  // 0 for videos
    int pixelHeight = 0;
    std::filesystem::path path;

    friend bool operator==(const Asset& a, const Asset& b) { return a.localIdentifier == b.localIdentifier; }
};

// The stored data behind an asset.
struct AssetResource {
    std::string originalFilename;
    static std::vector<AssetResource> assetResources(const Asset& asset);
};

enum class AssetCollectionType { album = 1, smartAlbum = 2 };

struct AssetCollection {
    std::string localIdentifier;
    std::string localizedTitle;
    AssetCollectionType type = AssetCollectionType::album;
    std::filesystem::path folder;
    // The smart album holds the pictures of the whole library; an album only those of its folder.
    bool recursive = false;
};

// What to fetch: one media type only, newest first.
struct FetchOptions {
    std::optional<AssetMediaType> mediaType;
    bool newestFirst = false;
};

template <class T>
class FetchResult {
  public:
    FetchResult() = default;
    explicit FetchResult(std::vector<T> items) : items_(std::move(items)) {}
    std::size_t count() const { return items_.size(); }
    const T& objectAt(std::size_t index) const { return items_.at(index); }
    std::optional<T> firstObject() const {
        return items_.empty() ? std::nullopt : std::optional<T>(items_.front());
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& all() const { return items_; }

  private:
    std::vector<T> items_;
};

// The photo library over a folder of pictures: the setter's, else $KAVRO_PHOTOS_DIR, else
// ~/Pictures. Its sub-folders are the user's albums; one smart album, "Recents", holds every picture.
// Hidden files and folders are left out. Main thread.
class PhotoLibrary {
  public:
    static constexpr const char* recentsIdentifier = "smart/recents";

    static PhotoLibrary& shared();

    // On the desktop the user's own folder is open by default; a setting may say otherwise.
    static PhotoAuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(PhotoAuthorizationStatus status);
    // What the user answers when asked while not determined.
    static void setAuthorizationAnswer(bool grant);
    // Answers on the main queue.
    static void requestAuthorization(std::function<void(PhotoAuthorizationStatus)> completion);

    std::filesystem::path folder() const;
    void setFolder(std::optional<std::filesystem::path> folder);

    // Smart albums ("Recents") or the user's albums (sub-folders, by name).
    FetchResult<AssetCollection> fetchAssetCollections(AssetCollectionType type) const;
    FetchResult<AssetCollection> fetchTopLevelUserCollections() const;
    // Without options: in the album's own order (by file name); with `newestFirst`: by creation date.
    FetchResult<Asset> fetchAssets(const AssetCollection& collection,
                                   const std::optional<FetchOptions>& options = std::nullopt) const;
    std::optional<Asset> fetchAsset(const std::string& localIdentifier) const;

    // Writes the picture as PNG into the library folder under a new name; the completion (main
    // queue) has the new asset's identifier, or none when it could not be written. Recorded.
    void saveImage(const Image& image,
                   std::function<void(std::optional<std::string> localIdentifier)> completion = {});

    // Tests: default folder and settings.
    void reset();

  private:
    std::optional<Asset> assetAt(const std::filesystem::path& file) const;
    std::vector<Asset> assetsIn(const std::filesystem::path& folder, bool recursive) const;

    std::optional<std::filesystem::path> folder_;
};

}  // namespace ui
