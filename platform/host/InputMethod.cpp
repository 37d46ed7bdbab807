/*
 * Builds the program's input method from the path chooseInputMethod picks. IBus and fcitx go
 * through an InputMethodWatch and an XIM server through XimInputMethod. Where none is named, the
 * result is IBus, paired with the display's XIM server in a FallbackInputMethod when one can be
 * used.
 */
#include "platform/host/InputMethod.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/host/FallbackInputMethod.h"
#include "platform/host/InputMethodChoice.h"
#include "platform/host/InputMethodWatch.h"
#include "platform/host/XimInputMethod.h"

namespace ui {

namespace {

constexpr const char* kClientName = "kavro6";

std::unique_ptr<InputMethod> busInputMethod(bool fcitx) {
    return std::make_unique<InputMethodWatch>(
        fcitx ? InputMethodWatch::Kind::fcitx : InputMethodWatch::Kind::ibus, kClientName);
}

}  // namespace

std::unique_ptr<InputMethod> InputMethod::connect(unsigned long xWindow, KeyLookup lookUp) {
    const char* value = std::getenv("DISPLAY");
    const std::string display = value ? value : "";
    // XIM servers are looked up on the display only when there is an X window to use them with.
    const auto path = chooseInputMethod(InputMethodSettings::fromEnvironment(),
                                        xWindow ? ximServersOn(display) : std::vector<std::string>{});
    // Only a name that was set but matched nothing is logged; an unset one is silent.
    if (!path.ignored.empty()) {
        log("input method: \"" + path.ignored +
            "\" is neither IBus, fcitx nor an XIM server on the display: taken as none named");
    }
    switch (path.kind) {
        case InputMethodPath::Kind::ibus:
        case InputMethodPath::Kind::fcitx:
            return busInputMethod(path.kind == InputMethodPath::Kind::fcitx);
        case InputMethodPath::Kind::xim:
            // XIM needs a window and a UTF-8 character type; without them the XIM choice falls
            // back to IBus.
            if (xWindow && XimInputMethod::useUtf8CharacterType()) {
                return std::make_unique<XimInputMethod>(display, path.server, xWindow, std::move(lookUp));
            }
            return busInputMethod(false);
        case InputMethodPath::Kind::unnamed:
            break;
    }
    auto bus = busInputMethod(false);
    // Without a window, an XIM server to fall back to, or UTF-8 support, IBus alone is returned.
    if (!xWindow || path.server.empty() || !XimInputMethod::useUtf8CharacterType()) {
        return bus;
    }
    return std::make_unique<FallbackInputMethod>(
        std::move(bus), std::make_unique<XimInputMethod>(display, path.server, xWindow, std::move(lookUp)));
}

}  // namespace ui
