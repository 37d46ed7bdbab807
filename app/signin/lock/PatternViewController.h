/*
 * Declares the older pattern screen. AuthBaseViewController gives the coded layout and message
 * helpers, SecretLockFlow runs the entry checks through the protected overrides, and
 * PatternLockOwner receives the grid's completion. Its nested title bar cancels by dismissing the
 * screen and then reporting to the delegate. The unlock factory and the lock settings screen both
 * create it and set delegate, isBackButton and step before presenting.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/AuthDelegates.h"
#include "signin/lock/AuthBaseViewController.h"
#include "signin/lock/DrawPatternLockView.h"
#include "signin/lock/LockTitleBar.h"
#include "signin/lock/SecretLockFlow.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The older pattern screen, built in code: registers a 3 x 3 pattern (setup) or opens the
// application with it.
class PatternViewController : public AuthBaseViewController, public SecretLockFlow, public PatternLockOwner {
  public:
    using DrawPatternLockView = ::DrawPatternLockView;
    using DrawDotView = ::DrawDotView;
    static constexpr int maxFailCount = 5;
    // Side of the grid's square in points; used for both the grid's layout params and its frame.
    static constexpr double gridSide = 270;

    class PatternTitleBar : public LockTitleBar {
      public:
        PatternTitleBar();
        // Weak, so the bar does not keep its screen alive.
        std::weak_ptr<PatternViewController> parentVC;
        void onBackClick() override;
    };

    PatternViewController();

    std::weak_ptr<PatternViewControllerDelegate> delegate;
    // Unset counts as false, which means unlock mode. The setup path sets it to true so the back
    // button shows.
    std::optional<bool> isBackButton;
    std::shared_ptr<PatternTitleBar> titleBar;
    std::shared_ptr<ui::ImageView> logoImageView;
    std::shared_ptr<ui::Label> helpTextView;
    std::shared_ptr<DrawPatternLockView> drawPatternView;

    void viewWillAppear(bool animated) override;
    void handleCompletePattern() override;

    void reportSuccess() override;
    void reportCancel() override;

  protected:
    bool isSetupMode() const override { return isBackButton.value_or(false); }
    void clearEntry() override;
    void clearAfterFailure() override;
    void showPrompt(const std::string& text) override;
    void showLockToast(const std::string& text) override;
    void showLockMessage(const std::string& text) override;
    void showSignInFailure(std::int32_t status) override;
    void showRegistrationFailure(std::int32_t status) override;
    void showMaintenance(const std::optional<std::string>& message,
                         const std::optional<std::string>& responseCode) override;
    void startLoading() override { startLoadingView(); }
    void stopLoading() override { stopLoadingView(); }
    void dismissScreen(bool animated, std::function<void()> completion) override;
    bool hasDelegate() const override { return !delegate.expired(); }
    std::shared_ptr<SecretLockFlow> sharedFlow() override;
};
