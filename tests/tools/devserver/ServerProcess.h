#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The built kavro-devserver run as a process of its own on a state folder the test keeps, so that a
// test can kill it outright, start it again on the same folder, or give it another time zone.
class ServerProcess {
  public:
    struct Options {
        std::filesystem::path stateDir;
        std::filesystem::path seedFile;  // none: the shared seed
        std::vector<std::pair<std::string, std::string>> environment;
    };

    explicit ServerProcess(Options options) : options_(std::move(options)) {}
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits until it listens; throws std::runtime_error when it does not.
    void start();
    // SIGKILL: the process ends at once, whatever it was doing.
    void kill();
    // SIGTERM, as a person stops it.
    void stop();

    std::uint16_t port() const { return port_; }
    std::filesystem::path trustAnchor() const { return options_.stateDir / "ca.pem"; }

  private:
    void end(int signal);

    Options options_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};
