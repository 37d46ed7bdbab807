#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A push as the application acts on it: its kind ("RP1" .. "RP5"), the kind's text and what it
// opens. Payload dictionaries nest as std::shared_ptr<ui::Dictionary> values ("aps", "alert").
class APNSData {
  public:
    std::optional<std::string> argKey;
    std::optional<std::vector<std::string>> args;
    std::optional<std::int64_t> badge;
    std::optional<std::string> sound;
    std::optional<std::string> roomId;
    std::optional<std::int64_t> msgId;
    std::optional<std::string> message;
    std::optional<std::string> inviteChatterId;
};
