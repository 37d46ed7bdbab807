/*
 * Builds platform alerts and shows them on the topmost controller. A message over the length limit
 * moves into the title slot in small type. Each button reports its fixed index and the caller's
 * tag through a handler that holds the delegate weakly. The alert is presented later on the main
 * run loop, so makeDialog can return it before it appears.
 */
#include "ui/popup/CommonDialog.h"

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/render/AttributedString.h"
#include "platform/uikit/Window.h"

namespace {

// The delegate is a weak link: an alert left on screen must not keep its asker alive.
ui::AlertAction::Handler notify(const std::shared_ptr<CommonDialogDelegate>& delegate, int index, int tag) {
    // If the delegate is gone by the time a button is pressed, the press reports nothing.
    return [weak = std::weak_ptr<CommonDialogDelegate>(delegate), index, tag](ui::AlertAction&) {
        if (auto delegate = weak.lock()) {
            delegate->onDialogResult(index, tag);
        }
    };
}

}  // namespace

void CommonDialog::showDialog(const std::shared_ptr<ui::ViewController>& presenter,
                              const std::shared_ptr<CommonDialogDelegate>& delegate,
                              const std::optional<std::string>& title, const std::string& message,
                              const std::optional<std::string>& firstButton,
                              const std::optional<std::string>& secondButton, int tag) {
    makeDialog(presenter, delegate, title, message, firstButton, secondButton, tag);
}

std::shared_ptr<ui::AlertController> CommonDialog::makeDialog(
    const std::shared_ptr<ui::ViewController>& presenter,
    const std::shared_ptr<CommonDialogDelegate>& delegate, const std::optional<std::string>& title,
    const std::string& message, const std::optional<std::string>& firstButton,
    const std::optional<std::string>& secondButton, int tag) {
    // Characters are counted as graphemes, not bytes. A message of 60 characters that takes 180
    // bytes counts as 60 and stays a normal message; 101 graphemes make it long.
    bool isLong = ui::Text::graphemeCount(message) > longMessageLength;
    // A long message leaves the message slot empty and goes into the attributed title at 641
    // instead.
    auto dialog = std::make_shared<ui::AlertController>(title, isLong ? std::string() : message,
                                                        ui::AlertControllerStyle::alert);
    if (isLong) {
        ui::TextAttributes small;
        small.font = ui::Font::systemFont(longMessageFontSize);
        dialog->setAttributedTitle(ui::AttributedString(message, small));
    }
    if (firstButton) {
        // The index comes from the argument's position, not the order of adding: a second button
        // given alone still reports 1.
        dialog->addAction(std::make_shared<ui::AlertAction>(*firstButton, ui::AlertActionStyle::defaultStyle,
                                                            notify(delegate, 0, tag)));
    }
    if (secondButton) {
        dialog->addAction(std::make_shared<ui::AlertAction>(*secondButton, ui::AlertActionStyle::defaultStyle,
                                                            notify(delegate, 1, tag)));
    }
    // An alert without buttons could never be closed: it gets the notice button.
    if (!firstButton && !secondButton) {
        // The fallback notice button reports index 0, like a first button.
        dialog->addAction(std::make_shared<ui::AlertAction>(
            localizedMessage("COMMON_OK"), ui::AlertActionStyle::defaultStyle, notify(delegate, 0, tag)));
    }
    // Presentation waits for a later main-loop turn. The returned alert is not yet on screen, and
    // the captures keep both the presenter and the alert alive until then.
    ui::RunLoop::main().async([presenter, dialog] { presentOnTop(presenter, dialog); });
    return dialog;
}

void CommonDialog::presentOnTop(const std::shared_ptr<ui::ViewController>& presenter,
                                const std::shared_ptr<ui::AlertController>& dialog) {
    if (presenter) {
        // Unlike the action sheet, alerts are presented with animation.
        presenter->present(dialog, true);
        return;
    }
    auto delegate = AppDelegate::shared();
    // With no app delegate, window or root, the alert is never shown and no result is ever
    // reported.
    if (!delegate || !delegate->window || !delegate->window->rootViewController()) {
        return;
    }
    const auto& root = delegate->window->rootViewController();
    // Only one level of presentation is checked: whatever the root presents, or the root itself.
    if (auto presented = root->presentedViewController()) {
        presented->present(dialog, true);
    } else {
        root->present(dialog, true);
    }
}
