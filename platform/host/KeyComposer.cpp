/*
 * Runs keys typed as they are through the locale's Compose table with xkbcommon: `feed` steps the
 * compose state by each key's keysym and says whether to type the key, wait, type `text()` or drop
 * it. When the context, table or state cannot be made, `state` stays null and every key passes.
 * `reset` drops a sequence begun but not finished.
 */
#include "platform/host/KeyComposer.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdlib>

namespace ui {

namespace {

// X's modifier bits for Control, Alt and the logo key.
constexpr std::uint32_t kShortcutModifiers = (1u << 2) | (1u << 3) | (1u << 6);

// The locale whose compose table applies, as the C library would choose it for characters.
const char* characterLocale() {
    // LC_ALL overrides LC_CTYPE, which overrides LANG; a set but empty one counts as unset, and
    // none at all gives "C".
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return value;
        }
    }
    return "C";
}

}  // namespace

struct KeyComposer::Table {
    xkb_context* context = nullptr;
    xkb_compose_table* table = nullptr;
    xkb_compose_state* state = nullptr;

    ~Table() {
        xkb_compose_state_unref(state);
        xkb_compose_table_unref(table);
        xkb_context_unref(context);
    }
};

KeyComposer::KeyComposer() : table_(std::make_unique<Table>()) {
    table_->context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (table_->context) {
        table_->table = xkb_compose_table_new_from_locale(table_->context, characterLocale(),
                                                          XKB_COMPOSE_COMPILE_NO_FLAGS);
    }
    if (table_->table) {
        table_->state = xkb_compose_state_new(table_->table, XKB_COMPOSE_STATE_NO_FLAGS);
    }
}

KeyComposer::~KeyComposer() = default;

KeyComposer::Outcome KeyComposer::feed(const KeyStroke& key) {
    xkb_compose_state* state = table_->state;
    // A shortcut is no character to compose.
    if (!state || (key.state & kShortcutModifiers)) {
        return Outcome::pass;
    }
    if (xkb_compose_state_feed(state, key.keysym) == XKB_COMPOSE_FEED_IGNORED) {
        // A modifier: neither part of a sequence nor an end to one.
        return xkb_compose_state_get_status(state) == XKB_COMPOSE_COMPOSING ? Outcome::composing
                                                                            : Outcome::pass;
    }
    switch (xkb_compose_state_get_status(state)) {
        case XKB_COMPOSE_COMPOSING:
            return Outcome::composing;
        case XKB_COMPOSE_COMPOSED: {
            char buffer[64] = {};
            // The returned length excludes the terminating NUL; zero or negative leaves the text
            // empty.
            const int size = xkb_compose_state_get_utf8(state, buffer, sizeof buffer);
            text_.assign(buffer, size > 0 ? std::size_t(size) : 0);
            if (text_.empty()) {
                // A sequence with a result keysym but no string uses the keysym's character;
                // xkb_keysym_to_utf8 counts the NUL, so a 2-byte "é" returns 3 and 2 bytes are
                // kept.
                const int symbolSize =
                    xkb_keysym_to_utf8(xkb_compose_state_get_one_sym(state), buffer, sizeof buffer);
                text_.assign(buffer, symbolSize > 1 ? std::size_t(symbolSize - 1) : 0);
            }
            // Reset so the next key starts a new sequence.
            xkb_compose_state_reset(state);
            return text_.empty() ? Outcome::dropped : Outcome::composed;
        }
        case XKB_COMPOSE_CANCELLED:
            // The key that broke the sequence is dropped along with it.
            xkb_compose_state_reset(state);
            return Outcome::dropped;
        // Not part of any sequence: the key is typed as it is.
        case XKB_COMPOSE_NOTHING:
            break;
    }
    return Outcome::pass;
}

void KeyComposer::reset() {
    if (table_->state) {
        xkb_compose_state_reset(table_->state);
    }
}

}  // namespace ui
