// Another member sends the hardest texts a message can hold into the room a person has open: the
// person's program shows every one and stays usable (the next message they type is sent).

#include <algorithm>

#include "tests/app/chatroom/WorstCaseTexts.h"
#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/tools/devserver/TestClient.h"

namespace journey {
namespace {

constexpr double roomPhoneWidth = 390, roomPhoneHeight = 844;
constexpr std::uint32_t createRoomCode = 0x09000003, sendChatCode = 0x09000006, chatPushCode = 0x09000024;
// Above what a recursive scan survives, within what the server takes.
constexpr std::size_t messageBytes = 96 * 1024;
constexpr const char* senderId = "yerin.jeon";
constexpr const char* senderName = "전예린";

// The member who sends, signed in from a client of their own, in a room of two with `withId`.
struct Sender {
    explicit Sender(const std::string& withId)
        : client(static_cast<std::uint16_t>(sharedServer().port()), sharedServer().trustAnchor()) {
        signedIn = client.login(senderId, People::password).resultCode == "svok";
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
        while (auto push = client.push(chatPushCode)) {
            const auto body = TestClient::json(*push);
            if (body.value("roomId", "") == roomId && body.value("chatContent", "") == text)
                return true;
        }
        return false;
    }
    TestClient client;
    bool signedIn = false;
    std::string roomId;
};

// Each hard text under a mark of its own, so its row can be told from the others.
std::vector<std::pair<std::string, std::string>> markedTexts() {
    std::vector<std::pair<std::string, std::string>> marked;
    for (const auto& worst : worstcase::texts(messageBytes))
        marked.emplace_back(std::string("hard-") + worst.name,
                            std::string("hard-") + worst.name + " " + worst.text);
    return marked;
}

bool showsStartOf(KavroProgram& p, const std::string& mark) {
    return p.waitForText([&](const std::string& shown) { return shown.starts_with(mark + " "); }, false)
        .has_value();
}

TEST_F(Journey, HardMessagesInTheNewerRoomAllShowAndTheNextMessageIsSent) {
    Sender sender("dayeon.ahn");
    ASSERT_TRUE(sender.signedIn);
    ASSERT_FALSE(sender.roomId.empty());
    KavroProgram::Options options;
    options.name = "dayeon";
    auto& dayeon = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(dayeon, "dayeon.ahn", "284756"));
    // The chat tab, then the room of two with the sender.
    ASSERT_TRUE(dayeon.tap(roomPhoneWidth * 1.5 / 5, roomPhoneHeight - 35));
    ASSERT_TRUE(dayeon.tapText(senderName)) << dayeon.describe();
    ASSERT_TRUE(dayeon.waitForText("전송")) << dayeon.describe();

    for (const auto& [mark, text] : markedTexts()) {
        SCOPED_TRACE(mark);
        ASSERT_TRUE(sender.say(text));
        ASSERT_TRUE(showsStartOf(dayeon, mark)) << dayeon.describe().substr(0, 4000);
    }
    dayeon.picture("1-hard-messages");

    // Still usable: what is typed next is sent.
    auto send = dayeon.waitForText("전송");
    ASSERT_TRUE(send);
    ASSERT_TRUE(dayeon.tap(send->x - 80, send->midY()));
    ASSERT_TRUE(dayeon.waitUntil([&] { return dayeon.state()->textInput; }));
    ASSERT_TRUE(dayeon.type("all read"));
    ASSERT_TRUE(dayeon.tapText("전송"));
    EXPECT_TRUE(sender.hears("all read"));
    ASSERT_TRUE(dayeon.waitForText("all read", false));
    dayeon.picture("2-next-message-sent");
}

}  // namespace
}  // namespace journey
