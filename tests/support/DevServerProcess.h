#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The development server the build made, run beside a test program as its own process on free
// ports, with a state folder of its own that goes when it stops.
class DevServerProcess {
  public:
    struct Options {
        std::string name = "server";      // part of the temporary folder's name
        std::optional<std::string> seed;  // a seed's JSON text; the shared seed when absent
        std::vector<std::pair<std::string, std::string>> environment;  // set for the server only
        bool operatorConsole = false;  // keep its standard input for operator commands
    };

    DevServerProcess() = default;
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;
    ~DevServerProcess();

    // Starts the server and waits until it listens; false with error() set when it did not.
    bool start(const Options& options);
    void stop();
    // Ends the process as an outage does, keeping its state folder and its ports; resume() starts
    // it again there, with the world it had.
    void halt();
    bool resume();
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    // The PEM file the server wrote its certificate authority to.
    std::string trustAnchor() const { return (root_ / "trust-anchor.pem").string(); }
    // The temporary folder: the server's state is in state(), the seed beside it.
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path state() const { return root_ / "server"; }

    // One operator command line (operatorConsole only); the server's reply, empty when none came.
    std::string command(const std::string& line);

    // The build folder (the nearest folder above the test program with CMakeCache.txt) and the
    // repository's root.
    static std::filesystem::path buildFolder();
    static std::filesystem::path sourceFolder();

  private:
    // Starts the process on the given ports (0: free ones) and waits until it listens.
    bool launch(int port, int httpsPort);
    // Starts it on free ports that no outgoing connection can take meanwhile.
    bool launchOnUnassignedPorts();
    void endProcess();

    Options options_;
    std::vector<std::string> args_;
    std::filesystem::path root_;
    pid_t pid_ = -1;
    int port_ = 0;
    int httpsPort_ = 0;
    int input_ = -1;
    int output_ = -1;
    std::string error_;
};

}  // namespace testsupport
