#pragma once

// How the once-a-day password sign-in reports to the lock screen that opened it, in this order:
// it passed, or it was given up.
class DayLoginVCDelegate {
  public:
    virtual ~DayLoginVCDelegate() = default;
    virtual void onDayLoginSuccess() = 0;
    virtual void onDayLoginCancel() = 0;
};
