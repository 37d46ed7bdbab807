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
    // What to wait on for the next message: the client's connection, or the listener while none is
    // connected; -1 when not listening.
    int descriptor() const { return client_ >= 0 ? client_ : listener_; }
    // A whole line arrived that `receive` has not handed out yet.
    bool hasBufferedLine() const { return buffer_.find('\n') != std::string::npos; }

  private:
    void closeClient();

    std::filesystem::path path_;
    int listener_ = -1;
    int client_ = -1;
    std::string buffer_;
    std::string error_;
};

}  // namespace ui
