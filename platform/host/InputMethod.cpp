#include "platform/host/InputMethod.h"

#include <cstdlib>
#include <string_view>

#include "platform/host/InputMethodWatch.h"

namespace ui {

namespace {

constexpr const char* kClientName = "kavro6";

std::string_view environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : std::string_view();
}

}  // namespace

std::unique_ptr<InputMethod> InputMethod::connect() {
    // The same choice SDL and the toolkits make from the desktop's settings.
    const auto module = environmentValue("SDL_IM_MODULE");
    const bool wantsFcitx =
        module == "fcitx" ||
        (module.empty() && environmentValue("XMODIFIERS").find("@im=fcitx") != std::string_view::npos);
    return std::make_unique<InputMethodWatch>(
        wantsFcitx ? InputMethodWatch::Kind::fcitx : InputMethodWatch::Kind::ibus, kClientName);
}

}  // namespace ui
