/*
 * Decodes and scales asset pictures on one background thread and keeps recent results in a cache
 * keyed by asset, target size, content mode and crop. requestImage answers from the cache or
 * queues a Job; the Worker's thread renders it and posts the result to the main run loop, where
 * finished caches it and calls the handler still registered in pending_. Jobs with request 0 only
 * fill the cache. The cache, its recency list and pending_ hold no lock, and finished touches them
 * from the main run loop; only the Worker's queue is guarded by its mutex.
 */
#include "platform/services/CachingImageManager.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"

namespace ui {

// The decoding thread: takes jobs in the order given and hands each picture to the main queue.
class CachingImageManager::Worker {
  public:
    explicit Worker(std::weak_ptr<CachingImageManager> owner)
        : owner_(std::move(owner)), thread_([this] { run(); }) {}
    // Queued jobs are moved out under the lock and destroyed only after the thread has joined; a
    // decode already running is waited for, and its posted result finds the owner gone or dropped.
    ~Worker() {
        std::deque<Job> left;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            left.swap(jobs_);
        }
        more_.notify_all();
        thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void add(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        more_.notify_one();
    }
    // Takes out the waiting jobs `pick` chooses.
    template <class Pick>
    void drop(Pick pick) {
        std::deque<Job> dropped;  // released outside the lock
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (pick(*it)) {
                dropped.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }

  private:
    // Rendering runs outside the lock so add and drop never wait on a decode; the job, with what
    // beginBackgroundWork returned, is destroyed at the end of each pass, after its result is
    // queued.
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // stopping_ ends the loop even with jobs left, which the destructor has already
                // taken.
                more_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            std::string error;
            auto image = render(job.asset, job.targetSize, job.contentMode, job.options, error);
            // The owner is held weakly, so a result that arrives after the manager is gone is
            // dropped.
            RunLoop::main().async(
                [owner = owner_, request = job.request, key = job.key, image = std::move(image), error] {
                    if (auto self = owner.lock())
                        self->finished(request, key, image, error);
                });
        }
    }

    std::weak_ptr<CachingImageManager> owner_;
    std::mutex mutex_;
    std::condition_variable more_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is built
};

CachingImageManager::~CachingImageManager() = default;

// A missing or non-positive size leaves the pixels as they are. Example: pixels 4000x3000, target
// 200x200; fit takes min(0.05, 0.0667) and gives 200x150, fill takes 0.0667 and gives 267x200.
// Without exact the factor is capped at 1, so 100x100 asked at 400x400 stays 100x100; exact fill
// always yields the target itself.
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

// The crop is part of the key only for exact requests, because render ignores it otherwise; other
// requests share a key whatever crop they name.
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
    // A crop that fails keeps the whole picture.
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
    // Equal sizes skip the redraw and only reset the scale.
    if (size == pixels) {
        return image->withScale(1);
    }
    // Example: pixels 4000x3000, target 200x200; f is 0.0667, so the middle 3000x3000 part at x
    // 500 is cut and then redrawn to 200x200.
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

// order_ runs from least to most recently used: a key stored again moves to the back, and keys are
// evicted from the front until at most cacheLimit remain.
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

// The worker starts on the first job; weak_from_this is empty unless a shared_ptr owns the
// manager, and then every result is dropped.
void CachingImageManager::enqueue(Job job) {
    if (!worker_) {
        worker_ = std::make_shared<Worker>(weak_from_this());
    }
    job.backgroundWork = RunLoop::main().beginBackgroundWork();
    worker_->add(std::move(job));
}

void CachingImageManager::finished(ImageRequestID request, const Key& key, std::shared_ptr<Image> image,
                                   const std::string& error) {
    // Every decoded image is cached, also for caching jobs and for requests cancelled while
    // decoding.
    if (image) {
        remember(key, image);
    }
    if (request == 0) {
        return;
    }
    auto it = pending_.find(request);
    if (it == pending_.end()) {
        return;  // cancelled while decoding
    }
    // The entry is erased before the handler runs, so the handler may request or cancel without
    // meeting its own entry.
    auto handler = std::move(it->second);
    pending_.erase(it);
    ImageResultInfo info;
    if (!image) {
        info.error = error;
    }
    if (handler) {
        handler(std::move(image), info);
    }
}

ImageRequestID CachingImageManager::requestImage(const Asset& asset, Size targetSize,
                                                 ImageContentMode contentMode,
                                                 const std::optional<ImageRequestOptions>& options,
                                                 ResultHandler resultHandler) {
    ImageRequestID id = nextRequest_++;
    // Registered before the cache lookup, so a cache hit can still be cancelled before its
    // delivery.
    pending_.emplace(id, std::move(resultHandler));
    auto key = keyFor(asset, targetSize, contentMode, options);
    // A hit is marked most recent and delivered later on the main run loop, never inside this
    // call; the image is captured now, so an eviction in between does not matter.
    if (auto it = cache_.find(key); it != cache_.end()) {
        order_.remove(key);
        order_.push_back(key);
        std::weak_ptr<CachingImageManager> weak = weak_from_this();
        RunLoop::main().async([weak, id, key, image = it->second] {
            if (auto self = weak.lock())
                self->finished(id, key, image, {});
        });
        return id;
    }
    enqueue({id, key, asset, targetSize, contentMode, options, nullptr});
    return id;
}

void CachingImageManager::cancelImageRequest(ImageRequestID request) {
    // Only a request still pending drops its queued job; one already decoding finishes and is
    // cached, but no handler is called.
    if (pending_.erase(request) && worker_) {
        worker_->drop([request](const Job& job) { return job.request == request; });
    }
}

void CachingImageManager::startCachingImages(const std::vector<Asset>& assets, Size targetSize,
                                             ImageContentMode contentMode,
                                             const std::optional<ImageRequestOptions>& options) {
    for (const auto& asset : assets) {
        auto key = keyFor(asset, targetSize, contentMode, options);
        // A key already cached is skipped; queued jobs are not checked.
        if (!cache_.count(key)) {
            enqueue({0, key, asset, targetSize, contentMode, options, nullptr});
        }
    }
}

void CachingImageManager::stopCachingImages(const std::vector<Asset>& assets) {
    auto named = [&](const std::string& id) {
        return std::any_of(assets.begin(), assets.end(),
                           [&](const Asset& a) { return a.localIdentifier == id; });
    };
    // Only caching jobs are dropped, so requested images of these assets still arrive; every
    // cached size of each named asset is removed, matched by its identifier.
    if (worker_) {
        worker_->drop([&](const Job& job) { return job.request == 0 && named(std::get<0>(job.key)); });
    }
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (named(std::get<0>(it->first))) {
            order_.remove(it->first);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void CachingImageManager::stopCachingImagesForAllAssets() {
    // Pending requests keep their queued jobs; a caching job already decoding still lands in the
    // emptied cache.
    if (worker_) {
        worker_->drop([](const Job& job) { return job.request == 0; });
    }
    cache_.clear();
    order_.clear();
}

}  // namespace ui
