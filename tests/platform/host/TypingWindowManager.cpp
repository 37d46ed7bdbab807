/*
 * Runs a minimal X window manager on its own connection and thread for tests. The constructor
 * turns each letter into a keycode and claims the root window's substructure redirect, which only
 * one client can hold. It then opens a pipe and starts `run`. `run` maps requested windows, passes
 * configure requests through unchanged and sleeps in `poll` on the X socket and the pipe. Through
 * the pipe, a 0 byte ends the thread, and a 1 byte, written by `focusAndType`, makes it type into
 * the last mapped window and hand back the result under the mutex. The destructor sends the 0 byte
 * and joins before closing the pipe and the display.
 */
#include "tests/platform/host/TypingWindowManager.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

namespace ui::test {

namespace {

// Set only by `noteRefusal`, which Xlib calls as a plain function with no room for per-object
// data, hence a file-level flag.
bool managementRefused = false;

int noteRefusal(Display*, XErrorEvent* error) {
    // BadAccess on the redirect selection means another client already manages the root; returning
    // lets the program go on instead of ending.
    managementRefused = error->error_code == BadAccess;
    return 0;
}

}  // namespace

TypingWindowManager::TypingWindowManager(const std::string& display, const std::string& letters,
                                         Typing typing)
    : typing_(typing) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) {
        return;
    }
    // One keycode per letter, in order, so the letters are typed as given.
    for (char letter : letters) {
        // A Latin-1 character's key symbol is its code.
        keycodes_.push_back(
            XKeysymToKeycode(display_, static_cast<KeySym>(static_cast<unsigned char>(letter))));
    }
    managementRefused = false;
    // The handler is swapped only around the `XSync`, which makes the server answer the selection
    // now, so its error reaches `noteRefusal` before the old handler is back.
    auto previous = XSetErrorHandler(noteRefusal);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // With either failure no thread starts, so `isManaging` reports false and `focusAndType`
    // returns false.
    if (managementRefused || ::pipe(stop_) != 0) {
        return;
    }
    thread_ = std::thread([this] { run(); });
}

TypingWindowManager::~TypingWindowManager() {
    // The stop byte is written only when `run` is there to read it; otherwise `join` is skipped
    // too.
    if (thread_.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const auto written = ::write(stop_[1], &stop, 1);
        thread_.join();
    }
    for (int end : stop_) {
        if (end >= 0) {
            ::close(end);
        }
    }
    if (display_) {
        XCloseDisplay(display_);
    }
}

void TypingWindowManager::run() {
    for (;;) {
        // Events Xlib already read into its queue would not wake `poll`, so they are drained
        // first.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapRequest) {
                map(event.xmaprequest.window);
            } else if (event.type == ConfigureRequest) {
                const XConfigureRequestEvent& request = event.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                // The request's own `value_mask` picks which of the copied fields apply, so the
                // window gets exactly what it asked.
                XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask),
                                 &changes);
            }
        }
        // Queued map and configure requests must reach the server before the thread may sleep
        // indefinitely.
        XFlush(display_);
        pollfd ready[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0) {
            return;
        }
        char request = 0;
        // When only the X socket is ready, `request` stays 0 and the loop simply reads events
        // again.
        if (ready[1].revents && (::read(stop_[0], &request, 1) != 1 || request == 0)) {
            return;
        }
        if (request == 1) {
            if (mapped_) {
                focusAndTypeInto(mapped_);
                // The server has the keys: it hands them to the program's connection as it flushes.
                XSync(display_, False);
            }
            std::lock_guard lock(mutex_);
            // False when no window was mapped yet; this wakes the waiter in `focusAndType`.
            typedWhenAsked_ = mapped_ != 0;
            answered_.notify_all();
        }
    }
}

bool TypingWindowManager::focusAndType() {
    std::unique_lock lock(mutex_);
    // Cleared first, so an answer to an earlier request is not taken for this one.
    typedWhenAsked_.reset();
    const char request = 1;
    // The lock is held across the write: the thread cannot store its answer until `wait` releases
    // the lock, so the answer is never missed.
    if (!thread_.joinable() || ::write(stop_[1], &request, 1) != 1) {
        return false;
    }
    answered_.wait(lock, [this] { return typedWhenAsked_.has_value(); });
    return *typedWhenAsked_;
}

void TypingWindowManager::map(unsigned long window) {
    XMapWindow(display_, window);
    mapped_ = window;
    // `typed_` limits typing as it maps to the first window only.
    if (typing_ == Typing::asItMaps && !typed_) {
        focusAndTypeInto(window);
        // Map, focus and keys leave together.
        XFlush(display_);
    }
}

void TypingWindowManager::focusAndTypeInto(unsigned long window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    for (unsigned keycode : keycodes_) {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display_;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display_);
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.keycode = keycode;
            XSendEvent(display_, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
    }
    typed_ = true;
}

}  // namespace ui::test
