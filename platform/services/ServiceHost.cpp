#include "platform/services/ServiceHost.h"

#include "platform/uikit/View.h"

namespace ui {

namespace {

ServiceHost::WindowProvider& provider() {
    static auto* instance = new ServiceHost::WindowProvider;
    return *instance;
}

}  // namespace

void ServiceHost::setKeyWindowProvider(WindowProvider windowProvider) {
    provider() = std::move(windowProvider);
}

std::shared_ptr<View> ServiceHost::keyWindow() {
    return provider() ? provider()() : nullptr;
}

}  // namespace ui
