#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/services/PhotoLibrary.h"

namespace ui {

class Image;

enum class ImageContentMode { aspectFit = 0, aspectFill = 1 };
enum class ImageRequestDeliveryMode { opportunistic = 0, highQualityFormat = 1, fastFormat = 2 };
enum class ImageRequestResizeMode { none = 0, fast = 1, exact = 2 };

struct ImageRequestOptions {
    ImageRequestDeliveryMode deliveryMode = ImageRequestDeliveryMode::opportunistic;
    ImageRequestResizeMode resizeMode = ImageRequestResizeMode::fast;
    // Exact resizing only: the part of the picture to use, in 0..1 of its width and height.
    std::optional<Rect> normalizedCropRect;
    bool networkAccessAllowed = false;
};

struct ImageResultInfo {
    bool cancelled = false;
    std::optional<std::string> error;
};

using ImageRequestID = std::int32_t;

// Answers pictures of the library at the size a view needs, decoded off the file and kept in a small
// cache. Sizes are in pixels; (-1, -1) asks for the full picture. Without exact resizing the picture
// is scaled down (never up) to fit or fill the target with its ratio kept; with exact resizing the
// (cropped) picture is made exactly the target size, filled or fitted. Results come once, on the
// main queue; a cancelled request is never answered.
//
// Pictures not in the cache are decoded on a worker thread of the manager's own, in the order asked,
// so that a scrolling grid never waits for them; a request cancelled before its turn is not decoded.
// The cache itself belongs to the main thread. Made with make_shared: answers find their manager
// through a weak reference.
class CachingImageManager : public std::enable_shared_from_this<CachingImageManager> {
  public:
    static constexpr Size maximumSize{-1, -1};
    static constexpr std::size_t cacheLimit = 64;

    using ResultHandler = std::function<void(std::shared_ptr<Image>, const ImageResultInfo&)>;

    CachingImageManager() = default;
    ~CachingImageManager();
    CachingImageManager(const CachingImageManager&) = delete;
    CachingImageManager& operator=(const CachingImageManager&) = delete;

    ImageRequestID requestImage(const Asset& asset, Size targetSize, ImageContentMode contentMode,
                                const std::optional<ImageRequestOptions>& options,
                                ResultHandler resultHandler);
    void cancelImageRequest(ImageRequestID request);

    // Prepares the pictures ahead (here: decodes them into the cache now).
    void startCachingImages(const std::vector<Asset>& assets, Size targetSize, ImageContentMode contentMode,
                            const std::optional<ImageRequestOptions>& options);
    void stopCachingImages(const std::vector<Asset>& assets);
    void stopCachingImagesForAllAssets();

    std::size_t cachedImageCount() const { return cache_.size(); }

    // The sizing rule, for a picture of `pixels` pixels.
    static Size resultSize(Size pixels, Size targetSize, ImageContentMode contentMode, bool exact);

  private:
    using Key = std::tuple<std::string, double, double, int, bool, double, double, double, double>;
    // A picture to decode; `request` 0 only fills the cache.
    struct Job {
        ImageRequestID request = 0;
        Key key;
        Asset asset;
        Size targetSize;
        ImageContentMode contentMode = ImageContentMode::aspectFit;
        std::optional<ImageRequestOptions> options;
        std::shared_ptr<void> backgroundWork;  // held until the answer is on the main queue
    };
    class Worker;

    static Key keyFor(const Asset& asset, Size targetSize, ImageContentMode contentMode,
                      const std::optional<ImageRequestOptions>& options);
    static std::shared_ptr<Image> render(const Asset& asset, Size targetSize, ImageContentMode contentMode,
                                         const std::optional<ImageRequestOptions>& options,
                                         std::string& error);
    void enqueue(Job job);
    // On the main queue, for a decoded job.
    void finished(ImageRequestID request, const Key& key, std::shared_ptr<Image> image,
                  const std::string& error);
    void remember(const Key& key, std::shared_ptr<Image> image);

    ImageRequestID nextRequest_ = 1;
    std::map<ImageRequestID, ResultHandler> pending_;  // asked and neither answered nor cancelled
    std::map<Key, std::shared_ptr<Image>> cache_;
    std::list<Key> order_;            // least recently used first
    std::shared_ptr<Worker> worker_;  // made with the first decode
};

}  // namespace ui
