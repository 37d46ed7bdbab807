/*
 * Draws a ring of rounded bars about the view's centre, turning the canvas one step between bars.
 * While spinning, a repeating timer advances currStep and asks for a redraw, so the fading pattern
 * moves round the ring; otherwise progressValue picks how many solid bars show.
 */
#include "ui/base/RefreshControlView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/Path.h"

namespace {

// The ring has twelve places whatever `steps` says.
constexpr int ringPlaces = 12;

}  // namespace

RefreshControlView::RefreshControlView(const ui::Rect& frame)
    : ui::View(frame), anglePerStep(std::numbers::pi / 6) {
    setBackgroundColor(ui::Color::clearColor());
}

RefreshControlView::~RefreshControlView() {
    // Stops the repeating timer with the view.
    if (timer) {
        timer->invalidate();
    }
}

void RefreshControlView::startAnimation() {
    if (timer) {
        timer->invalidate();
    }
    // The timer captures the view weakly, so it cannot keep the view alive.
    std::weak_ptr<View> weak = sharedView();
    timer = ui::Timer::scheduledTimer(stepDuration, weak, true, [weak](ui::Timer&) {
        // The cast holds because the weak handle was taken from this view.
        if (auto view = std::static_pointer_cast<RefreshControlView>(weak.lock())) {
            view->repeatAnimation();
        }
    });
    isAnimating = true;
}

void RefreshControlView::repeatAnimation() {
    currStep += 1;
    setNeedsDisplay();
}

ui::Color RefreshControlView::colorForStep(int step) {
    // The remainder keeps the sign of the step, as the ring's first bar asks for step -1.
    int remainder = step % steps;
    // With steps 12, 255 / 12 is 21 in integers: remainder 0 gives alpha 1, remainder 11 gives
    // (255 - 231) / 255, about 0.09.
    double alpha = (255.0 - remainder * (255 / steps)) / 255.0;
    return ui::Color::fromRGB255(rColor, gColor, bColor, alpha);
}

int RefreshControlView::progressBarCount() const {
    if (progressValue < 0) {
        return 0;
    }
    // With maxValue 80, a progress of 40 gives 6 bars; 100 gives 15, clamped to 12.
    auto count = static_cast<int>(progressValue * ringPlaces / maxValue);
    return std::clamp(count, 0, ringPlaces);
}

void RefreshControlView::draw(ui::Canvas& canvas, const ui::Rect&) {
    double width = bounds().width();
    // A 2 by 7.5 bar centred across the width, with its top at (width - 27) / 2: 11.5 in a 50-wide
    // ring, above the centre at 25.
    auto bar = ui::Path::roundedRect({(width - 2) / 2, (width - 27) / 2, 2, 7.5}, 1);
    ui::Point centre = bounds().center();
    auto rotateAboutCentre = [&](double angle) {
        canvas.translate(centre.x, centre.y);
        canvas.rotate(angle);
        canvas.translate(-centre.x, -centre.y);
    };
    // save and restore undo the rotations that place the bars.
    canvas.save();
    if (isAnimating) {
        for (int i = 0; i < steps; ++i) {
            // As currStep grows, each place gets the colour of the next step, so the fade moves
            // one place per tick.
            canvas.setFillColor(colorForStep(i + currStep - 1));
            canvas.fillPath(bar);
            rotateAboutCentre(-anglePerStep);
        }
    } else if (progressValue >= 0) {
        canvas.setFillColor(ui::Color::fromRGB255(rColor, gColor, bColor, 1));
        // A count of 0 draws no bars.
        for (int i = progressBarCount(); i > 0; --i) {
            canvas.fillPath(bar);
            rotateAboutCentre(anglePerStep);
        }
    }
    canvas.restore();
}
