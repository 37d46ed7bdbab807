#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class Store;

// 0x05000006: the signed-in person's IP-phone call history, a page at a time, newest first, within
// a period and optionally for a keyword on the other party's name or number. The calls are kept in
// the store; seeded calls may give their moment as days before today and a clock time, and are dated
// when the store is made, never after it.
class CallHistoryService {
  public:
    static constexpr std::uint32_t kCallHistoryList = 0x05000006;
    // `callType` 4 asks for every kind of call.
    static constexpr std::int32_t kAllCalls = 4;
    static constexpr std::int32_t kMissedCall = 3;

    // Keeps the seed's calls in a new store.
    static void fill(Store& store, const nlohmann::json& calls);
    // A call to the callee from a member (`callerId`, else empty) or a number went unanswered: it is
    // kept unread in the callee's history at `when`; its sequence.
    static std::int64_t recordMissed(Store& store, const std::string& callee, const std::string& callerId,
                                     const std::string& number, const std::string& when);
    // The owner's missed calls not read yet.
    static std::int32_t unreadMissed(Store& store, const std::string& owner);
    // The owner's calls of these sequences go.
    static void remove(Store& store, const std::string& owner, const std::vector<std::int64_t>& seqs);
    static void registerIn(CommandTable& table);

  private:
    static CommandTable::Reply callHistoryList(CommandTable::Request& request);
};

}  // namespace devserver
