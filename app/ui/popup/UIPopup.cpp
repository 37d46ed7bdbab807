/*
 * Gives popups their shared behaviour. awakeFromNib sets the dimmed full-screen background, and
 * show puts the popup over a screen's root view, replacing an earlier popup with the same non-zero
 * tag. While the popup is shown, ModalKeys routes keys to it. didMoveToSuperview reports its
 * removal, so adding and removing the view is what starts and stops key handling. keyCommands is
 * worked out each time it is asked, from the buttons that can be pressed right then, so Escape and
 * Return follow the popup's current state.
 */
#include "ui/popup/UIPopup.h"

#include <algorithm>

#include "core/TopViewController.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

// A hidden, nearly transparent (alpha of 0.01 or less) or non-interactive view is skipped along
// with all its subviews. A button ends the descent whether or not it is enabled, so controls
// nested inside a button are never collected.
void collectPopupButtons(ui::View& view, std::vector<std::shared_ptr<ui::Button>>& found) {
    if (view.isHidden() || view.alpha() <= 0.01 || !view.isUserInteractionEnabled()) {
        return;
    }
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view.sharedView())) {
        if (button->isEnabled()) {
            found.push_back(button);
        }
        return;
    }
    for (const auto& subview : view.subviews()) {
        collectPopupButtons(*subview, found);
    }
}

// Searches the whole subtree, so a text field nested anywhere inside the popup counts.
bool holdsTextInput(const ui::View& view) {
    if (view.showsKeyboard()) {
        return true;
    }
    const auto& subviews = view.subviews();
    return std::any_of(subviews.begin(), subviews.end(), [](const auto& v) { return holdsTextInput(*v); });
}

// The key holds the button weakly and sends it the same touch-up-inside actions as a tap, so
// pressing the key has exactly the button's effect.
ui::KeyCommand pressOnKey(const char* input, const std::shared_ptr<ui::Button>& button) {
    return {input, ui::keyModifierNone, [weak = std::weak_ptr<ui::Button>(button)](ui::Responder&) {
                if (auto b = weak.lock()) {
                    b->sendActions(ui::ControlEvent::touchUpInside);
                }
            }};
}

}  // namespace

UIPopup::UIPopup() = default;

// Malformed text gives a clear colour instead of failing.
ui::Color popupColor(const char* hexText) {
    return ui::Color::fromHex(hexText).value_or(ui::Color::clearColor());
}

void UIPopup::awakeFromNib() {
    setFrame(ui::Window::mainScreenBounds());
    setBackgroundColor(popupColor(dimColorText));
}

void UIPopup::show(const std::shared_ptr<ui::ViewController>& viewController) {
    auto controller = viewController ? viewController : topViewController();
    if (!controller) {
        setFrame({});
        return;
    }
    auto root = controller->view();
    // The popup takes the root view's bounds rather than the main screen's, which awakeFromNib had
    // set.
    setFrame(root->bounds());
    if (tag() != 0) {
        // The root view itself never carries a popup's tag: only its descendants are searched.
        for (const auto& child : root->subviews()) {
            // At most one earlier popup with the same tag is removed: the search stops at the
            // first child subtree that holds one.
            if (auto earlier = child->viewWithTag(tag())) {
                earlier->removeFromSuperview();
                break;
            }
        }
    }
    root->addSubview(sharedView());
    ui::ModalKeys::layerDidAppear(sharedView(), sharedView());
}

void UIPopup::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    // Losing its superview, whether through a button, Escape or show replacing it, is where the
    // popup gives up the keys.
    if (!superviewPointer()) {
        ui::ModalKeys::layerDidDisappear(*this);
    }
}

std::vector<std::shared_ptr<ui::Button>> UIPopup::shownButtons() {
    std::vector<std::shared_ptr<ui::Button>> found;
    // The search starts from the subviews, so only controls inside the popup count.
    for (const auto& subview : subviews()) {
        collectPopupButtons(*subview, found);
    }
    return found;
}

// Example: a popup with OK and Cancel buttons gets Escape bound to Cancel and no Return command,
// because it has two buttons. A popup whose only button is OK gets both Escape and Return bound to
// OK, unless it holds a text field.
std::vector<ui::KeyCommand> UIPopup::keyCommands() {
    const auto buttons = shownButtons();
    std::vector<ui::KeyCommand> commands;
    auto cancel = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) {
        return ui::AlertController::isCancelTitle(b->title(ui::ControlState::normal).value_or(""));
    });
    if (cancel != buttons.end()) {
        commands.push_back(pressOnKey(ui::keyInputEscape, *cancel));
    } else if (buttons.size() == 1 && !holdsTextInput(*this)) {
        // A notice with one button closes with it, as an alert with one action does; an editor's
        // one button would keep what Escape meant to drop.
        commands.push_back(pressOnKey(ui::keyInputEscape, buttons.front()));
    } else {
        commands.push_back({ui::keyInputEscape, ui::keyModifierNone, [](ui::Responder& popup) {
                                static_cast<UIPopup&>(popup).removeFromSuperview();
                            }});
    }
    // A field in the popup that has the keys takes its own Return first.
    auto first = std::dynamic_pointer_cast<ui::View>(ui::Responder::currentFirstResponder());
    // The popup itself being first responder does not count as a field having the keys.
    const bool fieldHasKeys = first && first.get() != this && first->isDescendantOf(this);
    if (buttons.size() == 1 && !fieldHasKeys) {
        commands.push_back(pressOnKey(ui::keyInputReturn, buttons.front()));
    }
    return commands;
}
