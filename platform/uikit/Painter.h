#pragma once

#include <filesystem>
#include <memory>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"

namespace ui {

class Layer;
class View;

// Draws view trees through render's Canvas: per view its background (rounded by the corner
// radius), its layer's picture and own drawing, its sublayers, its custom drawing, its subviews
// (clipped when the layer masks to its bounds), then its border; alpha and a layer mask apply to
// the whole. Hidden and fully transparent views are skipped.
class Painter {
  public:
    // The canvas is in the coordinates of the view's superview.
    static void paint(View& view, Canvas& canvas);
    // The canvas is in the view's own bounds coordinates; the view's own hidden flag, centre and
    // transform are not applied (a picture of the view as such).
    static void paintContents(View& view, Canvas& canvas);
    // The canvas is in the coordinates of the layer's superlayer.
    static void paintLayer(const Layer& layer, Canvas& canvas);
};

// A picture of the view's bounds after a layout pass; none for an empty or too large view.
std::shared_ptr<Image> renderImage(View& view, double scale = 1);
// The same picture written as PNG.
bool writeSnapshot(View& view, const std::filesystem::path& path, double scale = 1);

}  // namespace ui
