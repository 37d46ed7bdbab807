/*
 * Wraps a cairo_t as a drawing canvas, keeping its own stack of fill, stroke and alpha state
 * alongside Cairo's save/restore stack, so each save pushes both and each restore pops both. Fills
 * and strokes read their colors from the top state: plain colors fold the alpha into the RGBA
 * source, while pattern-image colors are drawn into a temporary group that is painted with the
 * combined alpha. Images are drawn as sub-surface patterns scaled into a destination rectangle,
 * placed by content mode or split into nine tiles for resizable images. Layers are Cairo groups
 * counted in layers_, and the destructor pops any left open before undoing every save, including
 * the constructor's.
 */
#include "platform/render/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Image.h"
#include "platform/render/TextLayout.h"

namespace ui {

// Aspect modes scale the content to the bounds; aspectFit of 200×100 content into a 100×100 box at
// the origin gives s=0.5, size 100×50 at (0,25), while aspectFill gives s=1, 200×100 at (-50,0). A
// content size of zero or less falls back to filling the bounds.
Rect rectForContentMode(ContentMode mode, Size c, const Rect& bounds) {
    Rect b = bounds.standardized();
    if (mode == ContentMode::scaleToFill || c.width <= 0 || c.height <= 0) {
        return b;
    }
    if (mode == ContentMode::aspectFit || mode == ContentMode::aspectFill) {
        double sx = b.width() / c.width, sy = b.height() / c.height;
        double s = mode == ContentMode::aspectFit ? std::min(sx, sy) : std::max(sx, sy);
        Size size{c.width * s, c.height * s};
        return {{b.midX() - size.width / 2, b.midY() - size.height / 2}, size};
    }
    // The remaining modes keep the content's size, start centred, and the two switches below move
    // only the axis the mode names.
    double x = b.midX() - c.width / 2;
    double y = b.midY() - c.height / 2;
    switch (mode) {
        case ContentMode::top:
        case ContentMode::topLeft:
        case ContentMode::topRight:
            y = b.minY();
            break;
        case ContentMode::bottom:
        case ContentMode::bottomLeft:
        case ContentMode::bottomRight:
            y = b.maxY() - c.height;
            break;
        default:
            break;
    }
    switch (mode) {
        case ContentMode::left:
        case ContentMode::topLeft:
        case ContentMode::bottomLeft:
            x = b.minX();
            break;
        case ContentMode::right:
        case ContentMode::topRight:
        case ContentMode::bottomRight:
            x = b.maxX() - c.width;
            break;
        default:
            break;
    }
    return {{x, y}, c};
}

// states_ starts with one entry, matched by this cairo_save; the destructor restores once per
// entry.
Canvas::Canvas(cairo_t* cr) : cr_(cr), states_(1) {
    cairo_save(cr_);
}

Canvas::~Canvas() {
    // Leave the context as it was given, whatever was left open.
    for (; layers_ > 0; --layers_) {
        cairo_pattern_destroy(cairo_pop_group(cr_));
    }
    for (std::size_t i = 0; i < states_.size(); ++i) {
        cairo_restore(cr_);
    }
}

void Canvas::save() {
    cairo_save(cr_);
    states_.push_back(states_.back());
}

void Canvas::restore() {
    // The bottom entry, paired with the constructor's save, is never popped, so an extra restore
    // is ignored.
    if (states_.size() > 1) {
        cairo_restore(cr_);
        states_.pop_back();
    }
}

void Canvas::translate(double dx, double dy) {
    cairo_translate(cr_, dx, dy);
}
void Canvas::scale(double sx, double sy) {
    cairo_scale(cr_, sx, sy);
}
void Canvas::rotate(double radians) {
    cairo_rotate(cr_, radians);
}

void Canvas::concat(const AffineTransform& t) {
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr_, &m);
}

AffineTransform Canvas::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void Canvas::clip(const Rect& r) {
    Rect s = r.standardized();
    cairo_new_path(cr_);
    cairo_rectangle(cr_, s.x(), s.y(), s.width(), s.height());
    cairo_clip(cr_);
}

