#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/AttributedString.h"
#include "platform/uikit/AlertAction.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

namespace ui {

enum class AlertControllerStyle { actionSheet, alert };

// A system alert or action sheet, presented like any controller (over the full screen, so the
// screen below stays and hears nothing). A tap on an action's button dismisses the alert and then
// runs the action's handler. The attributed title and message, when set, replace the plain ones.
// Escape does what a tap on the cancel action's button does; without one, what a tap on the action
// titled as the platform's Cancel or No does. A notice (an alert with one action and no field)
// closes with its action on Escape and on Return.
class AlertController : public ViewController {
  public:
    static constexpr double alertWidth = 270;

    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    AlertControllerStyle style);

    // Whether an answer's title is the platform's Cancel or No (in a language it speaks): what
    // Escape chooses where no answer has the cancel style.
    static bool isCancelTitle(std::string_view title);

    AlertControllerStyle preferredStyle() const { return style_; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    // The title shown: the controller's title.
    void setAlertTitle(std::optional<std::string> title);
    const std::optional<AttributedString>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(std::optional<AttributedString> title);
    const std::optional<AttributedString>& attributedMessage() const { return attributedMessage_; }
    void setAttributedMessage(std::optional<AttributedString> message);

    // In the order added; a cancel action is shown last (an alert has at most one).
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    std::shared_ptr<AlertAction> preferredAction() const { return preferred_; }
    void setPreferredAction(std::shared_ptr<AlertAction> action) { preferred_ = std::move(action); }

    // Alert style only.
    void addTextField(std::function<void(TextField&)> configuration = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // The texts a person sees: title, message, then the action titles in screen order.
    std::vector<std::string> visibleTexts() const;
    // Does what a tap on the action's button does; false when there is no such enabled action.
    bool tapAction(const std::string& title);

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<KeyCommand> keyCommands() override;

  private:
    std::vector<std::shared_ptr<AlertAction>> orderedActions() const;
    // The action shown last as Cancel; none when no action has the cancel style.
    std::shared_ptr<AlertAction> cancelAction() const;
    // The enabled action Escape runs, and the one Return runs; none where the key does nothing.
    std::shared_ptr<AlertAction> escapeAction() const;
    std::shared_ptr<AlertAction> returnAction() const;
    std::shared_ptr<AlertAction> noticeAction() const;
    void rebuild();
    void perform(const std::shared_ptr<AlertAction>& action);

    AlertControllerStyle style_;
    std::optional<std::string> message_;
    std::optional<AttributedString> attributedTitle_;
    std::optional<AttributedString> attributedMessage_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferred_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::pair<std::shared_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
    bool performing_ = false;
};

}  // namespace ui
