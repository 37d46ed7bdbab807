/*
 * Runs the devserver program as a child process on ports the system picks and learns its port from
 * the child's output. start forks, sends the child's standard output into a pipe and its input to
 * /dev/null, sets the extra environment and execs the program. The parent reads until the trust
 * anchor line and parses the port after the listening prefix. kill, stop and the destructor all go
 * through end, which signals the child, waits for it and clears the pid and port.
 */
#include "tests/tools/devserver/ServerProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

// The port number is read from just after this prefix.
constexpr char kListening[] = "kavro-devserver: listening on 127.0.0.1:";

}  // namespace

ServerProcess::~ServerProcess() {
    end(SIGKILL);
}

void ServerProcess::start() {
    // A child left from an earlier start is killed first, so one object holds at most one server.
    end(SIGKILL);
    std::vector<std::string> args{KAVRO_DEVSERVER_PROGRAM,
                                  "--state",
                                  options_.stateDir.string(),
                                  "--port",
                                  "0",
                                  "--https-port",
                                  "0",
                                  "--quiet"};
    if (!options_.seedFile.empty())
        args.insert(args.end(), {"--seed", options_.seedFile.string()});
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("no fork");
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        for (const auto& [name, value] : options_.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        // argv points into the strings in args; _exit(127) runs only when execv fails.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The server prints where it listens, then where the trust anchor went.
    std::string text;
    char buffer[256];
    // End of file or an error also stops the loop, so a child that dies early makes start throw
    // with whatever it printed.
    while (text.find("trust anchor") == std::string::npos) {
        const auto n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const auto at = text.find(kListening);
    if (at == std::string::npos) {
        end(SIGKILL);
        throw std::runtime_error("the server did not start: " + text);
    }
    // sizeof counts the terminating null, hence the minus one; stoi stops at the first non-digit.
    port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + sizeof kListening - 1)));
}

void ServerProcess::kill() {
    end(SIGKILL);
}

void ServerProcess::stop() {
    end(SIGTERM);
}

void ServerProcess::end(int signal) {
    if (pid_ <= 0)
        return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    // With the pid cleared, a second end returns at once.
    pid_ = -1;
    port_ = 0;
}
