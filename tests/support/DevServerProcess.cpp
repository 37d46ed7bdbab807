/*
 * Runs the build's development server as a child process for tests. start makes a temporary folder
 * and an argument list, then launchOnUnassignedPorts tries port pairs through launch. launch
 * forks, execs and reads the child's output until it has printed its ports. halt ends the process
 * but keeps the folder and ports, so resume can relaunch on the same ports. stop also removes the
 * folder and zeroes the ports. With operatorConsole, the child's input and output stay piped so
 * command can send a line and read the reply.
 */
#include "tests/support/DevServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Prefixes searched for in the server's output; the port number follows each one directly.
constexpr char kListening[] = "listening on 127.0.0.1:";
constexpr char kHttps[] = "https on 127.0.0.1:";

}  // namespace

DevServerProcess::~DevServerProcess() {
    stop();
}

fs::path DevServerProcess::buildFolder() {
    // Starts from the test program's own path and climbs until a folder holds CMakeCache.txt. The
    // loop stops at the root or an empty path, which is returned when no such folder exists.
    auto folder = fs::read_symlink("/proc/self/exe").parent_path();
    while (!folder.empty() && folder != folder.root_path() && !fs::exists(folder / "CMakeCache.txt"))
        folder = folder.parent_path();
    return folder;
}

fs::path DevServerProcess::sourceFolder() {
    // A non-empty environment value wins; otherwise the path climbs three folders above this
    // source file.
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return fs::path(source);
    // tests/support/DevServerProcess.cpp
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

bool DevServerProcess::start(const Options& options) {
    stop();
    error_.clear();
    const fs::path program = buildFolder() / "tools" / "devserver" / "kavro-devserver";
    if (!fs::exists(program)) {
        error_ = "no server program at " + program.string();
        return false;
    }
    // The process id and a random number in the name keep folders apart across concurrent runs.
    root_ = fs::temp_directory_path() / ("kavro-" + options.name + "-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    options_ = options;
    // Ports are added by launch, which inserts them right after the program path.
    args_ = {program.string(), "--state", state().string(), "--trust-anchor", trustAnchor()};
    if (options.seed) {
        const fs::path seedFile = root_ / "seed.json";
        // The seed text goes to a file beside the state folder, and the server is given its path.
        std::ofstream(seedFile) << *options.seed;
        args_.insert(args_.end(), {"--seed", seedFile.string()});
    }
    if (options.operatorConsole)
        args_.push_back("--operator");
    args_.push_back("--quiet");
    // A failed launch calls stop, which removes the folder again.
    if (!launchOnUnassignedPorts()) {
        stop();
        return false;
    }
    return true;
}

bool DevServerProcess::launch(int port, int httpsPort) {
    std::vector<std::string> args = args_;
    args.insert(args.begin() + 1,
                {"--port", std::to_string(port), "--https-port", std::to_string(httpsPort)});
    int out[2];
    int in[2] = {-1, -1};
    // Without operatorConsole, in stays at -1, and the child then reads from /dev/null.
    if (::pipe(out) != 0 || (options_.operatorConsole && ::pipe(in) != 0)) {
        error_ = "no pipe";
        return false;
    }
    pid_ = ::fork();
    // The child wires its output into the pipe, sets the extra environment and execs. _exit(127)
    // runs only when execv fails.
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        if (in[0] >= 0) {
            ::dup2(in[0], 0);
            ::close(in[1]);
        } else {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
        }
        for (const auto& [name, value] : options_.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (in[0] >= 0) {
        ::close(in[0]);
        input_ = in[1];
    }
    // The server prints where it listens, then where the trust anchor went.
    std::string text;
    char buffer[256];
    // Reads until "trust anchor" has appeared or the pipe ends, so a server that exits early ends
    // the loop with what it printed.
    while (text.find("trust anchor") == std::string::npos) {
        const auto n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // The console answers on the same output: keep it open so replies neither block nor break it.
    if (options_.operatorConsole)
        output_ = out[0];
    else
        ::close(out[0]);
    const auto at = text.find(kListening);
    const auto https = text.find(kHttps);
    if (at == std::string::npos || https == std::string::npos) {
        error_ = "the server did not start: " + text;
        return false;
    }
    port_ = std::stoi(text.substr(at + sizeof kListening - 1));
    httpsPort_ = std::stoi(text.substr(https + sizeof kHttps - 1));
    return true;
}

bool DevServerProcess::launchOnUnassignedPorts() {
    // A port the kernel picks is one it also gives outgoing connections: while the server is
    // halted, another test's connection may take it, and resume() could not listen there again.
    // Ports below that range are only ever taken on purpose.
    int firstAssigned = 32768;
    // Falls back to 32768 when the file cannot be read; the first number in the file is the start
    // of the kernel's range.
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstAssigned;
    constexpr int lowest = 10000;
    // Random pairs are tried only when at least 1000 ports lie between 10000 and the kernel's
    // range.
    if (firstAssigned - lowest >= 1000) {
        std::mt19937 random(std::random_device{}());
        // The upper bound leaves room for port+1 below the range: with 32768, ports run from 10000
        // to 32766, and the https port can reach 32767.
        std::uniform_int_distribution<int> ports(lowest, firstAssigned - 2);
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int port = ports(random);
            if (launch(port, port + 1))
                return true;
            // Reaps a child that started and failed, before the next pair is tried.
            endProcess();  // taken: another pair
        }
    }
    // After 20 failed pairs, or with too small a gap, port 0 lets the server pick its own ports.
    return launch(0, 0);
}

void DevServerProcess::halt() {
    endProcess();
}

bool DevServerProcess::resume() {
    // No folder means never started or already stopped, and a positive pid means still running;
    // either gives false.
    if (root_.empty() || pid_ > 0)
        return false;
    error_.clear();
    return launch(port_, httpsPort_);
}

std::string DevServerProcess::command(const std::string& line) {
    if (input_ < 0 || output_ < 0)
        return {};
    const std::string text = line + "\n";
    if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return {};
    // The reply is one or more lines written at once: wait for the first, then take what follows
    // it closely.
    std::string reply;
    pollfd ready{output_, POLLIN, 0};
    // Waits up to ten seconds for the first data. Once the reply ends in a newline, it waits only
    // 100 ms for more, and the loop ends when poll times out.
    int wait = 10000;
    while (::poll(&ready, 1, wait) > 0) {
        char buffer[512];
        const auto n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(n));
        if (!reply.empty() && reply.back() == '\n')
            wait = 100;
    }
    return reply;
}

void DevServerProcess::endProcess() {
    // Closes the console pipes first, then sends SIGTERM and waits, so the child is reaped and
    // pid_ goes back to -1.
    for (int* fd : {&input_, &output_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

void DevServerProcess::stop() {
    endProcess();
    if (!root_.empty()) {
        std::error_code ignored;
        // The error code keeps a failed removal from throwing, which matters when stop runs from
        // the destructor.
        fs::remove_all(root_, ignored);
        root_.clear();
    }
    port_ = 0;
    httpsPort_ = 0;
}

}  // namespace testsupport
