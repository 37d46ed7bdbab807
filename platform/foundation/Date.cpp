/*
 * Converts between Date, a system_clock time point counted in double seconds, and plain second
 * counts. now() delegates to the main run loop's clock.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/RunLoop.h"

namespace ui {

Date now() {
    return RunLoop::main().currentDate();
}

Date fromTimeIntervalSince1970(double seconds) {
    return Date{std::chrono::duration<double>{seconds}};
}

double timeIntervalSince1970(Date date) {
    // count() is already in seconds, because Date's duration is duration<double> with a period of
    // one second.
    return date.time_since_epoch().count();
}

Date addingTimeInterval(Date date, double seconds) {
    return date + std::chrono::duration<double>{seconds};
}

double timeIntervalBetween(Date date, Date since) {
    return (date - since).count();
}

}  // namespace ui
