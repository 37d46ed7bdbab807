#include "platform/host/XErrorGuard.h"

// Before Xlib, whose None macro is a name of GoogleTest's.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <filesystem>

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

}  // namespace
}  // namespace ui::test
