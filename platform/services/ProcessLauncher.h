#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Starts a program of the desktop with an argument vector (never through a shell, so nothing in an
// argument is interpreted), without waiting for it.
class ProcessLauncher {
  public:
    // The program's path when an executable of that name is on $PATH; none otherwise.
    static std::optional<std::filesystem::path> findExecutable(const std::string& name);
    // argv[0] is the program's path. The program reads from /dev/null; it is reaped when it ends.
    // True when it was started.
    static bool spawn(const std::vector<std::string>& argv);
};

}  // namespace ui
