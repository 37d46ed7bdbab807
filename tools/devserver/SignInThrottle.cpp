/*
 * Counts consecutive failed sign-ins per login id and turns the count into a wait that doubles
 * with each further failure. waitFor only reads the table, failed and succeeded update it, and
 * failed prunes expired ids once the table reaches its bound.
 */
#include "tools/devserver/SignInThrottle.h"

#include <algorithm>

namespace devserver {

namespace {
// Entries above this are pruned of the ids whose delay ran out.
constexpr std::size_t kPruneAbove = 10'000;
}  // namespace

SignInThrottle::SignInThrottle(std::size_t failuresBeforeDelay, std::chrono::milliseconds base,
                               std::chrono::milliseconds cap)
    : failuresBeforeDelay_(failuresBeforeDelay), base_(base), cap_(std::max(cap, base)) {}

// With 3 failures before delay and a base of 1000 ms, 3 failures give 1000 ms, 4 give 2000 and 5
// give 4000. The loop stops doubling once the cap is reached, and min clamps the last step. A base
// of zero or less disables the delay.
std::chrono::milliseconds SignInThrottle::delayAfter(std::size_t failures) const {
    if (failures < failuresBeforeDelay_ || base_.count() <= 0)
        return std::chrono::milliseconds{0};
    auto delay = base_;
    for (std::size_t i = failuresBeforeDelay_; i < failures && delay < cap_; ++i)
        delay *= 2;
    return std::min(delay, cap_);
}

std::chrono::milliseconds SignInThrottle::waitFor(const std::string& loginId, Clock::time_point now) const {
    const auto it = records_.find(loginId);
    if (it == records_.end())
        return std::chrono::milliseconds{0};
    // The wait runs from the last failure. Once it has passed, the next attempt is checked even
    // though the count is kept.
    const auto until = it->second.lastFailure + delayAfter(it->second.failures);
    if (until <= now)
        return std::chrono::milliseconds{0};
    return std::chrono::ceil<std::chrono::milliseconds>(until - now);
}

void SignInThrottle::failed(const std::string& loginId, Clock::time_point now) {
    if (records_.size() >= kPruneAbove)
        prune(now);
    // operator[] creates an entry with zero failures for a new id.
    Record& record = records_[loginId];
    ++record.failures;
    record.lastFailure = now;
}

void SignInThrottle::succeeded(const std::string& loginId) {
    records_.erase(loginId);
}

void SignInThrottle::prune(Clock::time_point now) {
    // An id is forgotten once it has waited out its delay and as long again.
    std::erase_if(records_, [&](const auto& entry) {
        const auto delay = delayAfter(entry.second.failures);
        // An id below the threshold has a zero delay, so it is dropped one base after its last
        // failure.
        return entry.second.lastFailure + 2 * delay + base_ <= now;
    });
}

}  // namespace devserver
