#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/AuthDelegates.h"
#include "signin/lock/AuthBaseViewController.h"
#include "signin/lock/LockTitleBar.h"
#include "signin/lock/SecretLockFlow.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Timer;
}  // namespace ui

// The older PIN screen, built in code: registers a six-digit PIN (setup) or opens the application
// with it.
class PinViewController : public AuthBaseViewController, public SecretLockFlow {
  public:
    static constexpr int PASSCODE_LENGTH = 6;
    static constexpr int maxFailCount = 5;
    // The check follows the sixth digit after this delay, so the last dot is seen filled.
    static constexpr double checkDelay = 0.1;

    class PinTitleBar : public LockTitleBar {
      public:
        PinTitleBar();
        std::weak_ptr<PinViewController> parentVC;
        void onBackClick() override;
    };

    PinViewController();

    std::weak_ptr<PinViewControllerDelegate> delegate;
    std::optional<bool> isBackButton;
    std::shared_ptr<PinTitleBar> titleBar;
    std::shared_ptr<ui::Label> helpTextView;
    // Holds the dots and the keys.
    std::shared_ptr<UIRelativeLayout> padLayout;
    std::array<std::shared_ptr<ui::ImageView>, PASSCODE_LENGTH> digits;  // digit_1 .. digit_6
    std::array<std::shared_ptr<ui::Button>, 10> numbers;                 // number_0 .. number_9 by digit
    std::shared_ptr<ui::Button> number_b;
    std::string userInput;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void onClick(const ui::Button& sender);

    // A hardware keyboard while on screen: digits and Backspace as the pad's own keys.
    bool canBecomeFirstResponder() const override { return isVisible(); }
    bool showsKeyboard() const override { return true; }
    bool hasOwnKeypad() const override { return true; }
    bool takesSecretText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool setMarkedText(const std::string&) override { return true; }
    void handleCompleteUserInput();
    void setDigitImage(int index, bool filled);

    void reportSuccess() override;
    void reportCancel() override;

  protected:
    bool isSetupMode() const override { return isBackButton.value_or(false); }
    void clearEntry() override;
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

  private:
    void redrawDigits();
    std::shared_ptr<ui::Timer> checkTimer_;
};
