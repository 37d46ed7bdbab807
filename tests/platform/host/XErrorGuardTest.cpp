#include "platform/host/XErrorGuard.h"

// Before Xlib, whose None macro is a name of GoogleTest's.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/host/XimInputMethod.h"

#include "tests/support/SessionBus.h"
#include "tests/support/TemporaryFolder.h"

namespace ui::test {
namespace {

int errorsBefore = 0;
int countError(Display*, XErrorEvent*) {
    ++errorsBefore;
    return 0;
}

// A request about a window that is not there, as a message to a server window that just went.
void askAboutAWindowThatWent(Display* display) {
    XMapWindow(display, 0x7ffffff);
    XSync(display, False);
}

TEST(XErrorGuardTest, AGuardedConnectionsErrorsAreSurvivedAndTheOthersGoWhereTheyWent) {
    testsupport::TemporaryFolder folder("kavro-xerror");
    testsupport::SessionBus session;
    ASSERT_TRUE(session.start()) << session.error();
    const auto name = session.startDisplay(folder.path() / "xvfb.log");
    ASSERT_TRUE(name);
    Display* guardedDisplay = XOpenDisplay(name->c_str());
    Display* other = XOpenDisplay(name->c_str());
    ASSERT_TRUE(guardedDisplay && other);
    // The handler in place before, as SDL's is.
    XSetErrorHandler(countError);
    XErrorGuard::install();
    {
        XErrorGuard guard(guardedDisplay);
        askAboutAWindowThatWent(guardedDisplay);
        EXPECT_EQ(errorsBefore, 0);
        askAboutAWindowThatWent(other);
        EXPECT_EQ(errorsBefore, 1);
    }
    // No longer guarded.
    askAboutAWindowThatWent(guardedDisplay);
    EXPECT_EQ(errorsBefore, 2);
    XSetErrorHandler(nullptr);
    XCloseDisplay(guardedDisplay);
    XCloseDisplay(other);
}

// An XIM server that answers the connection with a window that is not there: every message to it
// ends in an X error, the goodbye at quit too.
class ServerOfAWindowThatWent {
  public:
    explicit ServerOfAWindowThatWent(Display* display) : display_(display) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, "@server=gone", False), window_, CurrentTime);
        XSync(display_, False);
    }
    // Answers what comes until `done`; false after ten seconds.
    bool answerUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                answer(event);
            }
            pollfd wait{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&wait, 1, 10);
        }
        return true;
    }

  private:
    void answer(const XEvent& event) {
        if (event.type == SelectionRequest) {
            const auto& request = event.xselectionrequest;
            const char* locales = "@locale=C";
            XChangeProperty(display_, request.requestor, request.property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(locales),
                            static_cast<int>(std::strlen(locales)));
            XEvent notify{};
            notify.xselection.type = SelectionNotify;
            notify.xselection.requestor = request.requestor;
            notify.xselection.selection = request.selection;
            notify.xselection.target = request.target;
            notify.xselection.property = request.property;
            notify.xselection.time = request.time;
            XSendEvent(display_, request.requestor, False, NoEventMask, &notify);
        } else if (event.type == ClientMessage &&
                   event.xclient.message_type == XInternAtom(display_, "_XIM_XCONNECT", False)) {
            XEvent reply{};
            reply.xclient.type = ClientMessage;
            reply.xclient.window = static_cast<Window>(event.xclient.data.l[0]);
            reply.xclient.message_type = event.xclient.message_type;
            reply.xclient.format = 32;
            reply.xclient.data.l[0] = 0x7ffffff;  // no window
            XSendEvent(display_, reply.xclient.window, False, NoEventMask, &reply);
        }
        XFlush(display_);
    }

    Display* display_;
    Window window_ = 0;
};

TEST(XErrorGuardTest, TheXimThreadsGoodbyeToAServerThatWentIsSurvived) {
    testsupport::TemporaryFolder folder("kavro-xerror");
    testsupport::SessionBus session;
    ASSERT_TRUE(session.start()) << session.error();
    const auto name = session.startDisplay(folder.path() / "xvfb.log");
    ASSERT_TRUE(name);
    Display* display = XOpenDisplay(name->c_str());
    ASSERT_TRUE(display);
    ServerOfAWindowThatWent server(display);
    // The messages to the window that is not there whose errors the guard took.
    struct Seen {
        std::mutex mutex;
        int messageErrors = 0;
        int errors = 0;
    };
    auto seen = std::make_shared<Seen>();
    Log::setSink([seen](const std::string& line) {
        std::lock_guard lock(seen->mutex);
        seen->errors += line.find("X error") != std::string::npos;
        seen->messageErrors +=
            line.find("X error") != std::string::npos && line.find("(request 25)") != std::string::npos;
    });
    // The handler in place before, as SDL's is: it ends the program.
    errorsBefore = 0;
    XSetErrorHandler(countError);
    {
        XimInputMethod method(*name, "gone", DefaultRootWindow(display), {});
        // It connects to the window that is not there.
        EXPECT_TRUE(server.answerUntil([&] {
            std::lock_guard lock(seen->mutex);
            return seen->errors > 0;
        }));
        // The display answers the thread's goodbye only once it is closing its connection.
        XGrabServer(display);
        XSync(display, False);
    }
    XUngrabServer(display);
    XFlush(display);
    // The connect and the goodbye, each an error.
    EXPECT_TRUE(server.answerUntil([&] {
        std::lock_guard lock(seen->mutex);
        return seen->messageErrors + errorsBefore >= 2;
    }));
    EXPECT_EQ(errorsBefore, 0);
    Log::setSink({});
    XSetErrorHandler(nullptr);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace ui::test
