#pragma once

namespace ui {

// SIGINT and SIGTERM ask the program to quit, as closing the window does. The host sleeps until
// there is something to do, so a signal must end that sleep: the handler writes to a pipe whose
// end the host waits on beside the display's connection. One instance at a time; main thread.
class QuitSignals {
  public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Readable once a signal came; -1 where no pipe could be made.
    int descriptor() const;
    // Whether a signal came since the last call.
    bool take();
};

}  // namespace ui
