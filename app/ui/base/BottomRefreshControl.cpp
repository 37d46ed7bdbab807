/*
 * Places a progress ring at the bottom centre of its own bounds and maps a list's bottom
 * over-scroll distance onto it. followDrag turns each drag into hidden and idle, Pull or Ready,
 * and setState fills the ring or sets it spinning. The ring's progress is the negated distance, so
 * with maxValue 80 a drag 40 beyond the bottom shows 40 * 12 / 80 = 6 bars. The static helpers
 * measure the list for the owner that places the control.
 */
#include "ui/base/BottomRefreshControl.h"

#include <algorithm>

BottomRefreshControl::BottomRefreshControl(const ui::Rect& frame) : ui::View(frame) {
    progressBar = std::make_shared<RefreshControlView>();
    // A full ring once the list is dragged the loading distance beyond its bottom.
    progressBar->maxValue = 80;
    progressBar->setNeedsDisplay();
    addSubview(progressBar);
}

void BottomRefreshControl::layoutSubviews() {
    ui::View::layoutSubviews();
    ui::Size size = bounds().size;
    // The ring is centred across the width and rests on the bottom edge: in bounds of 320 by 80
    // its frame starts at x 135, y 30.
    progressBar->setFrame({(size.width - ringSize) / 2, size.height - ringSize, ringSize, ringSize});
}

void BottomRefreshControl::setState(BottomRefreshControlState state, double distance) {
    currentState = state;
    switch (state) {
        case BottomRefreshControlState::Idle:
            // Idle only stops the spin and leaves progressValue as it was.
            if (progressBar->timer) {
                progressBar->timer->invalidate();
                progressBar->timer.reset();
            }
            progressBar->isAnimating = false;
            break;
        case BottomRefreshControlState::Pull:
            progressBar->progressValue = -distance;
            progressBar->setNeedsDisplay();
            break;
        case BottomRefreshControlState::Ready:
            progressBar->progressValue = -distance;
            progressBar->setNeedsDisplay();
            // Repeated Ready drags update the fill but start the spin only once.
            if (!progressBar->isAnimating) {
                progressBar->startAnimation();
            }
            break;
        case BottomRefreshControlState::Loading:
            if (!progressBar->isAnimating) {
                progressBar->startAnimation();
            }
            break;
    }
}

bool BottomRefreshControl::followDrag(double distance, bool readyAtDistance) {
    // Drags during loading change nothing, yet the list is still told to place the control.
    if (currentState == BottomRefreshControlState::Loading) {
        return true;
    }
    if (distance >= 0) {
        // Only the first drag back above the bottom hides and idles the control; later ones do
        // nothing.
        if (!isHidden()) {
            setHidden(true);
            setState(BottomRefreshControlState::Idle, 0);
        }
        return false;
    }
    setHidden(false);
    // At exactly -80, readyAtDistance true gives Ready and false gives Pull.
    bool ready = readyAtDistance ? distance <= -readyDistance : distance < -readyDistance;
    if (ready) {
        setState(BottomRefreshControlState::Ready, distance);
    } else {
        // Pulling only fills the ring; it never stops a spin already going.
        currentState = BottomRefreshControlState::Pull;
        progressBar->progressValue = -distance;
        progressBar->setNeedsDisplay();
    }
    return true;
}

double BottomRefreshControl::bottomOverScrollDistance(const ui::ScrollView& list) {
    double contentHeight = list.contentSize().height;
    double frameHeight = list.frame().size.height;
    double y = list.contentOffset().y;
    // Content 1000, frame 600, offset 450 gives 1000 - 450 - 600 = -50, 50 beyond the bottom;
    // content 300 in a frame of 600 dragged to offset 30 gives -30.
    return contentHeight < frameHeight ? -y : contentHeight - y - frameHeight;
}

ui::EdgeInsets BottomRefreshControl::loadingInset(const ui::ScrollView& list) {
    // A short list keeps the ring's room by shifting its top up; a longer one opens room below its
    // last row.
    if (list.contentSize().height < list.frame().size.height) {
        return {-ringSize, 0, 0, 0};
    }
    return {0, 0, ringSize, 0};
}

double BottomRefreshControl::contentBottom(const ui::ScrollView& list) {
    // Content 300 in a frame of 600 gives 600.
    return std::max(list.contentSize().height, list.frame().size.height);
}
