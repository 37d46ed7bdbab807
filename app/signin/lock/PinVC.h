/*
 * Declares the newer PIN screen, a BaseVC that also plays the SecretLockFlow role. The outlets and
 * userInput hold the screen's state, the key and keyboard handlers edit it, and the protected
 * overrides are the hooks through which the flow shows prompts, errors and loading and closes the
 * screen. Setup mode is read from isBackButton, and the outcome goes to the weak delegate.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AuthDelegates.h"
#include "signin/lock/SecretLockFlow.h"
#include "ui/base/BaseVC.h"

namespace ui {
class Button;
class Label;
class StackView;
}  // namespace ui

// The newer PIN screen: registers a six-digit PIN (setup) or opens the application with it.
class PinVC : public BaseVC, public SecretLockFlow {
  public:
    PinVC();

    // Outlets of the screen's interface.
    std::shared_ptr<ui::Button> close;
    std::shared_ptr<ui::Label> helpTextView;
    std::shared_ptr<ui::StackView> pinView;
    std::vector<std::shared_ptr<ui::Button>> numbers;  // num0 .. num9 by digit
    std::shared_ptr<ui::Button> backButton;

    // True means setup mode: isSetupMode returns it, and viewWillAppear shows the close button
    // only then.
    bool isBackButton = true;
    // Digits entered so far; onClickNumber keeps it no longer than the dot count.
    std::string userInput;
    static constexpr int maxFailCount = 5;
    // Weak, so the screen does not keep its delegate alive; hasDelegate tests whether it has
    // expired.
    std::weak_ptr<PinViewControllerDelegate> delegate;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reLoginWithSavedSecret() override;

    // A hardware keyboard while on screen: digits and Backspace as the pad's own keys.
    bool canBecomeFirstResponder() const override { return isVisible(); }
    bool showsKeyboard() const override { return true; }
    bool hasOwnKeypad() const override { return true; }
    bool takesSecretText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool setMarkedText(const std::string&) override { return true; }

    void refreshPinView();
    void onClickNumber(ui::Button& sender);
    void onClickBack();
    void onClickClose();

    void reportSuccess() override;
    void reportCancel() override;

  protected:
    bool isSetupMode() const override { return isBackButton; }
    void clearEntry() override;
    void showPrompt(const std::string& text) override;
    void showLockToast(const std::string& text) override;
    void showLockMessage(const std::string& text) override;
    void showSignInFailure(std::int32_t status) override;
    void showRegistrationFailure(std::int32_t status) override;
    void showMaintenance(const std::optional<std::string>& message,
                         const std::optional<std::string>& responseCode) override;
    void startLoading() override;
    void stopLoading() override;
    void dismissScreen(bool animated, std::function<void()> completion) override;
    // The flow queues a cancel report at the failure limit or on a cancelled day login only while
    // this holds.
    bool hasDelegate() const override { return !delegate.expired(); }
    std::shared_ptr<SecretLockFlow> sharedFlow() override;

  private:
    void loadInterface();
};
