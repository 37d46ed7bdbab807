/*
 * Serves a one-client line protocol over a Unix stream socket. listen binds the path owner-only
 * and makes the listener, receive accepts a client on demand and splits what it reads into
 * newline-ended lines, and send writes one line, waiting briefly when the socket is full. Both
 * descriptors are non-blocking, and dropping the client clears its partial buffer so the next
 * client starts fresh. The destructor removes the socket file only when listening succeeded.
 */
#include "platform/host/AutomationSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ui {

namespace {

// A line longer than this is no command of ours: the client is dropped.
constexpr std::size_t kMaxLine = 1 << 20;

}  // namespace

AutomationSocket::~AutomationSocket() {
    closeClient();
    if (listener_ >= 0) {
        ::close(listener_);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool AutomationSocket::listen(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // sun_path must hold the text and its terminating NUL, hence >= rather than >.
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        error_ = "the socket path is empty or too long: " + text;
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        error_ = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    struct stat existing {};
    // Only a leftover socket is unlinked; any other file at the path stays, and bind then fails on
    // it.
    if (::lstat(text.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode)) {
        ::unlink(text.c_str());
    }
    // Made owner-only from the start: nobody else may drive the program.
    const mode_t previous = ::umask(0177);
    const int bound = ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    // A backlog of 1: only one client is served at a time.
    if (bound != 0 || ::listen(listener_, 1) != 0) {
        error_ = "cannot listen at " + text + ": " + std::strerror(errno);
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    path_ = path;
    return true;
}

void AutomationSocket::closeClient() {
    if (client_ >= 0) {
        ::close(client_);
        client_ = -1;
    }
    buffer_.clear();
}

std::optional<std::string> AutomationSocket::receive() {
    if (listener_ < 0) {
        return std::nullopt;
    }
    if (client_ < 0) {
        // A failed accept, such as none pending on the non-blocking listener, leaves client_ at -1
        // so the next call tries again.
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client_ < 0) {
            return std::nullopt;
        }
    }
    for (;;) {
        // Buffered lines are handed out before any more is read, so one read holding several lines
        // yields them over successive calls; hasBufferedLine tells the caller to call again
        // without waiting on the descriptor.
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        // Checked only when no newline is buffered, so a client sending more than kMaxLine bytes
        // without one is dropped with its buffer.
        if (buffer_.size() > kMaxLine) {
            closeClient();
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t n = ::read(client_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        // Zero means the peer closed; EAGAIN, EWOULDBLOCK and EINTR only mean nothing more yet,
        // and keep the client and its partial line.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closeClient();  // the test went away; the next one may connect
        }
        return std::nullopt;
    }
}

void AutomationSocket::send(const std::string& line) {
    if (client_ < 0) {
        return;
    }
    std::string out = line + "\n";
    std::size_t sent = 0;
    while (sent < out.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error rather than SIGPIPE, so it
        // reaches closeClient below.
        const ssize_t n = ::send(client_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // A large read-out: wait for the test to read it.
            pollfd writable{client_, POLLOUT, 0};
            // Waits up to 5 seconds for room; a timeout, a poll error or any other send failure
            // drops the client and the rest of the line.
            if (::poll(&writable, 1, 5000) > 0) {
                continue;
            }
        }
        closeClient();
        return;
    }
}

}  // namespace ui
