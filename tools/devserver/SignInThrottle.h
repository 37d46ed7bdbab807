#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace devserver {

// Failed sign-ins by login id. After `failuresBeforeDelay` failures in a row an id must wait before
// its next attempt is checked: `base`, doubled with each further failure, at most `cap`. A success
// forgets the id. Times are passed in, so the rule is tested without a clock.
class SignInThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    SignInThrottle(std::size_t failuresBeforeDelay, std::chrono::milliseconds base,
                   std::chrono::milliseconds cap);

    // How long the id must still wait before an attempt is checked (zero: check it now).
    std::chrono::milliseconds waitFor(const std::string& loginId, Clock::time_point now) const;
    void failed(const std::string& loginId, Clock::time_point now);
    void succeeded(const std::string& loginId);

  private:
    struct Record {
        std::size_t failures = 0;
        Clock::time_point lastFailure;
    };
    std::chrono::milliseconds delayAfter(std::size_t failures) const;
    // Drops the ids whose delay has long run out, so made-up ids cannot grow the table for ever.
    void prune(Clock::time_point now);

    std::size_t failuresBeforeDelay_;
    std::chrono::milliseconds base_;
    std::chrono::milliseconds cap_;
    std::unordered_map<std::string, Record> records_;
};

}  // namespace devserver
