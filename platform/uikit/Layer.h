#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Path.h"
#include "platform/uikit/KeyframeAnimation.h"

namespace ui {

class Image;

// The drawn side of a view, and standalone pieces drawn with it (a gradient behind the content, a
// shape used as a mask). A view's own layer takes the view's bounds; other layers are placed by
// their frame in the coordinates of the layer that holds them.
class Layer : public std::enable_shared_from_this<Layer> {
  public:
    Layer() = default;
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    Rect frame;
    Color backgroundColor;  // clear by default
    double opacity = 1;
    bool hidden = false;
    double cornerRadius = 0;
    unsigned maskedCorners = allCorners;
    // Clips the content and the sublayers (and a view's subviews) to the rounded bounds.
    bool masksToBounds = false;
    double borderWidth = 0;
    // None until one is set; no border is drawn without it.
    std::optional<Color> borderColor;
    // A picture filling the layer, placed by `contentsMode`.
    std::shared_ptr<const Image> contents;
    ContentMode contentsMode = ContentMode::scaleToFill;
    std::string name;

    // Only the opacity of what the mask draws counts: the layer shows where the mask is opaque.
    void setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); }
    const std::shared_ptr<Layer>& mask() const { return mask_; }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    // Index past the end appends.
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return superlayer_; }

    // Animations running on the layer, by key. Adding under a key in use replaces that animation.
    // Each is dropped on the main run loop once its active duration has passed (unless it is kept
    // on completion); none changes the layer's stored values.
    void addAnimation(KeyframeAnimation animation, const std::string& key);
    const KeyframeAnimation* animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();

    CornerRadii cornerRadii() const { return CornerRadii::uniform(cornerRadius, maskedCorners); }

    // Draws what the layer itself shows inside `bounds`, over its background and contents image and
    // under its sublayers and border.
    virtual void drawContents(Canvas& canvas, const Rect& bounds) const {}

  private:
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* superlayer_ = nullptr;
    std::shared_ptr<Layer> mask_;
    struct RunningAnimation {
        std::string key;
        KeyframeAnimation animation;
        std::uint64_t serial;
    };
    std::vector<RunningAnimation> animations_;
    std::uint64_t nextAnimationSerial_ = 0;
};

// A linear colour gradient across the layer. Points are in the layer's unit square.
class GradientLayer : public Layer {
  public:
    std::vector<Color> colors;
    // Empty: spread evenly from 0 to 1.
    std::vector<double> locations;
    Point startPoint{0.5, 0};
    Point endPoint{0.5, 1};

    void drawContents(Canvas& canvas, const Rect& bounds) const override;
};

// A path filled and stroked in the layer's coordinates.
class ShapeLayer : public Layer {
  public:
    Path path;
    // Black by default, as masks rely on; none leaves the inside empty.
    std::optional<Color> fillColor = Color::blackColor();
    FillRule fillRule = FillRule::nonZero;
    std::optional<Color> strokeColor;
    double lineWidth = 1;
    std::vector<double> lineDashPattern;

    void drawContents(Canvas& canvas, const Rect& bounds) const override;
};

}  // namespace ui
