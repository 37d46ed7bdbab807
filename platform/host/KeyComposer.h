#pragma once

#include <memory>
#include <string>

#include "platform/host/InputMethod.h"

struct xkb_compose_state;

namespace ui {

// Dead keys and Compose sequences, as the desktop's compose table has them (the locale's, or the
// person's own ~/.XCompose), for keys typed as the keyboard has them: a dead key and a letter type
// the accented letter. A sequence that composes nothing takes its keys with it, as X's own
// composing does. Main thread only.
class KeyComposer {
  public:
    enum class Outcome {
        // Not part of a sequence: the key types itself.
        pass,
        // Taken into a sequence that goes on.
        composing,
        // The sequence ended with `text()` to type.
        composed,
        // The sequence ended composing nothing.
        dropped,
    };

    // With the table of the environment's locale; composes nothing where it has none.
    KeyComposer();
    ~KeyComposer();
    KeyComposer(const KeyComposer&) = delete;
    KeyComposer& operator=(const KeyComposer&) = delete;

    // A key pressed (releases are not fed).
    Outcome feed(const KeyStroke& key);
    // What the last sequence composed.
    const std::string& text() const { return text_; }
    // A sequence still going is dropped.
    void reset();

  private:
    struct Table;
    std::unique_ptr<Table> table_;
    std::string text_;
};

}  // namespace ui
