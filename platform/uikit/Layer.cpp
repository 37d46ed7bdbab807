/*
 * Keeps an ordered tree of layers, draws the contents of gradient and shape layers, and records
 * keyed key-frame animations. Each child sits in its parent's owning list and points back to the
 * parent without owning it. An added animation replaces any other under its key. When
 * removedOnCompletion is set, a run-loop callback drops it after its active duration, and the
 * display tracker is marked dirty both on add and on that drop.
 */
#include "platform/uikit/Layer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/DisplayTracker.h"

namespace ui {

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer || layer.get() == this) {
        return;
    }
    // Moving within the same parent erases the old slot first, and the index is lowered when that
    // slot lay before it. Example: [A, B, C] with A inserted at 3 becomes [B, C] and then [B, C,
    // A].
    if (layer->superlayer_ == this) {
        auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
        std::size_t old = static_cast<std::size_t>(it - sublayers_.begin());
        sublayers_.erase(it);
        if (old < index) {
            --index;
        }
    } else {
        layer->removeFromSuperlayer();
    }
    // Indexes past the end append.
    index = std::min(index, sublayers_.size());
    layer->superlayer_ = this;
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void Layer::removeFromSuperlayer() {
    if (!superlayer_) {
        return;
    }
    // Holds the layer alive while it is erased from the parent's list, which may hold its last
    // owner.
    auto keep = shared_from_this();
    auto& list = superlayer_->sublayers_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    superlayer_ = nullptr;
}

void GradientLayer::drawContents(Canvas& canvas, const Rect& bounds) const {
    if (colors.empty()) {
        return;
    }
    std::vector<GradientStop> stops;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Missing locations are spread evenly: three colours without locations get 0, 0.5 and 1; a
        // lone colour sits at 0.
        double location = i < locations.size() ? locations[i]
                          : colors.size() == 1
                              ? 0
                              : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        stops.push_back({location, colors[i]});
    }
    // Start and end points are unit fractions of the bounds: (0.5, 0) in 100 x 200 bounds at (10,
    // 20) gives (60, 20).
    Point start{bounds.x() + startPoint.x * bounds.width(), bounds.y() + startPoint.y * bounds.height()};
    Point end{bounds.x() + endPoint.x * bounds.width(), bounds.y() + endPoint.y * bounds.height()};
    canvas.save();
    canvas.clip(bounds);
    canvas.drawLinearGradient(stops, start, end);
    canvas.restore();
}

void ShapeLayer::drawContents(Canvas& canvas, const Rect& bounds) const {
    if (path.isEmpty()) {
        return;
    }
    canvas.save();
    // The path is in bounds-relative coordinates. Fill is drawn before stroke so the stroke lies
    // on top, and a zero line width skips stroking.
    canvas.translate(bounds.x(), bounds.y());
    if (fillColor) {
        canvas.setFillColor(*fillColor);
        canvas.fillPath(path, fillRule);
    }
    if (strokeColor && lineWidth > 0) {
        canvas.setStrokeColor(*strokeColor);
        canvas.setLineWidth(lineWidth);
        canvas.setLineDash(lineDashPattern);
        canvas.strokePath(path);
    }
    canvas.restore();
}

// --- animations

void Layer::addAnimation(KeyframeAnimation animation, const std::string& key) {
    // Keeps at most one record per key, so animation() finds the current one.
    removeAnimation(key);
    std::uint64_t serial = nextAnimationSerial_++;
    bool removes = animation.removedOnCompletion;
    // Read before the animation is moved into the list: e.g. duration 0.25 with repeatCount 3 is
    // dropped after 0.75 s.
    double active = animation.activeDuration();
    animations_.push_back({key, std::move(animation), serial});
    DisplayTracker::markDirty();
    // A record kept after completion stays until it is removed by key or by removeAllAnimations.
    if (!removes) {
        return;
    }
    // The serial tells a replaced animation's timer apart from the current one's.
    std::weak_ptr<Layer> weak = weak_from_this();
    RunLoop::main().asyncAfter(active, [weak, key, serial] {
        // The weak pointer lets the layer be destroyed before the callback fires.
        auto self = weak.lock();
        if (!self) {
            return;
        }
        auto& list = self->animations_;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const RunningAnimation& r) { return r.key == key && r.serial == serial; });
        if (it != list.end()) {
            list.erase(it);
            DisplayTracker::markDirty();
        }
    });
}

const KeyframeAnimation* Layer::animation(const std::string& key) const {
    for (auto& r : animations_) {
        if (r.key == key) {
            return &r.animation;
        }
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& r : animations_) {
        keys.push_back(r.key);
    }
    return keys;
}

void Layer::removeAnimation(const std::string& key) {
    std::erase_if(animations_, [&](const RunningAnimation& r) { return r.key == key; });
}

void Layer::removeAllAnimations() {
    animations_.clear();
}

}  // namespace ui
