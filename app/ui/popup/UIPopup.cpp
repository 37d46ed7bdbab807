#include "ui/popup/UIPopup.h"

#include "core/TopViewController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

UIPopup::UIPopup() = default;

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
    setFrame(root->bounds());
    if (tag() != 0) {
        // The root view itself never carries a popup's tag: only its descendants are searched.
        for (const auto& child : root->subviews()) {
            if (auto earlier = child->viewWithTag(tag())) {
                earlier->removeFromSuperview();
                break;
            }
        }
    }
    root->addSubview(sharedView());
}
