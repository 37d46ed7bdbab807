#pragma once

#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/View.h"

// The one counted busy overlay over the whole window (AppDelegate::loadingView): every start adds
// a waiter, every stop takes one off, and the overlay leaves 0.2 s after the last one so that
// back-to-back requests do not make it blink. Lying over everything, it takes every touch.
class LoadingView : public ui::View {
  public:
    static constexpr double removalDelay = 0.2;
    static constexpr double spinnerSize = 50;

    LoadingView();

    int refCnt = 0;
    std::shared_ptr<ui::ActivityIndicatorView> progressBar;
    std::shared_ptr<ui::Timer> timer;

    // One more waiter; shows the overlay over the application delegate's window.
    void startLoading();
    // One waiter less on the shared overlay; schedules the removal when none is left.
    static void stopLoading();
    // The timer's action: hides the overlay.
    void removeLoadingView();

    void layoutSubviews() override;

  private:
    void stop();
};

// From any thread, through the main queue: one more waiter on the shared overlay.
void showLoading();
// From any thread, through the main queue: ends every wait at once.
void hideLoading();
