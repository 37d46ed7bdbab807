/*
 * Finds and starts desktop programs. findExecutable resolves a bare name against $PATH. spawn
 * launches a path with posix_spawn, with stdin on /dev/null, and then reaps the child on a
 * detached thread.
 */
#include "platform/services/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace ui {

std::optional<std::filesystem::path> ProcessLauncher::findExecutable(const std::string& name) {
    // A name containing a slash is a path, not something to search for, so it gets none here.
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    if (!path) {
        return std::nullopt;
    }
    std::string_view rest(path);
    while (true) {
        auto colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        // Empty entries, as in "/usr/bin::/bin", are skipped rather than taken as the current
        // directory; the first match in PATH order wins.
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

bool ProcessLauncher::spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) {
        // The pointers borrow argv's strings, which only need to live until posix_spawn returns.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must already be a path, such as the one
    // findExecutable returns.
    int result = posix_spawn(&pid, argv.front().c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        return false;
    }
    // Reap this one child (and only it) so no zombie is left; the opener returns at once.
    std::thread([pid] {
        int status = 0;
        // Retried only when a signal interrupts the wait; any other failure ends the thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace ui
