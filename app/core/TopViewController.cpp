/*
 * Finds the controller the user actually sees and the window's safe-area insets. Both start from
 * the shared application's key window.
 */
#include "core/TopViewController.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

std::shared_ptr<ui::ViewController> topViewController(const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller)
        return nullptr;
    // Containers are descended first; a presented controller is checked on whatever the recursion
    // reaches, so a modal over a tab's page is the result rather than the page.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller))
        return topViewController(navigation->visibleViewController());
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) {
        // A tab bar with no selected controller falls through to its own presented controller, or
        // to itself.
        if (auto selected = tabs->selectedViewController())
            return topViewController(selected);
    }
    if (auto presented = controller->presentedViewController())
        return topViewController(presented);
    return controller;
}

std::shared_ptr<ui::ViewController> topViewController() {
    auto window = ui::Application::shared()->keyWindow();
    return window ? topViewController(window->rootViewController()) : nullptr;
}

ui::EdgeInsets windowSafeAreaInsets() {
    auto window = ui::Application::shared()->keyWindow();
    // Without a key window the insets are a default EdgeInsets rather than a failure.
    return window ? window->safeAreaInsets() : ui::EdgeInsets{};
}