void Canvas::clip(const Path& path, FillRule rule) {
    path.apply(cr_);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
    // The fill rule goes back to winding so later fills and clips start from the default.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

Rect Canvas::clipBounds() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Canvas::setLineWidth(double w) {
    // Negative widths are raised to zero.
    cairo_set_line_width(cr_, std::max(w, 0.0));
}

void Canvas::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void Canvas::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void Canvas::setLineDash(const std::vector<double>& lengths, double phase) {
    // A list with a negative length, or with no length above zero (an empty list included), turns
    // dashing off instead of reaching Cairo.
    bool valid = std::all_of(lengths.begin(), lengths.end(), [](double v) { return v >= 0; }) &&
                 std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    if (!valid) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}

namespace {

// Maps user space onto the pixels of a surface `pixelSize` big drawn into `dest`.
void placePattern(cairo_pattern_t* pattern, Size pixelSize, const Rect& dest) {
    cairo_matrix_t m;
    // Maps user space to pattern space: a 200-pixel surface drawn into a 100-point destination at
    // x=10 gives p = 2 × (x − 10), so x=10 reaches pixel 0 and x=110 pixel 200.
    cairo_matrix_init_scale(&m, pixelSize.width / dest.width(), pixelSize.height / dest.height());
    cairo_matrix_translate(&m, -dest.x(), -dest.y());
    cairo_pattern_set_matrix(pattern, &m);
}

}  // namespace

void Canvas::setSource(const Color& c) {
    // A pattern color tiles its image, scaled so that one point covers image->scale() pixels; its
    // alpha is left to the group painted by fillPath or strokePath.
    if (const auto& image = c.patternImage()) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image->surface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, image->scale(), image->scale());
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(cr_, pattern);
        cairo_pattern_destroy(pattern);
        return;
    }
    // A plain color multiplies its own alpha by the state's alpha.
    cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha() * states_.back().alpha);
}

void Canvas::fillPath(const Path& path, FillRule rule) {
    const Color& c = states_.back().fill;
    // Only pattern colors need the group: color alpha 0.5 under a canvas alpha of 0.5 paints the
    // filled group at 0.25.
    double groupAlpha = c.patternImage() ? c.alpha() * alpha() : 1;
    if (groupAlpha < 1) {
        cairo_push_group(cr_);
    }
    path.apply(cr_);
    setSource(c);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    if (groupAlpha < 1) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, groupAlpha);
    }
}

void Canvas::strokePath(const Path& path) {
    const Color& c = states_.back().stroke;
    double groupAlpha = c.patternImage() ? c.alpha() * alpha() : 1;
    if (groupAlpha < 1) {
        cairo_push_group(cr_);
    }
    path.apply(cr_);
    setSource(c);
    cairo_stroke(cr_);
    if (groupAlpha < 1) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, groupAlpha);
    }
}

void Canvas::fillRect(const Rect& r) {
    fillPath(Path::rect(r));
}
void Canvas::strokeRect(const Rect& r) {
    strokePath(Path::rect(r));
}

void Canvas::clearRect(const Rect& r) {
    // save/restore keeps the CLEAR operator from reaching later drawing.
    cairo_save(cr_);
    Path::rect(r).apply(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Canvas::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const GradientStop& s : stops) {
        // Stop locations are clamped to 0–1 and each stop's alpha is multiplied by the canvas
        // alpha; paint covers the whole clip, with PAD carrying the end colors past the start and
        // end points.
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.location, 0.0, 1.0), s.color.red(),
                                          s.color.green(), s.color.blue(), s.color.alpha() * alpha());
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    cairo_pattern_destroy(pattern);
}

void Canvas::drawImagePart(const Image& image, const Rect& sourcePixels, const Rect& dest) {
    // The source is snapped to whole pixels and cut to the image's pixel bounds; an empty source
    // or destination draws nothing.
    Rect src = sourcePixels.integral().intersection(
        {0, 0, static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight())});
    Rect d = dest.standardized();
    if (src.isEmpty() || d.isEmpty()) {
        return;
    }
    // A sub-surface padded at its edges keeps the filter from pulling in neighbouring pixels.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(image.surface(), src.x(), src.y(), src.width(), src.height());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    placePattern(pattern, src.size, d);
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, d.x(), d.y(), d.width(), d.height());
    // The clip keeps the PAD extension from spreading outside the destination.
    cairo_clip(cr_);
    cairo_set_source(cr_, pattern);
    cairo_paint_with_alpha(cr_, alpha());
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(part);
}

