/*
 * Builds and runs an alert or action sheet. Setters store text, actions and fields, then rebuild()
 * refreshes the labels and recreates one button per action once the view exists.
 * viewDidLayoutSubviews() stacks the labels, fields and buttons in a box and places it centred or
 * along the bottom. Taps, tapAction() and key commands all end in perform(), which dismisses the
 * alert and then runs the handler.
 */
#include "platform/uikit/AlertController.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/uikit/Window.h"

namespace ui {

namespace {

constexpr double buttonHeight = 44;
constexpr double padding = 16;
constexpr double fieldHeight = 30;
constexpr double sheetMargin = 8;

// The platform's Cancel and No in the languages it speaks: alerts that title their answers so but
// give them no cancel style still answer Escape with them.
constexpr std::array<std::string_view, 8> cancelTitles{"취소",       "아니오", "Cancel", "No",
                                                       "キャンセル", "いいえ", "取消",   "否"};

// Passes an action through only when it exists and is enabled, so a disabled answer leaves its key
// doing nothing instead of picking another.
std::shared_ptr<AlertAction> enabled(std::shared_ptr<AlertAction> action) {
    return action && action->isEnabled() ? action : nullptr;
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : style_(style), message_(std::move(message)) {
    setTitle(std::move(title));
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

// Each setter rebuilds. Before the view loads, rebuild() returns at once, and loadView() rebuilds
// anyway, so values set early still show.
void AlertController::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    rebuild();
}

void AlertController::setAlertTitle(std::optional<std::string> title) {
    setTitle(std::move(title));
    rebuild();
}

void AlertController::setAttributedTitle(std::optional<AttributedString> title) {
    attributedTitle_ = std::move(title);
    rebuild();
}

void AlertController::setAttributedMessage(std::optional<AttributedString> message) {
    attributedMessage_ = std::move(message);
    rebuild();
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) {
        return;
    }
    actions_.push_back(std::move(action));
    rebuild();
}

void AlertController::addTextField(std::function<void(TextField&)> configuration) {
    // Action sheets ignore text fields. The configuration runs before the field is stored and
    // shown.
    if (style_ != AlertControllerStyle::alert) {
        return;
    }
    auto field = std::make_shared<TextField>();
    field->setBorderStyle(TextBorderStyle::roundedRect);
    field->setFont(Font::systemFont(13));
    if (configuration) {
        configuration(*field);
    }
    textFields_.push_back(std::move(field));
    rebuild();
}

bool AlertController::isCancelTitle(std::string_view title) {
    return std::find(cancelTitles.begin(), cancelTitles.end(), title) != cancelTitles.end();
}

std::shared_ptr<AlertAction> AlertController::cancelAction() const {
    // Only the first cancel-style action counts; any later one stays in its added place.
    auto cancel = std::find_if(actions_.begin(), actions_.end(),
                               [](const auto& a) { return a->style() == AlertActionStyle::cancel; });
    return cancel == actions_.end() ? nullptr : *cancel;
}

// Screen order moves the cancel action to the end and keeps the rest in order: [Cancel, OK,
// Delete] becomes [OK, Delete, Cancel].
std::vector<std::shared_ptr<AlertAction>> AlertController::orderedActions() const {
    std::vector<std::shared_ptr<AlertAction>> ordered;
    const auto cancel = cancelAction();
    for (auto& a : actions_) {
        if (a != cancel) {
            ordered.push_back(a);
        }
    }
    if (cancel) {
        ordered.push_back(cancel);
    }
    return ordered;
}

std::vector<std::string> AlertController::visibleTexts() const {
    std::vector<std::string> texts;
    // An attributed text is listed even when its text is empty; a plain title or message is listed
    // only when non-empty.
    if (attributedTitle_) {
        texts.push_back(attributedTitle_->text());
    } else if (title() && !title()->empty()) {
        texts.push_back(*title());
    }
    if (attributedMessage_) {
        texts.push_back(attributedMessage_->text());
    } else if (message_ && !message_->empty()) {
        texts.push_back(*message_);
    }
    for (auto& a : orderedActions()) {
        texts.push_back(a->title());
    }
    return texts;
}

bool AlertController::tapAction(const std::string& title) {
    // Searches in added order: with duplicate titles the first enabled one is tapped, and a
    // disabled duplicate is passed over.
    for (auto& a : actions_) {
        if (a->title() == title && a->isEnabled()) {
            perform(a);
            return true;
        }
    }
    return false;
}

std::shared_ptr<AlertAction> AlertController::noticeAction() const {
    if (style_ != AlertControllerStyle::alert || actions_.size() != 1 || !textFields_.empty()) {
        return nullptr;
    }
    return enabled(actions_.front());
}

std::shared_ptr<AlertAction> AlertController::escapeAction() const {
    // A disabled cancel action makes Escape do nothing; the search does not go on to titles. With
    // [Cancel (destructive), No], Escape runs No. With only [OK] and no field, it runs OK through
    // noticeAction().
    if (auto cancel = cancelAction()) {
        return enabled(cancel);
    }
    // A destructive answer is never taken for a cancel by its title.
    auto named = std::find_if(actions_.begin(), actions_.end(), [](const auto& a) {
        return isCancelTitle(a->title()) && a->style() != AlertActionStyle::destructive;
    });
    if (named != actions_.end()) {
        return enabled(*named);
    }
    return noticeAction();
}

std::shared_ptr<AlertAction> AlertController::returnAction() const {
    return noticeAction();
}

std::vector<KeyCommand> AlertController::keyCommands() {
    std::vector<KeyCommand> commands;
    // Commands are built anew on each call from the current actions, and a key with no action gets
    // no command. The weak pointer keeps a command from holding its action alive.
    auto add = [&](const char* input, const std::shared_ptr<AlertAction>& action) {
        if (!action) {
            return;
        }
        std::weak_ptr<AlertAction> weak = action;
        commands.push_back({input, keyModifierNone, [weak](Responder& alert) {
                                if (auto a = weak.lock()) {
                                    static_cast<AlertController&>(alert).perform(a);
                                }
                            }});
    };
    add(keyInputEscape, escapeAction());
    add(keyInputReturn, returnAction());
    return commands;
}

void AlertController::perform(const std::shared_ptr<AlertAction>& action) {
    // Nothing here clears performing_, so an alert runs at most one action even if two taps or
    // keys arrive before it is gone.
    if (performing_) {
        return;
    }
    performing_ = true;
    // The lambda holds the action strongly, so it survives until the dismissal finishes; an empty
    // handler is skipped.
    dismiss(true, [action] {
        if (auto handler = action->handler()) {
            handler(*action);
        }
    });
}

void AlertController::loadView() {
    // The root view covers the main screen with black at 40% opacity; the box on it holds
    // everything the alert shows.
    auto view = std::make_shared<View>(Window::mainScreenBounds());
    view->setBackgroundColor(Color::fromWhite(0, 0.4));
    box_ = std::make_shared<View>();
    box_->setBackgroundColor(Color::fromWhite(0.97));
    box_->layer().cornerRadius = 13;
    box_->setClipsToBounds(true);
    view->addSubview(box_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(17, FontWeight::semibold));
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::center);
    messageLabel_->setNumberOfLines(0);
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);
    setView(view);
    rebuild();
}

