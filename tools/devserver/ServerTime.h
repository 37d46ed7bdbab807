#pragma once

#include <chrono>
#include <string>

namespace devserver {

// The times the server writes, as the protocol reads them: the wall clock of Seoul ("Asia/Seoul"),
// whatever zone the machine is in.
class ServerTime {
  public:
    using Clock = std::chrono::system_clock;

    enum class Form {
        dashed,   // "yyyy-MM-dd HH:mm:ss"
        compact,  // "yyyyMMddHHmmss"
    };

    // The moment as Seoul's clock shows it.
    static std::string text(Clock::time_point when, Form form = Form::dashed);
    static std::string now(Form form = Form::dashed) { return text(Clock::now(), form); }
};

}  // namespace devserver
