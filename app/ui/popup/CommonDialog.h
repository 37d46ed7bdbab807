#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/AlertController.h"
#include "platform/uikit/ViewController.h"

class CommonDialogDelegate {
  public:
    virtual ~CommonDialogDelegate() = default;
    // 0 for the first button, 1 for the second; the tag given to showDialog.
    virtual void onDialogResult(int buttonIndex, int tag) = 0;
};

// The one builder of alerts: an optional title, a message and up to two buttons that report their
// index and the caller's tag to the delegate. Questions pass the negative button first.
class CommonDialog {
  public:
    // Messages longer than this many characters are shown in small type in the title area.
    static constexpr std::size_t longMessageLength = 100;
    static constexpr double longMessageFontSize = 8;

    static void showDialog(const std::shared_ptr<ui::ViewController>& presenter,
                           const std::shared_ptr<CommonDialogDelegate>& delegate,
                           const std::optional<std::string>& title, const std::string& message,
                           const std::optional<std::string>& firstButton,
                           const std::optional<std::string>& secondButton, int tag);
    // The same, giving the alert at once (before it is on screen) so a caller can dismiss it.
    static std::shared_ptr<ui::AlertController> makeDialog(
        const std::shared_ptr<ui::ViewController>& presenter,
        const std::shared_ptr<CommonDialogDelegate>& delegate, const std::optional<std::string>& title,
        const std::string& message, const std::optional<std::string>& firstButton,
        const std::optional<std::string>& secondButton, int tag);

  private:
    // The given controller, else what the window's root presents, else the root.
    static void presentOnTop(const std::shared_ptr<ui::ViewController>& presenter,
                             const std::shared_ptr<ui::AlertController>& dialog);
};
