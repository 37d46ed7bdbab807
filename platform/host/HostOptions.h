#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ui {

enum class HostDevice { phone, tablet };

// How the desktop host shows the application. A program sets what it wants; the environment then
// lets a person choose without rebuilding:
//   KAVRO_DEVICE=phone|tablet          the screen (390 x 844 or 820 x 1180 points)
//   KAVRO_SNAPSHOT=path.png            write the window to this PNG ...
//   KAVRO_SNAPSHOT_AFTER=seconds       ... this long after the loop starts (default 0: first frame)
//   KAVRO_EXIT_AFTER_SNAPSHOT=1        ... and quit once it is written
//   KAVRO_AUTOMATION=path.sock         let a test drive the window through this socket (see
//                                      HostAutomation); off unless set
//   KAVRO_CLOCK=virtual                the automation may move the clock forward (timers due on
//                                      the way fire); it runs as the real one otherwise
struct HostOptions {
    HostDevice device = HostDevice::phone;
    // Window pixels per point (a HiDPI desktop wants 2); less on screen where the window would not
    // fit the display (pictures keep this scale).
    double scale = 1;
    std::string title = "Kavro";
    std::optional<std::filesystem::path> snapshotPath;
    double snapshotAfter = 0;
    bool exitAfterSnapshot = false;
    std::optional<std::filesystem::path> automationSocket;
    bool clockCanSkip = false;

    // `defaults` with the environment's settings laid over them; values that do not parse are
    // reported on the log and ignored.
    static HostOptions fromEnvironment(HostOptions defaults);
    static HostOptions fromEnvironment();
};

}  // namespace ui