void AlertController::rebuild() {
    if (!isViewLoaded() || !box_) {
        return;
    }
    if (attributedTitle_) {
        titleLabel_->setAttributedText(attributedTitle_);
    } else {
        titleLabel_->setText(title().value_or(""));
    }
    if (attributedMessage_) {
        messageLabel_->setAttributedText(attributedMessage_);
    } else {
        messageLabel_->setText(message_.value_or(""));
    }
    for (auto& field : textFields_) {
        // Fields are added once; the superview check keeps later rebuilds from adding them again.
        if (field->superviewPointer() != box_.get()) {
            box_->addSubview(field);
        }
    }
    // Buttons are discarded and recreated on each rebuild in screen order, so buttons_ matches
    // orderedActions().
    for (auto& [action, button] : buttons_) {
        button->removeFromSuperview();
    }
    buttons_.clear();
    // Button callbacks hold the controller and the action weakly. The controller owns the box,
    // which owns the buttons, so strong captures would form a cycle.
    std::weak_ptr<Responder> weak = weak_from_this();
    for (auto& action : orderedActions()) {
        auto button = std::make_shared<Button>(ButtonType::system);
        button->setTitle(action->title(), ControlState::normal);
        // Cancel-style and preferred actions get semibold titles, read at rebuild time.
        bool bold = action->style() == AlertActionStyle::cancel || action == preferred_;
        button->titleLabel()->setFont(
            Font::systemFont(17, bold ? FontWeight::semibold : FontWeight::regular));
        if (action->style() == AlertActionStyle::destructive) {
            button->setTitleColor(Color::fromRGB255(255, 59, 48), ControlState::normal);
        }
        button->setEnabled(action->isEnabled());
        std::weak_ptr<AlertAction> weakAction = action;
        button->addAction(
            [weak, weakAction](Control&, const Event*) {
                auto self = std::static_pointer_cast<AlertController>(weak.lock());
                auto a = weakAction.lock();
                // Enabled is checked again at tap time, since it can change after the button was
                // made.
                if (self && a && a->isEnabled()) {
                    self->perform(a);
                }
            },
            ControlEvent::touchUpInside);
        box_->addSubview(button);
        buttons_.emplace_back(action, button);
    }
    view()->setNeedsLayout();
}

