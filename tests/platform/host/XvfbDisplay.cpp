/*
 * Starts an Xvfb server for each test and points the environment at it. SetUp skips when a needed
 * tool is missing, then forks Xvfb with -displayfd on a pipe. It reads the display number Xvfb
 * writes and sets DISPLAY and SDL_VIDEODRIVER. TearDown unsets both, stops the server and waits
 * for it. run and rootWindow hand shell text to std::system.
 */
#include "tests/platform/host/XvfbDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace ui::test {

namespace {

bool programInstalled(const char* program) {
    // command -v exits 0 only when the shell finds the program.
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

void XvfbTest::SetUp() {
    for (const char* program : {"Xvfb", "xdotool", "xwininfo", "xprop"}) {
        if (!programInstalled(program)) {
            GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
        }
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    xvfb_ = ::fork();
    // In the child, execlp replaces the process. _exit(127) runs only if exec fails, so the child
    // never goes on into the test code.
    if (xvfb_ == 0) {
        ::close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // It writes the display's number once it takes connections.
    std::string digits;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
        digits += c;
    }
    ::close(pipeFds[0]);
    // Empty digits means the pipe closed or failed before any number arrived.
    ASSERT_FALSE(digits.empty()) << "Xvfb did not start";
    display_ = ":" + digits;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
}

void XvfbTest::TearDown() {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("DISPLAY");
    // xvfb_ stays -1 when SetUp skipped before forking, so no signal is sent to an unrelated pid.
    if (xvfb_ > 0) {
        ::kill(xvfb_, SIGTERM);
        ::waitpid(xvfb_, nullptr, 0);
    }
}

::testing::AssertionResult XvfbTest::run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        return ::testing::AssertionFailure() << "failed: " << command;
    }
    return ::testing::AssertionSuccess();
}

std::string XvfbTest::rootWindow() {
    // Returns shell text, not an id. The $(...) is expanded only when a command built from it goes
    // through run's shell, where sed prints the hex window id.
    return "$(xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p')";
}

}  // namespace ui::test
