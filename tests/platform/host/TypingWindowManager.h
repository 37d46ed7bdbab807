#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace ui::test {

// The least window manager an X display can have, on a thread and a connection of its own: it maps
// the windows programs ask to show and places them as asked. It gives the first one the keyboard
// and types `letters` into it, as a person typing the moment it appears: either as it maps it, in
// the same batch of requests, so the keys reach the program with the news that its window is on
// the screen; or once asked, after the map, as a real window manager gives the focus.
class TypingWindowManager {
  public:
    enum class Typing { asItMaps, whenAsked };

    TypingWindowManager(const std::string& display, const std::string& letters,
                        Typing typing = Typing::asItMaps);
    ~TypingWindowManager();
    TypingWindowManager(const TypingWindowManager&) = delete;
    TypingWindowManager& operator=(const TypingWindowManager&) = delete;

    // It holds the display's window management (no other manager had it).
    bool isManaging() const { return thread_.joinable(); }

    // `whenAsked`: gives the window it mapped the keyboard and types the letters into it. Returns
    // once the X server has taken the keys; false when no window was mapped.
    bool focusAndType();

  private:
    void run();
    void map(unsigned long window);
    void focusAndTypeInto(unsigned long window);

    _XDisplay* display_ = nullptr;
    std::vector<unsigned> keycodes_;
    Typing typing_;
    int stop_[2] = {-1, -1};    // a byte: 0 to stop, 1 to focus and type
    bool typed_ = false;        // on its thread
    unsigned long mapped_ = 0;  // on its thread
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<bool> typedWhenAsked_;  // under the mutex
    std::thread thread_;
};

}  // namespace ui::test
