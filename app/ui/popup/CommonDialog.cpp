#include "ui/popup/CommonDialog.h"

void CommonDialog::showDialog(const std::shared_ptr<ui::ViewController>& presenter,
                              const std::shared_ptr<CommonDialogDelegate>& delegate,
                              const std::optional<std::string>& title, const std::string& message,
                              const std::optional<std::string>& firstButton,
                              const std::optional<std::string>& secondButton, int tag) {
    // Filled in with the dialog screen.
}
