/*
 * Paints views and layers onto a Canvas recursively. paint moves the canvas into a view's bounds
 * through its centre and transform. paintContents then wraps the view's layer body around the
 * view's own drawing and its subviews, and paintLayer does the same for a bare layer placed by its
 * frame. paintLayerBody is the shared step: it opens offscreen layers for opacity and the mask,
 * fills, clips, draws, strokes the border, then closes them. renderImage and writeSnapshot draw a
 * laid-out view into an image.
 */
#include "platform/uikit/Painter.h"

#include <cmath>
#include <functional>

#include "platform/render/ImageRenderer.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/View.h"

namespace ui {

namespace {

// The scale is the square root of the transform's determinant, e.g. a=d=2 gives 2; a degenerate
// transform falls back to 1.
double canvasScale(const Canvas& canvas) {
    AffineTransform t = canvas.transform();
    double s = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    return s > 0 ? s : 1;
}

// The mask's picture over `bounds`, drawn at the canvas's scale.
std::shared_ptr<Image> maskImage(const Layer& mask, const Rect& bounds, double scale) {
    if (bounds.isEmpty()) {
        return nullptr;
    }
    // The scale is rounded up, so 1.5 renders the mask at 2.
    ImageRenderer renderer(bounds.size, std::ceil(scale));
    return renderer.render([&](Canvas& c) {
        c.translate(-bounds.x(), -bounds.y());
        Painter::paintLayer(mask, c);
    });
}

// One layer's picture in its bounds coordinates: background, contents, own drawing, sublayers,
// `inner` (a view's drawing and subviews), border, with clipping, alpha and the mask.
void paintLayerBody(const Layer& layer, Canvas& canvas, const Rect& bounds,
                    const std::function<void()>& inner) {
    bool fade = layer.opacity < 1;
    std::shared_ptr<Image> mask;
    if (layer.mask()) {
        mask = maskImage(*layer.mask(), bounds, canvasScale(canvas));
        if (!mask) {
            // maskImage returns null only when the bounds are empty.
            return;  // an empty mask shows nothing
        }
    }
    // The opacity layer opens first and the mask layer second; they close in reverse order, so the
    // mask cuts the picture before opacity fades it.
    if (fade) {
        canvas.beginLayer();
    }
    if (mask) {
        canvas.beginLayer();
    }
    CornerRadii radii = layer.cornerRadii();
    bool rounded = layer.cornerRadius > 0;
    if (layer.backgroundColor.alpha() > 0 || layer.backgroundColor.patternImage()) {
        canvas.setFillColor(layer.backgroundColor);
        if (rounded) {
            canvas.fillRoundedRect(bounds, radii);
        } else {
            canvas.fillRect(bounds);
        }
    }
    // The clip lives only until the restore below, so the border is stroked outside it.
    canvas.save();
    if (layer.masksToBounds) {
        if (rounded) {
            canvas.clipRoundedRect(bounds, radii);
        } else {
            canvas.clip(bounds);
        }
    }
    if (layer.contents) {
        canvas.drawImage(*layer.contents, bounds, layer.contentsMode);
    }
    layer.drawContents(canvas, bounds);
    // The loop iterates over a copy, so drawing that changes the sublayer list does not disturb
    // it.
    for (auto& sub : std::vector(layer.sublayers())) {
        Painter::paintLayer(*sub, canvas);
    }
    if (inner) {
        inner();
    }
    canvas.restore();
    if (layer.borderWidth > 0 && layer.borderColor) {
        double w = layer.borderWidth;
        // The stroke is centred on an edge inset by half the width, keeping the whole border
        // inside the bounds: width 4 on a 100-point box strokes from 0 to 4.
        Rect edge = bounds.inset(w / 2, w / 2);
        canvas.save();
        canvas.setStrokeColor(*layer.borderColor);
        canvas.setLineWidth(w);
        if (rounded) {
            // Corner radii shrink by half the width and stop at 0; e.g. radius 10 with width 4
            // becomes 8.
            CornerRadii inner{std::max(0.0, radii.topLeft - w / 2), std::max(0.0, radii.topRight - w / 2),
                              std::max(0.0, radii.bottomLeft - w / 2),
                              std::max(0.0, radii.bottomRight - w / 2)};
            canvas.strokeRoundedRect(edge, inner);
        } else {
            canvas.strokeRect(edge);
        }
        canvas.restore();
    }
    if (mask) {
        canvas.endLayerMasked(*mask, bounds);
    }
    if (fade) {
        canvas.endLayer(layer.opacity);
    }
}

}  // namespace

void Painter::paintLayer(const Layer& layer, Canvas& canvas) {
    // A skipped layer skips its sublayers too.
    if (layer.hidden || layer.opacity <= 0) {
        return;
    }
    canvas.save();
    canvas.translate(layer.frame.x(), layer.frame.y());
    // The body is drawn from the layer's own origin; the layer is placed only by its frame.
    paintLayerBody(layer, canvas, {{0, 0}, layer.frame.size}, nullptr);
    canvas.restore();
}

void Painter::paint(View& view, Canvas& canvas) {
    if (view.isHidden() || view.alpha() <= 0) {
        return;
    }
    canvas.save();
    // Moving to the centre, applying the transform and then moving back by the bounds' centre
    // makes the transform act about the view's centre. Centre (100,50) with bounds 40×20 at (0,0)
    // puts the origin at (80,40) when there is no transform.
    Point c = view.center();
    canvas.translate(c.x, c.y);
    if (!view.transform().isIdentity()) {
        canvas.concat(view.transform());
    }
    const Rect& b = view.bounds();
    canvas.translate(-(b.x() + b.width() / 2), -(b.y() + b.height() / 2));
    paintContents(view, canvas);
    canvas.restore();
}

void Painter::paintContents(View& view, Canvas& canvas) {
    // keep holds the view alive while its drawing and subviews run.
    auto keep = view.sharedView();
    const Rect& b = view.bounds();
    paintLayerBody(view.layer(), canvas, b, [&] {
        canvas.save();
        view.draw(canvas, b);
        canvas.restore();
        // The needs-display flag is cleared only after the view has drawn.
        view.clearNeedsDisplay();
        for (auto& sub : std::vector(view.subviews())) {
            paint(*sub, canvas);
        }
    });
}

std::shared_ptr<Image> renderImage(View& view, double scale) {
    // Layout runs first so the bounds and subviews are current before they are read.
    view.layoutIfNeeded();
    const Rect& b = view.bounds();
    if (b.isEmpty()) {
        return nullptr;
    }
    ImageRenderer renderer(b.size, scale);
    return renderer.render([&](Canvas& canvas) {
        canvas.translate(-b.x(), -b.y());
        Painter::paintContents(view, canvas);
    });
}

bool writeSnapshot(View& view, const std::filesystem::path& path, double scale) {
    auto image = renderImage(view, scale);
    // This returns false when there is no image or the PNG write fails.
    return image && image->writePng(path);
}

}  // namespace ui
