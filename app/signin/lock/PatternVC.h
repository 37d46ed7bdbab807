/*
 * Declares the newer pattern screen, which joins three roles. BaseVC gives the view life cycle,
 * SecretLockFlow counts and checks entries, and PatternLockOwner lets the grid report a lifted
 * finger. The public view members are filled by loadInterface during viewDidLoad and are null
 * before it. The caller sets delegate and isBackButton before presenting.
 */
#pragma once

#include <memory>
#include <string>

#include "core/AuthDelegates.h"
#include "signin/lock/DrawPatternLockView.h"
#include "signin/lock/SecretLockFlow.h"
#include "ui/base/BaseVC.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The newer pattern screen: registers a 3 x 3 pattern (setup) or opens the application with it.
class PatternVC : public BaseVC, public SecretLockFlow, public PatternLockOwner {
  public:
    using DrawPatternLockView = ::DrawPatternLockView;
    using DrawDotView = ::DrawDotView;

    PatternVC();

    // Outlets of the screen's interface.
    std::shared_ptr<ui::Button> close;
    std::shared_ptr<ui::Label> helpTextView;
    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::View> patternView;
    // The grid that collects the dots; it is built in viewDidLoad inside patternView.
    std::shared_ptr<DrawPatternLockView> drawPatternView;

    // True by default, so the screen starts in setup mode with close shown; the unlock factory
    // sets it to false.
    bool isBackButton = true;
    static constexpr int maxFailCount = 5;
    // Held weakly; hasDelegate and the reports check whether it is still alive.
    std::weak_ptr<PatternViewControllerDelegate> delegate;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reLoginWithSavedSecret() override;
    void handleCompletePattern() override;
    void onClickClose();

    void reportSuccess() override;
    void reportCancel() override;

  protected:
    bool isSetupMode() const override { return isBackButton; }
    void clearEntry() override;
    void clearAfterFailure() override;
    void showPrompt(const std::string& text) override;
    void showLockToast(const std::string& text) override;
    void showLockMessage(const std::string& text) override;
    void showSignInFailure(std::int32_t status) override;
    void showRegistrationFailure(std::int32_t status) override;
    // Maintenance notices are dropped on this screen.
    void showMaintenance(const std::optional<std::string>&, const std::optional<std::string>&) override {}
    void startLoading() override;
    void stopLoading() override;
    void dismissScreen(bool animated, std::function<void()> completion) override;
    bool hasDelegate() const override { return !delegate.expired(); }
    std::shared_ptr<SecretLockFlow> sharedFlow() override;

  private:
    void loadInterface();
};
