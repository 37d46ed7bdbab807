// Another member's hardest messages arriving in the open room, against the development server: the
// room lists and shows each of them, and stays usable (the next message typed is sent and shows).

#include <fstream>

#include "chatroom/ChatMessageCell.h"
#include "chatroom/ChatVC.h"
#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "tests/app/chatroom/RoomServerFixture.h"
#include "tests/app/chatroom/WorstCaseRoomSeed.h"
#include "tests/app/chatroom/WorstCaseTexts.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/tools/devserver/TestClient.h"

namespace {

using entity::Json;
using roomservertest::RoomServerTest;

constexpr const char* worstRoom = "R000089";
constexpr std::uint32_t kWorstSendChat = 0x09000006;

// A label's text with each picture written back as its token.
std::string shownTokens(const ImotiLabel& label) {
    std::string out;
    if (!label.attributedText())
        return out;
    const auto& shown = *label.attributedText();
    std::size_t byte = 0;
    shown.enumerateAttributes({0, shown.length()}, [&](const ui::TextAttributes& a, ui::TextRange r, bool&) {
        const std::size_t length =
            ui::utf8OffsetFromUtf16(std::string_view(shown.text()).substr(byte), r.length);
        if (auto picture = std::dynamic_pointer_cast<ImotiLabel::ImotiAttachment>(a.attachment))
            for (std::size_t k = 0; k < r.length; ++k)
                out += "/" + picture->token.value_or("") + "/";
        else
            out += shown.text().substr(byte, length);
        byte += length;
    });
    return out;
}

class WorstCaseServerTest : public RoomServerTest {
  protected:
    static void SetUpTestSuite() {
        const auto seed = worstcase::seedWithRoom(worstRoom);
        startServer({.name = "worst-case-test", .seed = seed.dump()});
    }
};

TEST_F(WorstCaseServerTest, EveryHardMessageShowsAndTheNextTypedMessageIsSent) {
    openRoom(worstRoom);
    const long messagesBefore = messageRows();
    TestClient other(static_cast<std::uint16_t>(port()), trustAnchor());
    ASSERT_EQ(other.login("seojun.oh", locktest::kPassword).resultCode, "svok");
    for (const auto& worst : worstcase::texts(worstcase::messageBytes)) {
        SCOPED_TRACE(worst.name);
        const int before = lastSequence();
        const Json body{{"roomId", worstRoom}, {"chatType", 1}, {"chatContent", worst.text}, {"chatId", ""}};
        ASSERT_EQ(other.call(kWorstSendChat, body).resultCode, "svok");
        ASSERT_TRUE(waitForPush(before));
        app->harness.settle();
        ASSERT_EQ(vc->chatList.back()->chatContent(), worst.text);
        // Its row is on screen and shows all of it, pictures for the known tokens.
        ASSERT_TRUE(vc->isLastRowVisible());
        const ui::IndexPath last{0, static_cast<long>(vc->chatList.size()) - 1};
        auto cell = std::dynamic_pointer_cast<ChatMessageCell>(vc->tableView->cellForRowAtIndexPath(last));
        ASSERT_TRUE(cell);
        EXPECT_EQ(shownTokens(*cell->message), worst.text);
    }
    // Each once and in order; the first came after today's date line (the seed's day is past), a gap
    // on which the room built its window again.
    EXPECT_EQ(messageRows(), messagesBefore + static_cast<long>(worstcase::texts(0).size()));
    EXPECT_TRUE(consecutive());

    const int before = lastSequence();
    waitForOverlayGone();  // the read mark's request
    ASSERT_TRUE(app->harness.tap(vc->tv));
    ASSERT_TRUE(app->harness.type("다 봤어요 /ㅋㅋ/"));
    app->harness.advance(1);  // the keyboard is up
    ASSERT_TRUE(app->harness.tap(vc->send));
    ASSERT_TRUE(waitForPush(before));
    app->harness.settle();
    EXPECT_EQ(vc->chatList.back()->chatContent(), "다 봤어요 /ㅋㅋ/");
    EXPECT_EQ(vc->chatList.back()->chatterId(), "jiwoo.han");
    waitForOverlayGone();  // the send's answer
    EXPECT_EQ(vc->tv->imotiText(), "");
    EXPECT_TRUE(app->harness.alertTexts().empty());
    EXPECT_TRUE(vc->isLastRowVisible());
    ASSERT_TRUE(
        app->harness.snapshot()->writePng(uitest::screensFolder() / "chatroom_worst_case_messages.png"));
}

}  // namespace
