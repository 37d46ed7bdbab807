/*
 * Keeps the one window-wide overlay counted: startLoading adds a waiter and puts the view on the
 * window only when the count was zero. stop takes one off and, at zero, schedules the removal
 * timer. showLoading and hideLoading hop to the main queue first.
 */
#include "ui/popup/LoadingView.h"

#include <cstdlib>

#include "core/AppDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Window.h"

namespace {

// A missing delegate or overlay is a programming error.
LoadingView& sharedOverlay() {
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->loadingView) {
        std::abort();
    }
    return *delegate->loadingView;
}

}  // namespace

LoadingView::LoadingView() : ui::View(ui::Rect{}) {
    setBackgroundColor(ui::Color::clearColor());
    progressBar = std::make_shared<ui::ActivityIndicatorView>();
    addSubview(progressBar);
}

void LoadingView::layoutSubviews() {
    ui::View::layoutSubviews();
    auto size = bounds().size;
    progressBar->setFrame(
        {(size.width - spinnerSize) / 2, (size.height - spinnerSize) / 2, spinnerSize, spinnerSize});
}

void LoadingView::startLoading() {
    // A removal that is still pending is cancelled, so a start within the delay keeps the overlay
    // up without adding it again.
    if (timer) {
        timer->invalidate();
        timer.reset();
    }
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->window) {
        std::abort();
    }
    auto& window = *delegate->window;
    if (refCnt == 0) {
        setFrame(window.bounds());
        progressBar->startAnimating();
        window.addSubview(sharedView());
    }
    window.bringSubviewToFront(sharedView());
    refCnt += 1;
}

void LoadingView::stopLoading() {
    sharedOverlay().stop();
}

void LoadingView::stop() {
    refCnt -= 1;
    if (refCnt > 0) {
        return;
    }
    refCnt = 0;
    if (timer) {
        timer->invalidate();
    }
    std::weak_ptr<ui::View> weak = sharedView();
    // The timer holds the view weakly, so it does not keep a released overlay alive.
    timer = ui::Timer::scheduledTimer(removalDelay, false, [weak](ui::Timer&) {
        if (auto view = std::static_pointer_cast<LoadingView>(weak.lock())) {
            view->removeLoadingView();
        }
    });
}

void LoadingView::removeLoadingView() {
    progressBar->stopAnimating();
    removeFromSuperview();
    timer.reset();
}

void showLoading() {
    ui::RunLoop::main().async([] { sharedOverlay().startLoading(); });
}

void hideLoading() {
    ui::RunLoop::main().async([] {
        auto& overlay = sharedOverlay();
        // Zeroing first makes stop take the count to -1, which is not above zero, so it resets to
        // 0 and schedules the removal whatever the count was.
        overlay.refCnt = 0;
        LoadingView::stopLoading();
    });
}
