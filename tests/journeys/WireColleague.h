#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/tools/devserver/TestClient.h"

namespace journey {

// A colleague signed in from a client of their own (the server's wire client), in a room of two
// with a person: what they send reaches the person's room, and they hear what the person sends.
struct WireColleague {
    static constexpr const char* id = "yerin.jeon";
    static constexpr const char* name = "전예린";
    static constexpr std::uint32_t createRoomCode = 0x09000003, sendChatCode = 0x09000006,
                                   chatPushCode = 0x09000024;

    explicit WireColleague(const std::string& withId)
        : client(static_cast<std::uint16_t>(sharedServer().port()), sharedServer().trustAnchor()) {
        signedIn = client.login(id, People::password).resultCode == "svok";
        const auto room = client.call(createRoomCode, entity::Json{{"chatterList", {withId}}});
        if (room.resultCode == "svok")
            roomId = TestClient::json(room).value("roomId", "");
    }
    bool say(const std::string& text) {
        return client
                   .call(sendChatCode,
                         entity::Json{
                             {"roomId", roomId}, {"chatType", 1}, {"chatContent", text}, {"chatId", ""}})
                   .resultCode == "svok";
    }
    // Waits for the room's push of a message with the text.
    bool hears(const std::string& text) {
        while (auto heard = nextHeard())
            if (*heard == text)
                return true;
        return false;
    }
    // Waits for the room's next message push; its text, or none when none came.
    std::optional<std::string> nextHeard() {
        while (auto push = client.push(chatPushCode)) {
            const auto body = TestClient::json(*push);
            if (body.value("roomId", "") == roomId)
                return body.value("chatContent", "");
        }
        return std::nullopt;
    }
    TestClient client;
    bool signedIn = false;
    std::string roomId;
};

}  // namespace journey
