#pragma once

#include "platform/uikit/Responder.h"

namespace ui {

// A screen where the person writes something to send (a note, a message, a short message, a reply
// or a forward, a room's name and members). Escape never drops what was typed there: while it holds
// typed text, Escape only ends editing and the composer stays, however often it comes (a second
// Escape meant for a picker above it included); it closes by its own ✕ or "<". A composer holding
// nothing typed closes on Escape, as its ✕ or "<" does.
class Composer {
  public:
    virtual ~Composer() = default;
    // Whether it differs from what the composer opened with.
    virtual bool holdsTypedText() const = 0;
    // What its ✕ or "<" does.
    virtual void close() = 0;

  protected:
    // The Escape command above, for the composer's key commands; the composer is a view controller.
    static KeyCommand escapeCommand();
};

}  // namespace ui
