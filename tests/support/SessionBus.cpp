/*
 * Runs a private dbus-daemon and programs attached to it as child processes. start forks the
 * daemon with its address printed to a pipe and takes the first line as the bus address. spawn and
 * run need that address and pass it in DBUS_SESSION_BUS_ADDRESS: spawn leaves the child running
 * and records it, run waits for its output and exit status. stop ends the recorded children newest
 * first, then the daemon.
 */
#include "tests/support/SessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>

namespace testsupport {

namespace {

// SIGTERM, then up to 200 checks 10 ms apart, about 2 s, before SIGKILL and a blocking reap.
void stopChild(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        ::usleep(10'000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// Pointers into the strings of args, so the list is valid only while args lives; it is built right
// before exec.
std::vector<char*> argumentList(const std::vector<std::string>& args) {
    std::vector<char*> list;
    for (const auto& arg : args)
        list.push_back(const_cast<char*>(arg.c_str()));
    list.push_back(nullptr);
    return list;
}

}  // namespace

SessionBus::~SessionBus() {
    stop();
}

bool SessionBus::start() {
    stop();
    int pipe[2];
    // Both ends close at exec; the dup2 copy on descriptor 3 lacks that flag, so only it reaches
    // the daemon.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    daemon_ = ::fork();
    if (daemon_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // nothing outlives a test that was stopped
        ::dup2(pipe[1], 3);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr);
        ::_exit(127);
    }
    ::close(pipe[1]);
    // The address is the daemon's first line.
    std::string line;
    // Byte by byte, so nothing after the first newline is read; each byte waits up to 10 s.
    pollfd waiting{pipe[0], POLLIN, 0};
    char c = 0;
    while (line.find('\n') == std::string::npos && ::poll(&waiting, 1, 10'000) > 0 &&
           ::read(pipe[0], &c, 1) == 1)
        line.push_back(c);
    ::close(pipe[0]);
    // End of file, a timeout or a line without its newline all count as failure, and stop reaps
    // the daemon.
    if (line.empty() || line.back() != '\n') {
        error_ = "dbus-daemon did not start";
        stop();
        return false;
    }
    line.pop_back();
    address_ = line;
    return true;
}

void SessionBus::stop() {
    // Newest first, so programs started later stop before those they may rely on.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        stopChild(*it);
    children_.clear();
    stopChild(daemon_);
    daemon_ = -1;
    address_.clear();
}

bool SessionBus::spawn(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       const std::filesystem::path& log) {
    // With no bus yet or no program name, nothing is forked.
    if (address_.empty() || args.empty())
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        const int devNull = ::open("/dev/null", O_RDWR);
        // Appending lets several spawned programs share one log.
        const int out = log.empty() ? devNull : ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(devNull, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        auto list = argumentList(args);
        ::execvp(list[0], list.data());
        ::_exit(127);
    }
    // Recorded so stop ends it.
    children_.push_back(pid);
    return true;
}

std::optional<std::string> SessionBus::run(
    const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& environment) {
    if (address_.empty() || args.empty())
        return std::nullopt;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::dup2(pipe[1], 1);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 0);
        ::dup2(devNull, 2);
        auto list = argumentList(args);
        ::execvp(list[0], list.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string output;
    char buffer[4096];
    // Reads to end of file, which comes once the child's stdout copy closes; reading before
    // waitpid keeps a large output from stalling the child on a full pipe.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A non-zero exit or death by a signal gives none and drops the output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::optional<std::string> SessionBus::startDisplay(const std::filesystem::path& log) {
    // -displayfd 1 makes Xvfb print its display number on stdout, which spawn sends to the log.
    if (!spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, log))
        return std::nullopt;
    // Xvfb writes the display it found free as a line of digits (after any complaints).
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                return ":" + line;
        ::usleep(10'000);
    }
    return std::nullopt;
}

bool SessionBus::hasOwner(const std::string& name) {
    auto answer = run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                       "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name});
    // Looks for the word true in the reply gdbus prints.
    return answer && answer->find("true") != std::string::npos;
}

}  // namespace testsupport
