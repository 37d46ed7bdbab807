#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class ServerWorld;
class Store;
struct Seed;

// Family 0x05, notes: each person's mailbox (received, sent, favourite and deleted notes of every
// class and category, dated back from today so that every period of the lists has some), listed a
// page at a time, read with its receivers, starred, deleted, restored and sent. Every request touches
// only the caller's own mailbox, so only a note's sender and receivers read it; a sent note is
// delivered into the receivers' and pushed to those signed in. Code 0x05000007 also deletes the
// caller's own call history. The mailboxes live in the store: a mailbox made once is kept.
class NoteService {
  public:
    static constexpr std::uint32_t kSendMessage = 0x05000001;
    static constexpr std::uint32_t kAlertMessage = 0x05000002;
    static constexpr std::uint32_t kReadMessage = 0x05000003;
    static constexpr std::uint32_t kSetReadMessage = 0x05000004;
    static constexpr std::uint32_t kMessageList = 0x05000005;
    static constexpr std::uint32_t kDeleteMessage = 0x05000007;
    static constexpr std::uint32_t kCategoryList = 0x05000094;
    static constexpr std::uint32_t kMessageReceivers = 0x050000A3;
    static constexpr std::uint32_t kSetFavoriteStatus = 0x050000A4;
    static constexpr std::uint32_t kRecoverMessage = 0x050000A5;

    // $KAVRO_DEVSERVER_BULK_NOTES names one person ("jiwoo.han", or "jiwoo.han:50000") whose
    // mailbox is filled with that many extra notes (50,000 without a count), for paging and
    // drawing at scale.
    struct BulkMailbox {
        std::string userId;
        std::size_t count = 50000;
    };
    static std::optional<BulkMailbox> bulkFromEnvironment();

    // Keeps the seed's notes in a new store, for their owners' mailboxes.
    static void fill(Store& store, const Seed& seed);
    // The names of the files the notes made for every mailbox carry (the server makes those files).
    static std::vector<std::string> seededFileNames();
    static void registerIn(CommandTable& table, ServerWorld& world);
    static void registerIn(CommandTable& table, ServerWorld& world, std::optional<BulkMailbox> bulk);
};

}  // namespace devserver