void AlertController::viewDidLayoutSubviews() {
    if (!box_) {
        return;
    }
    Rect b = view()->bounds();
    bool sheet = style_ == AlertControllerStyle::actionSheet;
    // A sheet spans the view less 8 points on each side; an alert is 270 wide, leaving 238 inside
    // the padding.
    double width = sheet ? b.width() - 2 * sheetMargin : alertWidth;
    double inner = width - 2 * padding;
    double y = padding;
    // An empty label is hidden and takes no space. A shown one is measured at the inner width with
    // a 10000 height cap, and a 4-point gap follows it.
    auto placeLabel = [&](const std::shared_ptr<Label>& label) {
        bool empty = label->text().empty();
        label->setHidden(empty);
        if (empty) {
            return;
        }
        double h = label->sizeThatFits({inner, 10000}).height;
        label->setFrame({padding, y, inner, h});
        y += h + 4;
    };
    placeLabel(titleLabel_);
    placeLabel(messageLabel_);
    for (auto& field : textFields_) {
        // Each field gets a 4-point gap above it and a fixed 30-point height.
        y += 4;
        field->setFrame({padding, y, inner, fieldHeight});
        y += fieldHeight;
    }
    // Brings the gap before the buttons up to padding, counting the 4 points a label already left:
    // a 22-point title alone gives y = 16 + 22 + 4 + 12 = 54.
    y += padding - 4;
    // Two buttons share a row only in an alert with no fields. The first in screen order goes
    // left, so a cancel action sits on the right.
    bool sideBySide = !sheet && buttons_.size() == 2 && textFields_.empty();
    if (sideBySide) {
        buttons_[0].second->setFrame({0, y, width / 2, buttonHeight});
        buttons_[1].second->setFrame({width / 2, y, width / 2, buttonHeight});
        y += buttonHeight;
    } else {
        for (auto& [action, button] : buttons_) {
            button->setFrame({0, y, width, buttonHeight});
            y += buttonHeight;
        }
    }
    // The box is never taller than the view; whatever lies lower is clipped by the box.
    double height = std::min(y, b.height());
    if (sheet) {
        double bottom = 0;
        if (auto window = std::dynamic_pointer_cast<Window>(view()->window())) {
            // A sheet rests above the window's bottom safe-area inset; outside a Window the inset
            // is zero.
            bottom = window->safeAreaInsets().bottom;
        }
        box_->setFrame({sheetMargin, b.height() - bottom - sheetMargin - height, width, height});
    } else {
        box_->setFrame({(b.width() - width) / 2, (b.height() - height) / 2, width, height});
    }
}

}  // namespace ui
