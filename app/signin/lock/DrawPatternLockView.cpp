/*
 * Draws a grid of dots and records the order in which a finger passes over them. The view creates
 * MATRIX_YSIZE rows of MATRIX_XSIZE dots, each tagged by its position. touchesBegan clears the
 * pattern. touchesMoved adds each newly hit dot once to paths and dotViews and highlights it.
 * touchesEnded tells parentVC, which can read getPatternString. draw strokes a line through the
 * dot centres in touch order, plus a tail to the finger, in one of two paint styles.
 */
#include "signin/lock/DrawPatternLockView.h"

#include <cstdio>

#include "platform/render/Canvas.h"
#include "platform/render/Path.h"
#include "platform/uikit/Event.h"

namespace {

ui::Color olderBlue() {
    return ui::Color::fromRGB255(59, 89, 152);
}

}  // namespace

DrawDotView::DrawDotView(const ui::Rect& frame, PatternPaintStyle style) : ui::View(frame), style_(style) {
    setBackgroundColor(ui::Color::clearColor());
}

void DrawDotView::draw(ui::Canvas& canvas, const ui::Rect&) {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    if (style_ == PatternPaintStyle::older) {
        canvas.setFillColor(olderBlue());
        canvas.fillEllipse({w / 2 - 7, h / 2 - 6, 12, 12});
        if (bHighlighted) {
            canvas.setStrokeColor(olderBlue());
            canvas.setLineWidth(4);
            // The highlight ring is inset 3 points on each side: a 60-point dot gets a 54-point
            // ring.
            canvas.strokeEllipse({3, 3, w - 6, h - 6});
        }
    } else {
        canvas.setFillColor(bHighlighted ? ui::Color::fromRGB255(250, 193, 9)
                                         : ui::Color::fromRGB255(217, 217, 217));
        canvas.fillEllipse({w / 2 - 7, h / 2 - 6, 18, 18});
    }
}

DrawPatternLockView::DrawPatternLockView(PatternPaintStyle style, const ui::Rect& frame)
    : ui::View(frame), style_(style) {
    setBackgroundColor(ui::Color::clearColor());
    for (int row = 0; row < MATRIX_YSIZE; ++row) {
        for (int column = 0; column < MATRIX_XSIZE; ++column) {
            auto dot = std::make_shared<DrawDotView>(
                ui::Rect{column * dotPitch, row * dotPitch, dotSize, dotSize}, style);
            dot->setUserInteractionEnabled(true);
            // The tag is the index in reading order; with 3 columns, row 1, column 2 gets tag 5.
            dot->setTag(row * MATRIX_XSIZE + column);
            addSubview(dot);
        }
    }
}

std::string DrawPatternLockView::getPatternString() const {
    std::string text;
    if (!paths)
        return text;
    char part[8];
    for (int tag : *paths) {
        // Each tag becomes two zero-padded digits, so the path 0, 4, 8 gives "000408".
        std::snprintf(part, sizeof part, "%02d", tag);
        text += part;
    }
    return text;
}

void DrawPatternLockView::clearPattern() {
    // An empty vector rather than none; after a clear, getPatternString gives an empty text either
    // way.
    paths = std::vector<int>();
    dotViews.clear();
    for (const auto& view : subviews()) {
        if (auto dot = std::dynamic_pointer_cast<DrawDotView>(view)) {
            dot->bHighlighted = false;
            dot->setNeedsDisplay();
        }
    }
    setNeedsDisplay();
}

void DrawPatternLockView::touchesBegan(const ui::TouchSet&, const ui::Event*) {
    clearPattern();
}

void DrawPatternLockView::touchesMoved(const ui::TouchSet& touches, const ui::Event* event) {
    if (touches.empty())
        return;
    // Only the first touch is followed.
    const ui::Point p = touches.front()->locationIn(this);
    auto hit = hitTest(p, event);
    // Updated on every move, so the tail follows the finger even between dots.
    trackPointValue = p;
    setNeedsDisplay();
    // A point on the view itself, or on nothing, lies between dots and adds nothing.
    if (!hit || hit.get() == this)
        return;
    auto dot = std::dynamic_pointer_cast<DrawDotView>(hit);
    if (!dot)
        return;
    if (!paths)
        paths = std::vector<int>();
    // A dot already in the path is skipped, so each dot appears at most once.
    for (int tag : *paths) {
        if (tag == dot->tag())
            return;
    }
    paths->push_back(dot->tag());
    dotViews.push_back(dot);
    dot->bHighlighted = true;
    dot->setNeedsDisplay();
}

void DrawPatternLockView::touchesEnded(const ui::TouchSet&, const ui::Event*) {
    setNeedsDisplay();
    // The owner hears of every lifted finger, even when no dot was touched.
    if (auto owner = parentVC.lock())
        owner->handleCompletePattern();
}

void DrawPatternLockView::draw(ui::Canvas& canvas, const ui::Rect&) {
    // Without dots there is no line, and the finger point is dropped as well.
    if (dotViews.empty()) {
        trackPointValue.reset();
        return;
    }
    if (style_ == PatternPaintStyle::older) {
        canvas.setLineWidth(4);
        canvas.setStrokeColor(ui::Color::fromRGB255(72, 201, 255, 0.8));
    } else {
        canvas.setLineWidth(8);
        canvas.setStrokeColor(ui::Color::fromRGB255(253, 242, 200));
    }
    canvas.setLineJoin(ui::LineJoin::round);
    auto centre = [](const DrawDotView& dot) {
        const auto f = dot.frame();
        return ui::Point{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    };
    ui::Path path;
    path.moveTo(centre(*dotViews.front()));
    for (std::size_t i = 1; i < dotViews.size(); ++i)
        path.lineTo(centre(*dotViews[i]));
    if (trackPointValue) {
        path.lineTo(*trackPointValue);
        // The finger point is used for one drawing only. The redraw requested by touchesEnded
        // therefore ends the line at the last dot.
        trackPointValue.reset();
    }
    canvas.strokePath(path);
}
