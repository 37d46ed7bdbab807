#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/ViewController.h"

class CommonDialogDelegate {
  public:
    virtual ~CommonDialogDelegate() = default;
    virtual void onDialogResult(int buttonIndex, int tag) = 0;
};

class CommonDialog {
  public:
    static void showDialog(const std::shared_ptr<ui::ViewController>& presenter,
                           const std::shared_ptr<CommonDialogDelegate>& delegate,
                           const std::optional<std::string>& title, const std::string& message,
                           const std::optional<std::string>& firstButton,
                           const std::optional<std::string>& secondButton, int tag);
};
