#pragma once

#include <optional>
#include <vector>

#include "platform/render/AffineTransform.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Path.h"

typedef struct _cairo cairo_t;

namespace ui {

class Image;
class TextLayout;

// How a picture is placed in a rect; the named edges keep the picture at its own size.
enum class ContentMode {
    scaleToFill,
    aspectFit,
    aspectFill,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

// Where a picture of the size lands in the bounds under the mode (it may reach outside them).
Rect rectForContentMode(ContentMode mode, Size content, const Rect& bounds);

struct GradientStop {
    double location;  // 0..1 along the gradient
    Color color;
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// A drawing context on a Cairo context it does not own: coordinates in points, y down. The fill and
// stroke colours, line style and alpha are part of the state that save/restore keep.
class Canvas {
  public:
    explicit Canvas(cairo_t* cr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return cr_; }

    void save();
    void restore();

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    AffineTransform transform() const;

    void clip(const Rect& r);
    void clip(const Path& path, FillRule rule = FillRule::nonZero);
    void clipRoundedRect(const Rect& r, const CornerRadii& radii) { clip(Path::roundedRect(r, radii)); }
    // The clip in user space, as a bounding box.
    Rect clipBounds() const;

    void setFillColor(const Color& c) { state().fill = c; }
    void setStrokeColor(const Color& c) { state().stroke = c; }
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    // Lengths of dashes and gaps in turn; an empty list draws solid lines.
    void setLineDash(const std::vector<double>& lengths, double phase = 0);
    // Multiplies everything drawn from now on.
    void setAlpha(double a) { state().alpha = a; }
    double alpha() const { return states_.back().alpha; }

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void fillRoundedRect(const Rect& r, const CornerRadii& radii) { fillPath(Path::roundedRect(r, radii)); }
    void strokeRoundedRect(const Rect& r, const CornerRadii& radii) {
        strokePath(Path::roundedRect(r, radii));
    }
    void fillEllipse(const Rect& r) { fillPath(Path::ellipse(r)); }
    void strokeEllipse(const Rect& r) { strokePath(Path::ellipse(r)); }
    void fillPath(const Path& path, FillRule rule = FillRule::nonZero);
    void strokePath(const Path& path);

    // Paints the whole clip with the gradient between the two points.
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end);

    // `source` is a part of the image in points. A resizable image drawn scale-to-fill without a
    // source part stretches between its caps. Nothing is clipped: clip first to keep an aspect-fill
    // picture inside its rect.
    void drawImage(const Image& image, const Rect& rect, ContentMode mode = ContentMode::scaleToFill,
                   std::optional<Rect> source = std::nullopt);
    void drawText(const TextLayout& layout, Point origin);

    // Drawing between beginLayer and endLayer goes to a layer that is then composited with the alpha,
    // or masked by the alpha of a picture placed in the rect.
    void beginLayer();
    void endLayer(double alpha = 1);
    void endLayerMasked(const Image& mask, const Rect& rect);

  private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double alpha = 1;
    };
    State& state() { return states_.back(); }
    void setSource(const Color& c);
    bool opaqueAlpha() const { return states_.back().alpha >= 1; }
    void paintCurrent();
    void drawNinePatch(const Image& image, const Rect& rect);
    void drawImagePart(const Image& image, const Rect& sourcePixels, const Rect& dest);

    cairo_t* cr_;
    std::vector<State> states_;
    int layers_ = 0;
};

}  // namespace ui
