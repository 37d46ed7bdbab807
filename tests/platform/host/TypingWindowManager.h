#pragma once

#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace ui::test {

// The least window manager an X display can have, on a thread and a connection of its own: it maps
// the windows programs ask to show and places them as asked. As it maps the first one it gives it
// the keyboard and types `letters` into it in the same batch of requests, so the keys reach the
// program with the news that its window is on the screen: a person typing the moment it appears.
class TypingWindowManager {
  public:
    TypingWindowManager(const std::string& display, const std::string& letters);
    ~TypingWindowManager();
    TypingWindowManager(const TypingWindowManager&) = delete;
    TypingWindowManager& operator=(const TypingWindowManager&) = delete;

    // It holds the display's window management (no other manager had it).
    bool isManaging() const { return thread_.joinable(); }

  private:
    void run();
    void map(unsigned long window);

    _XDisplay* display_ = nullptr;
    std::vector<unsigned> keycodes_;
    int stop_[2] = {-1, -1};
    bool typed_ = false;  // on its thread
    std::thread thread_;
};

}  // namespace ui::test
