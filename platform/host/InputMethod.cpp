#include "platform/host/InputMethod.h"

#include <cstdlib>
#include <string_view>

#include "platform/host/FallbackInputMethod.h"
#include "platform/host/InputMethodWatch.h"
#include "platform/host/XimInputMethod.h"

namespace ui {

namespace {

constexpr const char* kClientName = "kavro6";

std::string_view environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : std::string_view();
}

}  // namespace

std::unique_ptr<InputMethod> InputMethod::connect(unsigned long xWindow) {
    // The same choice SDL and the toolkits make from the desktop's settings.
    const auto module = environmentValue("SDL_IM_MODULE");
    const bool wantsFcitx =
        module == "fcitx" ||
        (module.empty() && environmentValue("XMODIFIERS").find("@im=fcitx") != std::string_view::npos);
    auto bus = std::make_unique<InputMethodWatch>(
        wantsFcitx ? InputMethodWatch::Kind::fcitx : InputMethodWatch::Kind::ibus, kClientName);
    if (!xWindow || module == "ibus" || module == "fcitx") {
        return bus;
    }
    // Input methods that reach X programs only through XIM (uim, kime, nimf, fcitx 4), where IBus and
    // fcitx do not answer on the bus.
    const std::string display(environmentValue("DISPLAY"));
    const auto server = XimInputMethod::serverName(display);
    if (!server || !XimInputMethod::useUtf8CharacterType()) {
        return bus;
    }
    return std::make_unique<FallbackInputMethod>(std::move(bus),
                                                 std::make_unique<XimInputMethod>(display, *server, xWindow));
}

}  // namespace ui
