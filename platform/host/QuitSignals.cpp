/*
 * Turns SIGINT and SIGTERM into bytes on a non-blocking pipe. The constructor makes the pipe and
 * installs one handler for both signals, keeping the handlers it replaced. The handler writes a
 * byte for each signal, `take` drains the pipe, and the destructor puts the old handlers back and
 * closes both ends. The pipe ends and the saved handlers are file statics, so every instance
 * shares them.
 */
#include "platform/host/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace ui {

namespace {

constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};

int pipeEnds[2] = {-1, -1};
struct sigaction previous[kSignals.size()];

void onSignal(int) {
    // errno is saved and restored because `write` may change it in the middle of whatever code the
    // signal interrupted.
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe; a full pipe already says it.
    [[maybe_unused]] auto written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals() {
    if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &action, &previous[i]);
    }
}

QuitSignals::~QuitSignals() {
    if (pipeEnds[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int QuitSignals::descriptor() const {
    return pipeEnds[0];
}

bool QuitSignals::take() {
    if (pipeEnds[0] < 0) {
        return false;
    }
    bool came = false;
    char buffer[16];
    // Reads until the non-blocking pipe is empty, so several signals count as one and the next
    // call sees only signals that came after it.
    while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
        came = true;
    }
    return came;
}

}  // namespace ui
