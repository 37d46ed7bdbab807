#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class Store;

// Family 0x0D: the signed-in person's memos from the seed, listed a page at a time and one by one.
class MemoService {
  public:
    static constexpr std::uint32_t kMemoList = 0x0D000015;
    static constexpr std::uint32_t kMemoDetail = 0x0D000016;

    // Keeps the seed's memos in a new store.
    static void fill(Store& store, const nlohmann::json& memos);
    static void registerIn(CommandTable& table);

  private:
    static CommandTable::Reply memoList(CommandTable::Request& request);
    static CommandTable::Reply memoDetail(CommandTable::Request& request);
};

// 0x08000020: the person's notification switches, kept in the store; each change is pushed back as
// the whole set (0x08000022), as the server tells every device of the person.
class NotiConfigService {
  public:
    static constexpr std::uint32_t kSetPushNotiConfig = 0x08000020;
    static constexpr std::uint32_t kNotifyPushNotiConfig = 0x08000022;

    static void registerIn(CommandTable& table);

  private:
    static CommandTable::Reply setPushNotiConfig(CommandTable::Request& request);
};

}  // namespace devserver
