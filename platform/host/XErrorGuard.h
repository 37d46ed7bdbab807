#pragma once

struct _XDisplay;

namespace ui {

// Xlib has one error handler for the whole program, and the one SDL leaves in place ends the program
// on any error. The errors of a display connection guarded here are logged and survived instead (a
// message to a server window that went in that instant); those of every other connection reach the
// handler that was there before.
class XErrorGuard {
  public:
    // Puts the guard's handler in place, again where another took its place; the one it replaces
    // takes every other connection's errors. On the thread that sets up the program's own display
    // (SDL swaps handlers there).
    static void install();

    // Guards `display` until destroyed. Any thread.
    explicit XErrorGuard(_XDisplay* display);
    ~XErrorGuard();
    XErrorGuard(const XErrorGuard&) = delete;
    XErrorGuard& operator=(const XErrorGuard&) = delete;

  private:
    _XDisplay* display_;
};

}  // namespace ui
