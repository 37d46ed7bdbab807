#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

namespace ui::test {

// Tests on an X server of their own: each gets a fresh Xvfb (no window manager) on a display it
// found free, with DISPLAY and SDL's video driver pointed at it while it runs, so that the programs
// it starts (xdotool, the demo) reach it too. Skipped where Xvfb or the X tools the tests drive it
// with (xdotool, xwininfo, xprop) are not installed.
class XvfbTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& display() const { return display_; }
    // Runs a shell command line, on the display.
    static ::testing::AssertionResult run(const std::string& command);
    // The display's root window, for xdotool: another window than the program's to give the keys to.
    static std::string rootWindow();

  private:
    pid_t xvfb_ = -1;
    std::string display_;
};

}  // namespace ui::test
