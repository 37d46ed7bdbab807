#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "entity/Json.h"
#include "tests/tools/devserver/TestClient.h"

namespace chatlisttest {

// A colleague signed in from a client of their own, who writes into a room as the server sees it.
struct Colleague {
    static constexpr std::uint32_t createRoomCode = 0x09000003, sendChatCode = 0x09000006;

    Colleague(int port, const std::filesystem::path& trustAnchor, const std::string& userId,
              const std::string& password)
        : client(static_cast<std::uint16_t>(port), trustAnchor) {
        signedIn = client.login(userId, password).resultCode == "svok";
    }
    // A new room of two with the member; its id, empty when refused.
    std::string createRoomWith(const std::string& memberId) {
        const auto room = client.call(createRoomCode, entity::Json{{"chatterList", {memberId}}});
        return room.resultCode == "svok" ? TestClient::json(room).value("roomId", "") : "";
    }
    bool say(const std::string& roomId, const std::string& text) {
        return client
                   .call(sendChatCode,
                         entity::Json{
                             {"roomId", roomId}, {"chatType", 1}, {"chatContent", text}, {"chatId", ""}})
                   .resultCode == "svok";
    }

    TestClient client;
    bool signedIn = false;
};

}  // namespace chatlisttest
