#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// 0x05000006: the signed-in person's IP-phone call history, a page at a time, newest first, within
// a period and optionally for a keyword on the other party's name or number. Seeded calls may give
// their moment as days before today and a clock time; they are dated on first use.
class CallHistoryService {
  public:
    static constexpr std::uint32_t kCallHistoryList = 0x05000006;
    // `callType` 4 asks for every kind of call.
    static constexpr std::int32_t kAllCalls = 4;

    static void registerIn(CommandTable& table);

  private:
    static CommandTable::Reply callHistoryList(CommandTable::Request& request);
};

}  // namespace devserver
