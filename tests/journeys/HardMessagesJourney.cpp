// Another member sends the hardest texts a message can hold into the room a person has open, on the
// newer screens and on the older ones: the person's program shows every one and stays usable (the
// next message they type is sent); the older room opens again over them.

#include <algorithm>

#include "tests/app/chatroom/WorstCaseTexts.h"
#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"
#include "tests/journeys/SessionSteps.h"
#include "tests/journeys/WireColleague.h"

namespace journey {
namespace {

using Sender = WireColleague;
constexpr const char* senderName = WireColleague::name;
// The older room's rows name the sender with their position.
constexpr const char* senderRowName = "전예린 연구원";

// Each hard text under a mark of its own, so its row can be told from the others.
std::vector<std::pair<std::string, std::string>> markedTexts() {
    std::vector<std::pair<std::string, std::string>> marked;
    for (const auto& worst : worstcase::texts(worstcase::messageBytes))
        marked.emplace_back(std::string("hard-") + worst.name,
                            std::string("hard-") + worst.name + " " + worst.text);
    return marked;
}

bool showsStartOf(KavroProgram& p, const std::string& mark) {
    return p.waitForText([&](const std::string& shown) { return shown.starts_with(mark + " "); }, false)
        .has_value();
}

// Whether the message with the mark begins on screen: its text starts right under the sender's
// name on its row (a text cut at the top of the list would start where the list does).
bool startsOnScreen(KavroProgram& p, const std::string& mark) {
    const auto shown = p.texts();
    return std::any_of(shown.begin(), shown.end(), [&](const KavroProgram::Shown& text) {
        return text.text.starts_with(mark + " ") &&
               std::any_of(shown.begin(), shown.end(), [&](const KavroProgram::Shown& name) {
                   const double gap = text.y - (name.y + name.height);
                   return name.text == senderRowName && gap >= 0 && gap < 20;
               });
    });
}

// The sender sends every hard text into the room the person has open; each shows there.
void sendEveryHardText(Sender& sender, KavroProgram& p) {
    for (const auto& [mark, text] : markedTexts()) {
        SCOPED_TRACE(mark);
        ASSERT_TRUE(sender.say(text));
        ASSERT_TRUE(showsStartOf(p, mark)) << p.describe().substr(0, 4000);
    }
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
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(dayeon, 1));
    ASSERT_TRUE(dayeon.tapText(senderName)) << dayeon.describe();
    ASSERT_TRUE(dayeon.waitForText("전송")) << dayeon.describe();

    ASSERT_NO_FATAL_FAILURE(sendEveryHardText(sender, dayeon));
    dayeon.picture("1-hard-messages");

    // Still usable: what is typed next is sent.
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(dayeon, "all read"));
    EXPECT_TRUE(sender.hears("all read"));
    ASSERT_TRUE(dayeon.waitForText("all read", false));
    dayeon.picture("2-next-message-sent");
}

// The room of two with the sender, from the older room list: the rows lie under the row's tap area,
// so their texts read as covered.
void tapOlderRoomRow(KavroProgram& p) {
    // The list has its answer and the busy overlay is gone once the tabs take taps again.
    ASSERT_TRUE(p.waitForText(senderName, false)) << p.describe();
    ASSERT_TRUE(p.waitForText("Chats")) << p.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapShownText(p, senderName));
    ASSERT_TRUE(p.waitForText(RoomSteps::olderInputHint, false)) << p.describe();
}

// From the older main screen (its side menu open) to the room of two with the sender, through the
// chats tab of "Communication".
void openOlderRoom(KavroProgram& p) {
    ASSERT_TRUE(p.tapText("Communication")) << p.describe();
    ASSERT_TRUE(p.tapText("Chats")) << p.describe();
    ASSERT_NO_FATAL_FAILURE(tapOlderRoomRow(p));
}

TEST_F(Journey, HardMessagesInTheOlderRoomAllShowTheNextMessageIsSentAndTheRoomOpensAgain) {
    Sender sender("woojin.song");
    ASSERT_TRUE(sender.signedIn);
    ASSERT_FALSE(sender.roomId.empty());
    KavroProgram::Options options;
    options.name = "woojin";
    auto& woojin = person(options);
    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInOlderWithPinLock(woojin, "woojin.song", "375920", "송우진"));
    ASSERT_NO_FATAL_FAILURE(openOlderRoom(woojin));

    ASSERT_NO_FATAL_FAILURE(sendEveryHardText(sender, woojin));
    woojin.picture("1-hard-messages");

    // Still usable: what is typed next is sent with the bar's send button.
    const auto window = woojin.state();
    ASSERT_TRUE(window);
    ASSERT_NO_FATAL_FAILURE(RoomSteps::sayInTheOlderRoom(woojin, senderName, "all read"));
    EXPECT_TRUE(sender.hears("all read"));
    ASSERT_TRUE(woojin.waitForText("all read")) << woojin.describe().substr(0, 4000);
    woojin.picture("2-next-message-sent");

    // Left (the bar's back button, left of the title) and opened again: the room reads them from
    // the server's log.
    auto title = woojin.waitForText(senderName);
    ASSERT_TRUE(title);
    ASSERT_TRUE(woojin.tap(25, title->midY()));
    ASSERT_TRUE(woojin.waitForNoText(RoomSteps::olderInputHint)) << woojin.describe().substr(0, 4000);
    ASSERT_NO_FATAL_FAILURE(tapOlderRoomRow(woojin));
    const auto marked = markedTexts();
    ASSERT_TRUE(showsStartOf(woojin, marked.back().first)) << woojin.describe().substr(0, 4000);
    // Reachable: the own row in the room, not the list's last line under it.
    ASSERT_TRUE(woojin.waitForText("all read")) << woojin.describe().substr(0, 4000);
    woojin.picture("3-opened-again");
    // Wheeled up over every one of them to the first one's start: the room lays each out on the
    // way. The start must stay on screen, as the room may take the list to its end once more while
    // it settles; the wheel then starts again from there.
    const std::string& first = marked.front().first;
    int sightings = 0;
    ASSERT_TRUE(woojin.waitUntil([&] {
        if (startsOnScreen(woojin, first))
            return ++sightings == 2;
        sightings = 0;
        return !woojin.wheel(window->width / 2, window->height / 2, 0, 60);
    })) << woojin.describe().substr(0, 4000);
    woojin.picture("4-first-hard-message");
}

}  // namespace
}  // namespace journey
