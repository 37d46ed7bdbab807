#include "platform/host/InputMethod.h"

#include <cstdlib>
#include <string_view>

#include "platform/host/FcitxInputMethod.h"
#include "platform/host/IBusInputMethod.h"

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
    if (wantsFcitx) {
        if (auto fcitx = FcitxInputMethod::connect(kClientName)) {
            return fcitx;
        }
    }
    return IBusInputMethod::connect(kClientName);
}

}  // namespace ui
