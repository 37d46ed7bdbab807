/*
 * Presents a folder of files as a photo library. assetAt turns one file into an Asset, reading
 * only an image's header for its size. assetsIn walks a folder, descending into sub-folders for
 * the recursive Recents collection. Collections, fetches and lookups by identifier all resolve
 * against folder(), so changing the folder changes what every identifier names. Authorization
 * lives in process-wide settings that only requestAuthorization moves out of notDetermined, and
 * saving a picture requires authorized.
 */
#include "platform/services/PhotoLibrary.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/render/Image.h"
#include "platform/services/ServiceLog.h"

namespace ui {

namespace {

// These defaults are what reset restores: authorized, and a grant if the status is later set to
// notDetermined and then requested.
struct PhotoSettings {
    PhotoAuthorizationStatus status = PhotoAuthorizationStatus::authorized;
    bool answer = true;
};

PhotoSettings& photoSettings() {
    static auto* instance = new PhotoSettings;
    return *instance;
}

std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) {
        // The unsigned char cast keeps bytes above 127 from reaching tolower as negative values;
        // ".MOV" becomes ".mov".
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

bool isVideo(const std::filesystem::path& path) {
    auto ext = lowerExtension(path);
    return ext == ".mp4" || ext == ".mov" || ext == ".m4v";
}

bool hidden(const std::string& name) {
    // An empty name counts as hidden too, so it never becomes an album or an asset.
    return name.empty() || name.front() == '.';
}

}  // namespace

std::vector<AssetResource> AssetResource::assetResources(const Asset& asset) {
    return {{asset.path.filename().string()}};
}

PhotoLibrary& PhotoLibrary::shared() {
    static auto* instance = new PhotoLibrary;
    return *instance;
}

PhotoAuthorizationStatus PhotoLibrary::authorizationStatus() {
    return photoSettings().status;
}

void PhotoLibrary::setAuthorizationStatus(PhotoAuthorizationStatus status) {
    photoSettings().status = status;
}

void PhotoLibrary::setAuthorizationAnswer(bool grant) {
    photoSettings().answer = grant;
}

void PhotoLibrary::requestAuthorization(std::function<void(PhotoAuthorizationStatus)> completion) {
    ServiceLog::record("photos", "requestAuthorization");
    // Only an undetermined status takes the preset answer; denied or restricted stay as they are
    // however often this is called.
    if (photoSettings().status == PhotoAuthorizationStatus::notDetermined) {
        photoSettings().status =
            photoSettings().answer ? PhotoAuthorizationStatus::authorized : PhotoAuthorizationStatus::denied;
    }
    if (completion) {
        // The status is captured now, so a change made before the queued call runs is not what the
        // completion sees.
        RunLoop::main().async(
            [completion = std::move(completion), status = photoSettings().status] { completion(status); });
    }
}

std::filesystem::path PhotoLibrary::folder() const {
    if (folder_) {
        return *folder_;
    }
    // An empty variable is ignored like an unset one; without HOME the library is ./Pictures.
    if (const char* env = std::getenv("KAVRO_PHOTOS_DIR"); env && *env) {
        return env;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Pictures";
}

void PhotoLibrary::setFolder(std::optional<std::filesystem::path> folder) {
    folder_ = std::move(folder);
}

void PhotoLibrary::reset() {
    folder_.reset();
    photoSettings() = PhotoSettings{};
}

std::optional<Asset> PhotoLibrary::assetAt(const std::filesystem::path& file) const {
    auto info = FileManager::attributes(file);
    if (!info || info->isDirectory) {
        return std::nullopt;
    }
    Asset asset;
    asset.path = file;
    // Copying pictures keeps their modification date (cp -p, archives) but not their birth time.
    asset.creationDate = info->modificationDate;
    std::error_code error;
    // The identifier uses forward slashes, e.g. Trips/beach.jpg for a file in folder()/Trips,
    // which is the form fetchAsset takes back.
    asset.localIdentifier = std::filesystem::relative(file, folder(), error).generic_string();
    if (error) {
        return std::nullopt;
    }
    if (isVideo(file)) {
        asset.mediaType = AssetMediaType::video;
        return asset;
    }
    int width = 0;
    int height = 0;
    // Reads the header only.
    if (!gdk_pixbuf_get_file_info(file.c_str(), &width, &height) || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    asset.mediaType = AssetMediaType::image;
    asset.pixelWidth = width;
    asset.pixelHeight = height;
    return asset;
}

std::vector<Asset> PhotoLibrary::assetsIn(const std::filesystem::path& folder, bool recursive) const {
    std::vector<Asset> assets;
    auto entries = FileManager::contentsOfDirectory(folder);
    if (!entries) {
        return assets;
    }
    for (const auto& entry : *entries) {
        if (hidden(entry.name)) {
            continue;
        }
        if (entry.isDirectory) {
            if (recursive) {
                // Depth-first: a sub-folder's assets go in at the place where that folder appears
                // among its siblings.
                auto inner = assetsIn(entry.path, true);
                assets.insert(assets.end(), inner.begin(), inner.end());
            }
        } else if (auto asset = assetAt(entry.path)) {
            assets.push_back(std::move(*asset));
        }
    }
    return assets;
}

FetchResult<AssetCollection> PhotoLibrary::fetchAssetCollections(AssetCollectionType type) const {
    if (type == AssetCollectionType::album) {
        return fetchTopLevelUserCollections();
    }
    // Any type other than album gets the single Recents collection, recursive over the whole
    // folder.
    return FetchResult<AssetCollection>(
        {{recentsIdentifier, "Recents", AssetCollectionType::smartAlbum, folder(), true}});
}

FetchResult<AssetCollection> PhotoLibrary::fetchTopLevelUserCollections() const {
    std::vector<AssetCollection> albums;
    if (auto entries = FileManager::contentsOfDirectory(folder())) {
        for (const auto& entry : *entries) {
            if (entry.isDirectory && !hidden(entry.name)) {
                // Albums are not recursive, so pictures in a sub-folder of an album show up only
                // in Recents.
                albums.push_back(
                    {"album/" + entry.name, entry.name, AssetCollectionType::album, entry.path, false});
            }
        }
    }
    return FetchResult<AssetCollection>(std::move(albums));
}

FetchResult<Asset> PhotoLibrary::fetchAssets(const AssetCollection& collection,
                                             const std::optional<FetchOptions>& options) const {
    auto assets = assetsIn(collection.folder, collection.recursive);
    if (options && options->mediaType) {
        std::erase_if(assets, [&](const Asset& a) { return a.mediaType != *options->mediaType; });
    }
    if (options && options->newestFirst) {
        std::stable_sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) {
            // Newer dates come first; equal dates fall back to ascending identifiers, so a.png and
            // b.png saved in the same second always come out as a.png, then b.png.
            return std::tie(b.creationDate, a.localIdentifier) < std::tie(a.creationDate, b.localIdentifier);
        });
    }
    return FetchResult<Asset>(std::move(assets));
}

std::optional<Asset> PhotoLibrary::fetchAsset(const std::string& localIdentifier) const {
    // The identifier is a relative path of ours; anything that would leave the folder is unknown.
    std::filesystem::path relative(localIdentifier);
    if (localIdentifier.empty() || relative.is_absolute()) {
        return std::nullopt;
    }
    for (const auto& part : relative) {
        // Every dot component is refused, even a harmless one: both Trips/../x.png and ./x.png are
        // unknown.
        if (part == ".." || part == ".") {
            return std::nullopt;
        }
    }
    return assetAt(folder() / relative);
}

void PhotoLibrary::saveImage(const Image& image, std::function<void(std::optional<std::string>)> completion) {
    std::optional<std::string> identifier;
    if (photoSettings().status == PhotoAuthorizationStatus::authorized &&
        FileManager::createDirectory(folder())) {
        auto name = "IMG_" + UUID().uuidString().substr(0, 8) + ".png";
        auto png = image.pngData();
        if (png && FileManager::writeAtomically(folder() / name, std::string(png->begin(), png->end()))) {
            // The file sits directly in folder(), so its bare name is the same identifier assetAt
            // would derive for it.
            identifier = name;
        }
    }
    ServiceLog::record("photos", identifier ? "save" : "save-failed", identifier.value_or(""));
    if (completion) {
        RunLoop::main().async([completion = std::move(completion), identifier] { completion(identifier); });
    }
}

}  // namespace ui
