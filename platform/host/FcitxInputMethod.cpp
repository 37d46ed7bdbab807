/*
 * Opens an fcitx input context over D-Bus and turns its signals into InputMethodMessages. connect
 * blocks while it creates the context, subscribes to that context's signals and watches for the
 * service going away; only then does it build the object. The DBusInputMethod base then sends
 * calls to the context's path and feeds each incoming signal to readSignal. Keys go out as
 * ProcessKeyEvent and wait for fcitx's answer.
 */
#include "platform/host/FcitxInputMethod.h"

#include "platform/foundation/Log.h"

namespace ui {

namespace {
namespace fcitx {

// The name fcitx (4 and 5) serves its input contexts under, sandboxed clients included.
constexpr const char* kService = "org.freedesktop.portal.Fcitx";
// CreateInputContext is called on this object; each context then lives at the path it returns.
constexpr const char* kPath = "/org/freedesktop/portal/inputmethod";
constexpr const char* kInterface = "org.fcitx.Fcitx.InputMethod1";
constexpr const char* kContextInterface = "org.fcitx.Fcitx.InputContext1";

// It shows its composing text through us, with its formatting.
constexpr guint64 kCapabilityPreedit = 1ull << 1;
constexpr guint64 kCapabilityFormattedPreedit = 1ull << 4;

// A signal whose body lacks the exact expected type, or whose name is none of these three, adds
// nothing.
void readSignal(const std::string& member, GVariant* body, std::vector<InputMethodMessage>& out) {
    if (member == "CommitString" && body && g_variant_is_of_type(body, G_VARIANT_TYPE("(s)"))) {
        const gchar* text = nullptr;
        // "&s" borrows the string inside body instead of copying it.
        g_variant_get(body, "(&s)", &text);
        out.emplace_back(InputMethodEvent::Commit{text});
    } else if (member == "UpdateFormattedPreedit" && body &&
               g_variant_is_of_type(body, G_VARIANT_TYPE("(a(si)i)"))) {
        GVariantIter* pieces = nullptr;
        gint32 cursor = 0;
        g_variant_get(body, "(a(si)i)", &pieces, &cursor);
        std::string text;
        const gchar* piece = nullptr;
        gint32 format = 0;
        // The formatted preedit arrives in pieces, each with a format. The pieces are joined, and
        // the formats and cursor position are not used.
        while (g_variant_iter_next(pieces, "(&si)", &piece, &format)) {
            text += piece;
        }
        g_variant_iter_free(pieces);
        out.emplace_back(InputMethodEvent::Composition{text});
    } else if (member == "ForwardKey" && body && g_variant_is_of_type(body, G_VARIANT_TYPE("(uub)"))) {
        guint32 keysym = 0, state = 0;
        gboolean release = FALSE;
        // The release flag is passed on, so forwarded key releases can be told apart from presses.
        g_variant_get(body, "(uub)", &keysym, &state, &release);
        KeyStroke key;
        key.keysym = keysym;
        key.state = state;
        key.release = release;
        out.emplace_back(InputMethodEvent::ForwardedKey{key});
    }
}

}  // namespace fcitx
}  // namespace

const char* const FcitxInputMethod::service = fcitx::kService;

std::unique_ptr<DBusInputMethod> FcitxInputMethod::connect(const std::string& clientName,
                                                           const std::string& address,
                                                           GCancellable* cancellable) {
    // connectTo and callAndWait block. Until the object exists, nothing else owns the connection,
    // so a failed call releases it here.
    GDBusConnection* connection = connectTo(address, cancellable);
    if (!connection) {
        return nullptr;
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a(ss)"));
    // The "program" hint names the client the context is for.
    g_variant_builder_add(&hints, "(ss)", "program", clientName.c_str());
    GVariant* made =
        callAndWait(connection, fcitx::kService, fcitx::kPath, fcitx::kInterface, "CreateInputContext",
                    g_variant_new("(a(ss))", &hints), G_VARIANT_TYPE("(oay)"), cancellable);
    if (!made) {
        g_object_unref(connection);
        return nullptr;
    }
    const gchar* path = nullptr;
    // Only the object path is read; the byte array is skipped by passing null. "&o" borrows the
    // path from made, which is why made is released only after the constructor has copied the path
    // into a std::string.
    g_variant_get(made, "(&o@ay)", &path, nullptr);
    // Its signals may go to everyone on the bus: ask for this context's.
    const std::string rule =
        std::string("type='signal',interface='") + fcitx::kContextInterface + "',path='" + path + "'";
    // A failed AddMatch is ignored, and the context is returned anyway.
    if (GVariant* added =
            callAndWait(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "AddMatch", g_variant_new("(s)", rule.c_str()), nullptr, cancellable)) {
        g_variant_unref(added);
    }
    // fcitx going (restarted, or quit) ends the context; the connection to the bus stays.
    hearWhenGone(connection, fcitx::kService, cancellable);
    std::unique_ptr<FcitxInputMethod> method(new FcitxInputMethod(connection, path));
    g_variant_unref(made);
    // The capabilities are set on the new context through its own path.
    method->call("SetCapability",
                 g_variant_new("(t)", fcitx::kCapabilityPreedit | fcitx::kCapabilityFormattedPreedit));
    log("input method: fcitx");
    return method;
}

FcitxInputMethod::FcitxInputMethod(GDBusConnection* connection, const std::string& path)
    : DBusInputMethod(connection, fcitx::kService, path, fcitx::kContextInterface, fcitx::readSignal) {}

void FcitxInputMethod::setCursorRect(int x, int y, int width, int height) {
    call("SetCursorRect", g_variant_new("(iiii)", x, y, width, height));
}

// The whole stroke, including keycode, release flag and time, is sent, and callForAnswer's result
// is returned.
std::uint64_t FcitxInputMethod::processKey(const KeyStroke& key) {
    return callForAnswer("ProcessKeyEvent", g_variant_new("(uuubu)", key.keysym, key.keycode, key.state,
                                                          gboolean(key.release), key.time));
}

}  // namespace ui
