/*
 * Keeps a mutex-guarded list of guarded displays and one program-wide Xlib error handler. That
 * handler logs the errors of listed displays and passes all others to the handler it replaced.
 * Each guard adds its display on construction and removes it on destruction.
 */
#include "platform/host/XErrorGuard.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace ui {

namespace {

std::mutex guardedMutex;
std::vector<Display*> guarded;
std::atomic<XErrorHandler> before = nullptr;

bool isGuarded(Display* display) {
    std::lock_guard lock(guardedMutex);
    return std::find(guarded.begin(), guarded.end(), display) != guarded.end();
}

int onError(Display* display, XErrorEvent* error) {
    if (isGuarded(display)) {
        char text[128] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        log("X error on a connection of the host's own (request " + std::to_string(error->request_code) +
            "): " + text);
        return 0;
    }
    const XErrorHandler handler = before.load();
    return handler ? handler(display, error) : 0;
}

}  // namespace

void XErrorGuard::install() {
    std::lock_guard lock(guardedMutex);
    // If `onError` is already in place, the handler saved earlier is kept. Saving `onError` itself
    // would make it call itself for unguarded displays.
    if (XErrorHandler current = XSetErrorHandler(onError); current != onError) {
        before = current;
    }
}

XErrorGuard::XErrorGuard(Display* display) : display_(display) {
    std::lock_guard lock(guardedMutex);
    guarded.push_back(display);
}

XErrorGuard::~XErrorGuard() {
    std::lock_guard lock(guardedMutex);
    guarded.erase(std::remove(guarded.begin(), guarded.end(), display_), guarded.end());
}

}  // namespace ui
