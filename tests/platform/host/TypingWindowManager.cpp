#include "tests/platform/host/TypingWindowManager.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

namespace ui::test {

namespace {

bool managementRefused = false;

int noteRefusal(Display*, XErrorEvent* error) {
    managementRefused = error->error_code == BadAccess;
    return 0;
}

}  // namespace

TypingWindowManager::TypingWindowManager(const std::string& display, const std::string& letters) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) {
        return;
    }
    for (char letter : letters) {
        // A Latin-1 character's key symbol is its code.
        keycodes_.push_back(
            XKeysymToKeycode(display_, static_cast<KeySym>(static_cast<unsigned char>(letter))));
    }
    managementRefused = false;
    auto previous = XSetErrorHandler(noteRefusal);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (managementRefused || ::pipe(stop_) != 0) {
        return;
    }
    thread_ = std::thread([this] { run(); });
}

TypingWindowManager::~TypingWindowManager() {
    if (thread_.joinable()) {
        const char stop = 1;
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
                XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask),
                                 &changes);
            }
        }
        XFlush(display_);
        pollfd ready[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0 || ready[1].revents) {
            return;
        }
    }
}

void TypingWindowManager::map(unsigned long window) {
    XMapWindow(display_, window);
    if (typed_) {
        return;
    }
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
    // Map, focus and keys leave together.
    XFlush(display_);
}

}  // namespace ui::test
