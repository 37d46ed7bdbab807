#include "platform/host/InputMethod.h"

#include <cstdlib>
#include <string_view>

#include "platform/host/FallbackInputMethod.h"
#include "platform/host/InputMethodWatch.h"
#include "platform/host/XimInputMethod.h"

namespace ui {

namespace {

constexpr const char* kClientName = "kavro6";

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isFcitx(std::string_view name) {
    return name == "fcitx" || name == "fcitx5";
}

// The XIM server of an input method the desktop names: XMODIFIERS' where it names one that speaks
// XIM alone, else the name given ("xim": the display's first).
std::string ximServerOf(const std::string& named, const std::string& display) {
    if (const std::string modifier = XimInputMethod::modifiersName();
        XimInputMethod::speaksXimAlone(modifier)) {
        return modifier;
    }
    return named == "xim" ? XimInputMethod::serverName(display).value_or("") : named;
}

std::unique_ptr<InputMethod> busInputMethod(bool fcitx) {
    return std::make_unique<InputMethodWatch>(
        fcitx ? InputMethodWatch::Kind::fcitx : InputMethodWatch::Kind::ibus, kClientName);
}

}  // namespace

std::string InputMethod::namedByDesktop() {
    // In the order SDL and the toolkits read them.
    for (const char* variable : {"SDL_IM_MODULE", "GTK_IM_MODULE", "QT_IM_MODULE"}) {
        if (auto named = environmentValue(variable); !named.empty()) {
            return named;
        }
    }
    return XimInputMethod::modifiersName();
}

std::unique_ptr<InputMethod> InputMethod::connect(unsigned long xWindow, KeyLookup lookUp) {
    const std::string named = namedByDesktop();
    if (named == "ibus" || isFcitx(named)) {
        return busInputMethod(isFcitx(named));
    }
    const std::string display = environmentValue("DISPLAY");
    if (!named.empty()) {
        // Any other input method the desktop names reaches X programs through its XIM server: the
        // one XMODIFIERS names, else the one of the name given. Nothing else takes its place.
        const auto server = ximServerOf(named, display);
        if (xWindow && !server.empty() && XimInputMethod::useUtf8CharacterType()) {
            return std::make_unique<XimInputMethod>(display, server, xWindow, std::move(lookUp));
        }
    }
    // Named by none: IBus while it answers on the bus, else an input method that speaks only XIM
    // (uim, kime, nimf, fcitx 4), the first the display lists.
    auto bus = busInputMethod(false);
    if (!xWindow) {
        return bus;
    }
    const auto server = XimInputMethod::serverName(display);
    if (!server || !XimInputMethod::useUtf8CharacterType()) {
        return bus;
    }
    return std::make_unique<FallbackInputMethod>(
        std::move(bus), std::make_unique<XimInputMethod>(display, *server, xWindow, std::move(lookUp)));
}

}  // namespace ui
