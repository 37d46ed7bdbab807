#pragma once

#include <string>
#include <vector>

#include "platform/services/URLOpener.h"
#include "platform/uikit/Application.h"

namespace ui::test {

// The desktop as the program sees it, without starting anything: the URL opener is the
// application's way out, as the host makes it, and its system handler writes down what it is handed
// and opens it only where `opens` says the desktop has an application for it.
class DesktopStandIn {
  public:
    explicit DesktopStandIn(bool opens = false) : opens(opens) {
        URLOpener::shared().reset();
        URLOpener::shared().setSystemHandler([this](const std::string& target) {
            handed.push_back(target);
            return this->opens;
        });
        URLOpener::shared().installInto(*Application::shared());
    }
    ~DesktopStandIn() { URLOpener::shared().reset(); }
    DesktopStandIn(const DesktopStandIn&) = delete;
    DesktopStandIn& operator=(const DesktopStandIn&) = delete;

    bool opens;
    std::vector<std::string> handed;
};

}  // namespace ui::test
