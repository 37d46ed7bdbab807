/*
 * Keeps one process-wide window provider and asks it for the key window on each call. It answers
 * null while no provider is set.
 */
#include "platform/services/ServiceHost.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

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
