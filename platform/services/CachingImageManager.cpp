#include "platform/services/CachingImageManager.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"

namespace ui {

Size CachingImageManager::resultSize(Size pixels, Size targetSize, ImageContentMode contentMode, bool exact) {
    if (targetSize.width <= 0 || targetSize.height <= 0 || pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    double fx = targetSize.width / pixels.width;
    double fy = targetSize.height / pixels.height;
    if (exact && contentMode == ImageContentMode::aspectFill) {
        return targetSize;
    }
    double f = contentMode == ImageContentMode::aspectFill ? std::max(fx, fy) : std::min(fx, fy);
    if (!exact) {
        f = std::min(f, 1.0);
    }
    return {std::max(1.0, std::round(pixels.width * f)), std::max(1.0, std::round(pixels.height * f))};
}

CachingImageManager::Key CachingImageManager::keyFor(const Asset& asset, Size targetSize,
                                                     ImageContentMode contentMode,
                                                     const std::optional<ImageRequestOptions>& options) {
    bool exact = options && options->resizeMode == ImageRequestResizeMode::exact;
    Rect crop = exact && options->normalizedCropRect ? *options->normalizedCropRect : Rect{0, 0, 1, 1};
    return {asset.localIdentifier,
            targetSize.width,
            targetSize.height,
            static_cast<int>(contentMode),
            exact,
            crop.x(),
            crop.y(),
            crop.width(),
            crop.height()};
}

std::shared_ptr<Image> CachingImageManager::render(const Asset& asset, Size targetSize,
                                                   ImageContentMode contentMode,
                                                   const std::optional<ImageRequestOptions>& options,
                                                   std::string& error) {
    if (asset.mediaType != AssetMediaType::image) {
        error = "not a picture";
        return nullptr;
    }
    auto image = Image::fromFile(asset.path);
    if (!image) {
        error = "the picture cannot be read";
        return nullptr;
    }
    bool exact = options && options->resizeMode == ImageRequestResizeMode::exact;
    if (exact && options->normalizedCropRect) {
        const Rect& n = *options->normalizedCropRect;
        double w = image->pixelWidth();
        double h = image->pixelHeight();
        if (auto part = image->cropped({n.x() * w, n.y() * h, n.width() * w, n.height() * h})) {
            image = part;
        }
    }
    Size pixels{static_cast<double>(image->pixelWidth()), static_cast<double>(image->pixelHeight())};
    Size size = resultSize(pixels, targetSize, contentMode, exact);
    if (size == pixels) {
        return image->withScale(1);
    }
    if (exact && contentMode == ImageContentMode::aspectFill) {
        // Cut the middle part with the target's ratio, then scale it to the target.
        double f = std::max(size.width / pixels.width, size.height / pixels.height);
        double cw = size.width / f;
        double ch = size.height / f;
        if (auto part = image->cropped({(pixels.width - cw) / 2, (pixels.height - ch) / 2, cw, ch})) {
            image = part;
        }
    }
    return image->withScale(1)->redrawn(size, 1);
}

void CachingImageManager::remember(const Key& key, std::shared_ptr<Image> image) {
    if (cache_.count(key)) {
        order_.remove(key);
    }
    cache_[key] = std::move(image);
    order_.push_back(key);
    while (cache_.size() > cacheLimit) {
        cache_.erase(order_.front());
        order_.pop_front();
    }
}

ImageRequestID CachingImageManager::requestImage(const Asset& asset, Size targetSize,
                                                 ImageContentMode contentMode,
                                                 const std::optional<ImageRequestOptions>& options,
                                                 ResultHandler resultHandler) {
    ImageRequestID id = nextRequest_++;
    pending_.insert(id);
    auto key = keyFor(asset, targetSize, contentMode, options);
    std::shared_ptr<Image> image;
    ImageResultInfo info;
    if (auto it = cache_.find(key); it != cache_.end()) {
        image = it->second;
        order_.remove(key);
        order_.push_back(key);
    } else {
        std::string error;
        image = render(asset, targetSize, contentMode, options, error);
        if (image) {
            remember(key, image);
        } else {
            info.error = error;
        }
    }
    std::weak_ptr<CachingImageManager> weak = weak_from_this();
    RunLoop::main().async([weak, id, image, info, handler = std::move(resultHandler)] {
        auto self = weak.lock();
        if (self && !self->pending_.erase(id)) {
            return;  // cancelled
        }
        if (handler) {
            handler(image, info);
        }
    });
    return id;
}

void CachingImageManager::cancelImageRequest(ImageRequestID request) {
    pending_.erase(request);
}

void CachingImageManager::startCachingImages(const std::vector<Asset>& assets, Size targetSize,
                                             ImageContentMode contentMode,
                                             const std::optional<ImageRequestOptions>& options) {
    for (const auto& asset : assets) {
        auto key = keyFor(asset, targetSize, contentMode, options);
        if (cache_.count(key)) {
            continue;
        }
        std::string error;
        if (auto image = render(asset, targetSize, contentMode, options, error)) {
            remember(key, image);
        }
    }
}

void CachingImageManager::stopCachingImages(const std::vector<Asset>& assets) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        bool drop = std::any_of(assets.begin(), assets.end(),
                                [&](const Asset& a) { return a.localIdentifier == std::get<0>(it->first); });
        if (drop) {
            order_.remove(it->first);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void CachingImageManager::stopCachingImagesForAllAssets() {
    cache_.clear();
    order_.clear();
}

}  // namespace ui
