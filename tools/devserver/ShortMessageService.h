#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class ServerWorld;

// The IP-phone short messages: "sendShortMessage" (0x0500000A) keeps a sent copy for the sender and
// a received one for every member whose office number (`tel1`) a receiver names; the message list
// (0x05000005) with `messageClass` 4 and the delete (0x05000007) with `msgType` 65 are answered from
// these boxes, every other list or delete goes on to the notes. Each box is made on first use with a
// few short messages both ways, dated back from today, and kept in the store.
class ShortMessageService {
  public:
    static constexpr std::uint32_t kSendShortMessage = 0x0500000A;
    static constexpr std::uint32_t kMessageList = 0x05000005;
    static constexpr std::uint32_t kDeleteMessage = 0x05000007;
    static constexpr std::int32_t kShortMessageClass = 4;
    static constexpr std::int32_t kShortMessageDelete = 65;

    // After NoteService, whose list and delete it stands in front of.
    static void registerIn(CommandTable& table, ServerWorld& world);
};

}  // namespace devserver
