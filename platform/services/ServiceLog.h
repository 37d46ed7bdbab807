#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// One thing a service was asked to do, as the service names it: ("urls", "open", "tel://123"),
// ("sound", "vibrate", ""), ("biometrics", "evaluate", "2").
struct ServiceRecord {
    std::string service;
    std::string action;
    std::string detail;
    friend bool operator==(const ServiceRecord&, const ServiceRecord&) = default;
};

// The process-wide record of what the platform services were asked, so a test can check what a
// screen made the platform do without a display, a speaker or a mail program.
class ServiceLog {
  public:
    static void record(std::string service, std::string action, std::string detail = {});
    static std::vector<ServiceRecord> entries();
    // The records of one service, in order.
    static std::vector<ServiceRecord> entries(std::string_view service);
    static void clear();

  private:
    static std::mutex& mutex();
    static std::vector<ServiceRecord>& storage();
};

}  // namespace ui