void Canvas::drawNinePatch(const Image& image, const Rect& rect) {
    Rect d = rect.standardized();
    Size size = image.size();
    const EdgeInsets& caps = image.capInsets();
    double s = image.scale();
    // Caps wider than the target shrink together.
    double fx = caps.left + caps.right > d.width() ? d.width() / (caps.left + caps.right) : 1;
    double fy = caps.top + caps.bottom > d.height() ? d.height() / (caps.top + caps.bottom) : 1;
    // The grid edges are in points and are multiplied by the scale below to address source pixels.
    double srcX[4] = {0, caps.left, size.width - caps.right, size.width};
    double srcY[4] = {0, caps.top, size.height - caps.bottom, size.height};
    double dstX[4] = {d.minX(), d.minX() + caps.left * fx, d.maxX() - caps.right * fx, d.maxX()};
    double dstY[4] = {d.minY(), d.minY() + caps.top * fy, d.maxY() - caps.bottom * fy, d.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect src{srcX[col] * s, srcY[row] * s, (srcX[col + 1] - srcX[col]) * s,
                     (srcY[row + 1] - srcY[row]) * s};
            Rect dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            // Cells of zero size, such as a middle column squeezed out or caps that cover the
            // whole image, are skipped.
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0) {
                drawImagePart(image, src, dst);
            }
        }
    }
}

void Canvas::drawImage(const Image& image, const Rect& rect, ContentMode mode, std::optional<Rect> source) {
    // The nine-patch path is taken only for a resizable image stretched whole with scaleToFill;
    // any other mode or a source rectangle draws it as a plain picture.
    if (image.isResizable() && mode == ContentMode::scaleToFill && !source) {
        drawNinePatch(image, rect);
        return;
    }
    double s = image.scale();
    // The source rectangle is given in points and scaled into pixels for drawImagePart.
    Rect srcPoints = source ? source->standardized() : Rect{{0, 0}, image.size()};
    Rect dest = rectForContentMode(mode, srcPoints.size, rect);
    drawImagePart(
        image, {srcPoints.x() * s, srcPoints.y() * s, srcPoints.width() * s, srcPoints.height() * s}, dest);
}

void Canvas::drawText(const TextLayout& layout, Point origin) {
    // Text is drawn into a group and painted with the canvas alpha, as layout.draw receives the
    // bare context.
    if (alpha() < 1) {
        cairo_push_group(cr_);
        layout.draw(cr_, origin);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha());
        return;
    }
    layout.draw(cr_, origin);
}

void Canvas::beginLayer() {
    cairo_push_group(cr_);
    ++layers_;
}

void Canvas::endLayer(double a) {
    // Ending a layer when none is open does nothing.
    if (layers_ == 0) {
        return;
    }
    --layers_;
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(a, 0.0, 1.0));
}

void Canvas::endLayerMasked(const Image& mask, const Rect& rect) {
    if (layers_ == 0) {
        return;
    }
    --layers_;
    // The group is popped even for an empty rectangle, so the layer's content is dropped and
    // nothing is drawn.
    cairo_pop_group_to_source(cr_);
    Rect d = rect.standardized();
    if (d.isEmpty()) {
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.surface());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    placePattern(pattern, {static_cast<double>(mask.pixelWidth()), static_cast<double>(mask.pixelHeight())},
                 d);
    cairo_save(cr_);
    cairo_rectangle(cr_, d.x(), d.y(), d.width(), d.height());
    cairo_clip(cr_);
    // The mask's alpha, stretched over the rectangle, decides how much of the layer shows through.
    cairo_mask(cr_, pattern);
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
}

}  // namespace ui
