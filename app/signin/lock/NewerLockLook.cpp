/*
 * Makes the pieces of the newer screens' shared look. Each call builds a new label or button, so
 * screens share the style but never the instances.
 */
#include "signin/lock/NewerLockLook.h"

#include "core/LocalizedMessage.h"
#include "core/TopViewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

namespace NewerLockLook {

ui::Color pageColor() {
    return ui::Color::fromRGB255(34, 49, 84);
}

std::shared_ptr<ui::Label> makePrompt() {
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(17));
    label->setTextAlignment(ui::TextAlignment::center);
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<ui::Button> makeCloseButton() {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(localizedMessage("COMMON_CANCEL"), ui::ControlState::normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    return button;
}

double contentTop(const ui::View&) {
    // Content starts at the window's safe-area top inset, but never less than 20 points down; the
    // page argument is not read.
    return std::max(20.0, windowSafeAreaInsets().top);
}

}  // namespace NewerLockLook
