#pragma once

#include <algorithm>

// The waits between dial attempts after a lost connection: the first is the minimum, each next one
// twice the last, never more than the maximum; a connection that holds starts the row again.
class ReconnectBackoff {
  public:
    // The wait before the next attempt.
    double next(double minimum, double maximum) {
        last_ = last_ == 0 ? minimum : last_ * 2;
        last_ = std::max(0.0, std::min(last_, maximum));
        return last_;
    }
    void reset() { last_ = 0; }

  private:
    double last_ = 0;
};
