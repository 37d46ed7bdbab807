#pragma once

// The company's seed with a room of its own for the hardest messages, so they crowd no other case's
// history: seojun.oh and the signed-in jiwoo.han, one message read by both.

#include <fstream>

#include "entity/Json.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace worstcase {

inline entity::Json seedWithRoom(const char* roomId) {
    entity::Json seed = entity::Json::parse(std::ifstream(locktest::repositoryResources().parent_path() /
                                                          "tools" / "devserver" / "seed" / "company.json"));
    seed["chatRooms"].push_back(
        {{"roomId", roomId},
         {"name", "긴 메시지"},
         {"created", "2026-11-01 09:00:00"},
         {"members", {{{"userId", "seojun.oh"}, {"read", 1}}, {{"userId", "jiwoo.han"}, {"read", 1}}}},
         {"messages", {{{"chatterId", "seojun.oh"}, {"time", "2026-11-04 08:00:00"}, {"content", "시작"}}}}});
    return seed;
}

}  // namespace worstcase
