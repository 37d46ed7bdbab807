#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A Unix socket a test connects to, one line a message each way. Only the user who runs the
// program can connect (mode 0600). Non-blocking: `receive` takes what has arrived. Main thread.
class AutomationSocket {
  public:
    AutomationSocket() = default;
    ~AutomationSocket();
    AutomationSocket(const AutomationSocket&) = delete;
    AutomationSocket& operator=(const AutomationSocket&) = delete;

    // Listens at `path` (an old socket file there is replaced); false with `error()` when it cannot.
    bool listen(const std::filesystem::path& path);
    const std::string& error() const { return error_; }

    // The next whole line from the connected client, accepting one when none is connected.
    std::optional<std::string> receive();
    // One line to the connected client (the newline is added); dropped when none is connected.
    void send(const std::string& line);

  private:
    void closeClient();

    std::filesystem::path path_;
    int listener_ = -1;
    int client_ = -1;
    std::string buffer_;
    std::string error_;
};

}  // namespace ui
