/*
 * Decodes an animated picture into fully composed frames with their delays, starting from the
 * GdkPixbuf loader that loadWithLimits returns. fromFile reads the bytes under the file-size cap
 * and hands them to fromData. fromData walks the animation iterator frame by frame, turns each
 * pixbuf into a Cairo surface wrapped in an Image, and stops at the frame cap, at the pixel budget
 * or at the end of one pass. On failure the optional out pointer receives a DecodeStatus and the
 * result is null.
 */
#include "platform/render/AnimatedImage.h"

#include "platform/render/Image.h"
#include "platform/render/PixbufBridge.h"

namespace ui {

namespace {

// Writes the status only when the caller passed a pointer, and returns null so callers can return
// its result directly.
std::shared_ptr<AnimatedImage> fail(DecodeStatus* out, DecodeStatus status) {
    if (out) {
        *out = status;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<AnimatedImage> AnimatedImage::fromData(std::span<const std::uint8_t> data, double scale,
                                                       const DecodeLimits& limits, DecodeStatus* status) {
    detail::LoadedImage loaded = detail::loadWithLimits(data, limits);
    if (loaded.loader == nullptr) {
        return fail(status, loaded.status);
    }
    GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loaded.loader);
    auto result = std::make_shared<AnimatedImage>();
    // Every frame costs width × height against maxAnimationPixels, counted before it is decoded: a
    // 100×100 animation under a limit of 1,000,000 accepts 100 frames, then the 101st brings the
    // total to 1,010,000 and the whole decode fails with tooLarge.
    const std::int64_t framePixels = static_cast<std::int64_t>(loaded.width) * loaded.height;
    std::int64_t total = 0;
    DecodeStatus outcome = DecodeStatus::ok;

    // The iterator runs on a clock of our own: start at zero and step by each frame's delay. It reports
    // the last frame as the one "being loaded", which ends one pass.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal clock{0, 0};
    GdkPixbufAnimationIter* iter = animation ? gdk_pixbuf_animation_get_iter(animation, &clock) : nullptr;
    constexpr std::size_t kMaxFrames = 10000;
    while (iter) {
        total += framePixels;
        if (result->frames_.size() >= kMaxFrames) {
            outcome = DecodeStatus::tooLarge;
            break;
        }
        if (total > limits.maxAnimationPixels) {
            outcome = DecodeStatus::tooLarge;
            break;
        }
        GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
        cairo_surface_t* surface = pixbuf ? detail::surfaceFromPixbuf(pixbuf) : nullptr;
        if (surface == nullptr) {
            outcome = DecodeStatus::unreadable;
            break;
        }
        int delayMs = gdk_pixbuf_animation_iter_get_delay_time(iter);
        result->frames_.push_back(
            {std::make_shared<Image>(surface, scale > 0 ? scale : 1), delayMs > 0 ? delayMs / 1000.0 : 0});
        // A zero or negative delay would leave the clock where it is, so such a frame ends the
        // pass just as the last frame does; its stored delay is 0.
        if (delayMs <= 0 || gdk_pixbuf_animation_iter_on_currently_loading_frame(iter)) {
            break;
        }
        // The delay is in milliseconds, while GTimeVal advances in microseconds.
        g_time_val_add(&clock, static_cast<glong>(delayMs) * 1000);
        gdk_pixbuf_animation_iter_advance(iter, &clock);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (iter) {
        g_object_unref(iter);
    }
    g_object_unref(loaded.loader);
    // Frames already gathered are discarded when the loop was cut short; an iteration that
    // produced no frame counts as unreadable.
    if (outcome != DecodeStatus::ok || result->frames_.empty()) {
        return fail(status, outcome == DecodeStatus::ok ? DecodeStatus::unreadable : outcome);
    }
    // A single frame is shown as a still picture, so its delay is zeroed and duration() returns 0.
    if (result->frames_.size() == 1) {
        result->frames_[0].delay = 0;
    }
    if (status) {
        *status = DecodeStatus::ok;
    }
    return result;
}

std::shared_ptr<AnimatedImage> AnimatedImage::fromFile(const std::filesystem::path& path, double scale,
                                                       const DecodeLimits& limits, DecodeStatus* status) {
    auto bytes = ImageCodec::readFile(path, limits.maxFileBytes);
    if (!bytes) {
        return fail(status, DecodeStatus::unreadable);
    }
    return fromData(*bytes, scale, limits, status);
}

double AnimatedImage::duration() const {
    double d = 0;
    for (const AnimationFrame& f : frames_) {
        d += f.delay;
    }
    return d;
}

Size AnimatedImage::size() const {
    return frames_.empty() ? Size{} : frames_.front().image->size();
}

}  // namespace ui
