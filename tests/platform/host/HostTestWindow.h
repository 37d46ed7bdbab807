#pragma once

#include <memory>

#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "tests/support/Harness.h"

namespace ui::test {

// A fresh application whose key window is a phone-sized ui::Window on the virtual run loop: what
// the host's translator and painter look for.
struct HostTestWindow {
    HostTestWindow() : window(makeWindow()), harness(window) {}
    ~HostTestWindow() { Application::setShared(nullptr); }

    static std::shared_ptr<Window> makeWindow() {
        Application::setShared(nullptr);
        auto window = std::make_shared<Window>(Rect{0, 0, 390, 844});
        window->makeKeyAndVisible();
        return window;
    }

    std::shared_ptr<Window> window;
    Harness harness;
};

}  // namespace ui::test
