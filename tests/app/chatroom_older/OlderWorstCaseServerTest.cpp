// Another member's hardest messages arriving in the open older room, against the development server:
// the room lists and shows each of them, and stays usable (the next message typed is sent and shows).

#include <memory>

#include "chatroom/older/ChatView.h"
#include "tests/app/chatroom/WorstCaseRoomSeed.h"
#include "tests/app/chatroom/WorstCaseTexts.h"
#include "tests/app/chatroom_older/OlderRoomServerFixture.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/tools/devserver/TestClient.h"

namespace {

using namespace olderroomtest;

constexpr const char* worstRoom = "R000068";
constexpr std::uint32_t kWorstSendChat = 0x09000006;

class OlderWorstCaseServerTest : public OlderRoomServerTest {
  protected:
    static void SetUpTestSuite() {
        const auto seed = worstcase::seedWithRoom(worstRoom);
        startServer({.name = "older-worst-case-test",
                     .seed = seed.dump(),
                     .environment = {{"KAVRO_DEVSERVER_TEST_CONTROLS", "1"}}});
    }
    // The listed row that holds the text; -1 when none does.
    long rowOf(const std::string& text) const {
        for (long i = 0; i < vc->messageCount(); ++i)
            if (vc->messageAt(static_cast<std::size_t>(i))->chatContent() == text)
                return i;
        return -1;
    }
};

TEST_F(OlderWorstCaseServerTest, EveryHardMessageShowsAndTheNextTypedMessageIsSent) {
    open(1, 1, worstRoom);
    TestClient other(static_cast<std::uint16_t>(port()), trustAnchor());
    ASSERT_EQ(other.login("seojun.oh", locktest::kPassword).resultCode, "svok");
    for (const auto& worst : worstcase::texts(worstcase::messageBytes)) {
        SCOPED_TRACE(worst.name);
        const Json body{{"roomId", worstRoom}, {"chatType", 1}, {"chatContent", worst.text}, {"chatId", ""}};
        ASSERT_EQ(other.call(kWorstSendChat, body).resultCode, "svok");
        ASSERT_TRUE(pumpUntil([&] { return rowOf(worst.text) >= 0; }));
        app->harness.settle();
        // Its row shows all of it, pictures for the known tokens.
        const ui::IndexPath path{0, rowOf(worst.text)};
        EXPECT_GT(vc->rowHeight(*vc->overScrollTableView, path), 0);
        auto row = std::dynamic_pointer_cast<ChatView>(vc->cellForRow(*vc->overScrollTableView, path));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->otherChatTextView->imotiText(), worst.text);
    }

    send("다 봤어요 /ㅋㅋ/");
    ASSERT_TRUE(pumpUntil([&] {
        auto m = last();
        return m->chatContent() == "다 봤어요 /ㅋㅋ/" &&
               m->chatSequence() != ChatRoomViewController::pendingSequence;
    }));
    EXPECT_EQ(last()->chatterId(), "jiwoo.han");
    EXPECT_FALSE(last()->isFailed());
    for (const auto& worst : worstcase::texts(worstcase::messageBytes))
        EXPECT_GE(rowOf(worst.text), 0) << worst.name;
    app->harness.advance(1);  // the scroll to the end
    ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                  "chatroom_older_worst_case_messages.png"));
}

}  // namespace
