/*
 * Speaks to the IBus daemon over D-Bus. It finds the daemon's bus address from the environment or
 * from the address file the daemon writes, creates one input context there, and turns that
 * context's signals into InputMethodMessages. Key codes and the release flag are translated both
 * ways between X's numbering and IBus's: processKey subtracts 8 and folds release into a state
 * bit, and readSignal undoes both for keys handed back. Sending, waiting and signal dispatch go
 * through DBusInputMethod; this code supplies the names, the signal reader and the calls'
 * arguments.
 */
#include "platform/host/IBusInputMethod.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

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
// The bit IBus sets in the modifier state for a key release; readSignal and processKey move it to
// and from KeyStroke::release.
constexpr guint32 kReleaseMask = 1u << 30;

// Unset gives the same empty string as set but empty.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A missing or unreadable file yields an empty line; trailing whitespace, a carriage return
// included, is removed.
std::string firstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.pop_back();
    }
    return line;
}

// The text of an IBusText, serialised as (sa{sv}sv): its name, attachments, the text, attributes.
std::string textOf(GVariant* boxed) {
    std::string text;
    // Signals may carry the IBusText boxed in a variant or bare; either way `value` holds a
    // reference of its own, dropped at the end. Anything that is not a tuple of at least three
    // children with a string third gives "".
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
    // CommitText carries one variant that holds the IBusText.
    if (member == "CommitText" && body && g_variant_is_of_type(body, G_VARIANT_TYPE("(v)"))) {
        GVariant* text = g_variant_get_child_value(body, 0);
        out.emplace_back(InputMethodEvent::Commit{textOf(text)});
        g_variant_unref(text);
    } else if ((member == "UpdatePreeditText" || member == "UpdatePreeditTextWithMode") && body &&
               g_variant_n_children(body) >= 3) {
        // Child 0 is the text and child 2 whether it is shown; a hidden preedit is reported as an
        // empty composition, the same as HidePreeditText.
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
        // IBus sends the kernel's key code, and adding 8 gives the X code: kernel 30 becomes X 38.
        // The release bit is taken out of the state and reported on its own.
        key.keycode = keycode + 8;
        key.state = state & ~kReleaseMask;
        key.release = (state & kReleaseMask) != 0;
        out.emplace_back(InputMethodEvent::ForwardedKey{key});
    }
}

}  // namespace ibus
}  // namespace

std::filesystem::path IBusInputMethod::addressFile(const Environment& environment,
                                                   const std::string& machineId) {
    // IBUS_ADDRESS_FILE wins outright; nothing else is looked at.
    if (auto file = environment("IBUS_ADDRESS_FILE"); !file.empty()) {
        return file;
    }
    std::string host = "unix";
    std::string number = "0";
    // Wayland's socket name is used whole as the display part, with host "unix":
    // WAYLAND_DISPLAY=wayland-0 gives <machine>-unix-wayland-0.
    if (auto wayland = environment("WAYLAND_DISPLAY"); !wayland.empty()) {
        number = wayland;
    } else if (auto display = environment("DISPLAY"); !display.empty()) {
        // host:number.screen
        const auto colon = display.find(':');
        // DISPLAY ":1.0" gives host "", then "unix", and number "1"; "box:2" gives host "box" and
        // number "2"; a value with no colon becomes the host whole and keeps number "0".
        host = display.substr(0, colon);
        if (colon != std::string::npos) {
            number = display.substr(colon + 1);
            number = number.substr(0, number.find('.'));
        }
        if (host.empty()) {
            host = "unix";
        }
    }
    // The config root follows XDG_CONFIG_HOME, else $HOME/.config. With machine "m" and DISPLAY
    // ":0" the result is ~/.config/ibus/bus/m-unix-0.
    std::filesystem::path config = environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = std::filesystem::path(environment("HOME")) / ".config";
    }
    return config / "ibus" / "bus" / (machineId + "-" + host + "-" + number);
}

std::filesystem::path IBusInputMethod::addressFile() {
    // The machine id comes from the D-Bus file, then /etc/machine-id, then the literal
    // "machine-id", so the file name always has a first part.
    std::string machine = ibus::firstLine("/var/lib/dbus/machine-id");
    if (machine.empty()) {
        machine = ibus::firstLine("/etc/machine-id");
    }
    if (machine.empty()) {
        machine = "machine-id";
    }
    return addressFile(ibus::environment, machine);
}

std::optional<std::string> IBusInputMethod::address() {
    // An address from the environment is taken without checking for a live daemon.
    if (auto fromEnvironment = ibus::environment("IBUS_ADDRESS"); !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    std::ifstream in(addressFile());
    std::optional<std::string> address;
    long pid = -1;
    constexpr std::string_view addressKey = "IBUS_ADDRESS=", pidKey = "IBUS_DAEMON_PID=";
    // For both keys a later line wins over an earlier one; other lines are skipped.
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(addressKey, 0) == 0) {
            address = line.substr(addressKey.size());
        } else if (line.rfind(pidKey, 0) == 0) {
            pid = std::strtol(line.c_str() + pidKey.size(), nullptr, 10);
        }
    }
    // A file left by a daemon that is gone names no bus.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) {
        // Signal 0 only tests the process: kill fails when no such process exists or it may not be
        // signalled. A missing or unparsable pid stays -1. Either way the answer is none.
        return std::nullopt;
    }
    // A live daemon whose file had no address line still gives none here.
    return address;
}

std::unique_ptr<DBusInputMethod> IBusInputMethod::connect(const std::string& clientName,
                                                          const std::string& address,
                                                          GCancellable* cancellable) {
    // Each failure undoes what came before it: no connection gives none, and a failed
    // CreateInputContext drops the connection.
    GDBusConnection* connection = connectTo(address, cancellable);
    if (!connection) {
        return nullptr;
    }
    GVariant* made =
        callAndWait(connection, ibus::kService, ibus::kPath, ibus::kInterface, "CreateInputContext",
                    g_variant_new("(s)", clientName.c_str()), G_VARIANT_TYPE("(o)"), cancellable);
    if (!made) {
        g_object_unref(connection);
        return nullptr;
    }
    // A daemon on a shared bus (fcitx 5 answering as IBus) may go while the connection stays.
    hearWhenGone(connection, ibus::kService, cancellable);
    // "&o" borrows the object path from `made`, so the context is built, copying the path into a
    // string, before `made` is released.
    const gchar* path = nullptr;
    g_variant_get(made, "(&o)", &path);
    std::unique_ptr<IBusInputMethod> method(new IBusInputMethod(connection, path));
    g_variant_unref(made);
    // Asks the context to send its composing text through our signals and to expect focus calls.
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
    // Release is folded into the state as the release bit, the inverse of what readSignal does for
    // ForwardKeyEvent.
    const guint32 state = key.state | (key.release ? ibus::kReleaseMask : 0);
    // IBus numbers keys as the kernel does, eight below X.
    const guint32 keycode = key.keycode >= 8 ? key.keycode - 8 : 0;
    return callForAnswer("ProcessKeyEvent", g_variant_new("(uuu)", key.keysym, keycode, state));
}

}  // namespace ui
