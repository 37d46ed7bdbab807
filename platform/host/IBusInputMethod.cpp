#include "platform/host/IBusInputMethod.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/foundation/Log.h"

namespace ui {

namespace {
namespace ibus {

constexpr const char* kService = "org.freedesktop.IBus";
constexpr const char* kPath = "/org/freedesktop/IBus";
constexpr const char* kInterface = "org.freedesktop.IBus";
constexpr const char* kContextInterface = "org.freedesktop.IBus.InputContext";

// IBusCapabilite: it shows its composing text through us, and knows when we have the keys.
constexpr guint32 kCapabilityPreeditText = 1u << 0;
constexpr guint32 kCapabilityFocus = 1u << 3;
constexpr guint32 kReleaseMask = 1u << 30;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string firstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The text of an IBusText, serialised as (sa{sv}sv): its name, attachments, the text, attributes.
std::string textOf(GVariant* boxed) {
    std::string text;
    GVariant* value = g_variant_is_of_type(boxed, G_VARIANT_TYPE_VARIANT) ? g_variant_get_variant(boxed)
                                                                          : g_variant_ref(boxed);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_TUPLE) && g_variant_n_children(value) >= 3) {
        GVariant* string = g_variant_get_child_value(value, 2);
        if (g_variant_is_of_type(string, G_VARIANT_TYPE_STRING)) {
            text = g_variant_get_string(string, nullptr);
        }
        g_variant_unref(string);
    }
    g_variant_unref(value);
    return text;
}

void readSignal(const std::string& member, GVariant* body, std::vector<InputMethodMessage>& out) {
    if (member == "CommitText" && body && g_variant_is_of_type(body, G_VARIANT_TYPE("(v)"))) {
        GVariant* text = g_variant_get_child_value(body, 0);
        out.emplace_back(InputMethodEvent::Commit{textOf(text)});
        g_variant_unref(text);
    } else if ((member == "UpdatePreeditText" || member == "UpdatePreeditTextWithMode") && body &&
               g_variant_n_children(body) >= 3) {
        GVariant* text = g_variant_get_child_value(body, 0);
        GVariant* visible = g_variant_get_child_value(body, 2);
        const bool shown =
            g_variant_is_of_type(visible, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(visible);
        out.emplace_back(InputMethodEvent::Composition{shown ? textOf(text) : std::string()});
        g_variant_unref(visible);
        g_variant_unref(text);
    } else if (member == "HidePreeditText") {
        out.emplace_back(InputMethodEvent::Composition{});
    } else if (member == "ForwardKeyEvent" && body && g_variant_is_of_type(body, G_VARIANT_TYPE("(uuu)"))) {
        guint32 keysym = 0, keycode = 0, state = 0;
        g_variant_get(body, "(uuu)", &keysym, &keycode, &state);
        KeyStroke key;
        key.keysym = keysym;
        key.keycode = keycode + 8;
        key.state = state & ~kReleaseMask;
        key.release = (state & kReleaseMask) != 0;
        out.emplace_back(InputMethodEvent::ForwardedKey{key});
    }
}

}  // namespace ibus
}  // namespace

std::optional<std::string> IBusInputMethod::address() {
    if (auto fromEnvironment = ibus::environment("IBUS_ADDRESS"); !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    // The daemon writes its address to ~/.config/ibus/bus/<machine>-<host>-<display number>.
    std::string display = ibus::environment("DISPLAY");
    const auto colon = display.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (host.empty()) {
        host = ibus::environment("XDG_SESSION_TYPE") == "wayland" ? "unix-wayland" : "unix";
    }
    std::string machine = ibus::firstLine("/var/lib/dbus/machine-id");
    if (machine.empty()) {
        machine = ibus::firstLine("/etc/machine-id");
    }
    std::filesystem::path config = ibus::environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::string home = ibus::environment("HOME");
        if (home.empty()) {
            return std::nullopt;
        }
        config = std::filesystem::path(home) / ".config";
    }
    std::ifstream in(config / "ibus" / "bus" / (machine + "-" + host + "-" + number));
    constexpr std::string_view key = "IBUS_ADDRESS=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            return line.substr(key.size());
        }
    }
    return std::nullopt;
}

std::unique_ptr<InputMethod> IBusInputMethod::connect(const std::string& clientName) {
    const auto where = address();
    if (!where) {
        return nullptr;
    }
    GDBusConnection* connection = connectTo(*where);
    if (!connection) {
        return nullptr;
    }
    GVariant* made =
        callAndWait(connection, ibus::kService, ibus::kPath, ibus::kInterface, "CreateInputContext",
                    g_variant_new("(s)", clientName.c_str()), G_VARIANT_TYPE("(o)"));
    if (!made) {
        g_object_unref(connection);
        return nullptr;
    }
    const gchar* path = nullptr;
    g_variant_get(made, "(&o)", &path);
    std::unique_ptr<IBusInputMethod> method(new IBusInputMethod(connection, path));
    g_variant_unref(made);
    method->call("SetCapabilities",
                 g_variant_new("(u)", ibus::kCapabilityPreeditText | ibus::kCapabilityFocus));
    log("input method: IBus");
    return method;
}

IBusInputMethod::IBusInputMethod(GDBusConnection* connection, const std::string& path)
    : DBusInputMethod(connection, ibus::kService, path, ibus::kContextInterface, ibus::readSignal) {}

void IBusInputMethod::setCursorRect(int x, int y, int width, int height) {
    call("SetCursorLocation", g_variant_new("(iiii)", x, y, width, height));
}

std::uint64_t IBusInputMethod::processKey(const KeyStroke& key) {
    const guint32 state = key.state | (key.release ? ibus::kReleaseMask : 0);
    // IBus numbers keys as the kernel does, eight below X.
    const guint32 keycode = key.keycode >= 8 ? key.keycode - 8 : 0;
    return callForAnswer("ProcessKeyEvent", g_variant_new("(uuu)", key.keysym, keycode, state));
}

}  // namespace ui
