// A message goes out once: presses that reach a room in one turn of the run loop (the desktop host
// hands every waiting key event over before the main queue runs), and answers that come too late.

#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"

namespace {

// A hardware keyboard attached for the life of a test, as on the desktop.
struct DesktopKeyboard {
    DesktopKeyboard() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
    ~DesktopKeyboard() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
};

// Two presses delivered back to back, with nothing of the main queue run between them.
enum class Presses { twoReturns, returnThenButton, buttonThenReturn, twoButtons };

const Presses allPresses[] = {Presses::twoReturns, Presses::returnThenButton, Presses::buttonThenReturn,
                              Presses::twoButtons};

void pressTwiceInOneTurn(Presses presses, ui::Button& send) {
    auto press = [&send](bool key) {
        if (key)
            ui::Responder::pressKey(ui::keyInputReturn);
        else
            send.sendActions(ui::ControlEvent::touchUpInside);
    };
    press(presses == Presses::twoReturns || presses == Presses::returnThenButton);
    press(presses == Presses::twoReturns || presses == Presses::buttonThenReturn);
}

class NewerRoomSendOnceTest : public chatroomtest::ChatRoomTest {
  protected:
    std::vector<entity::Json> sentChats() const {
        std::vector<entity::Json> out;
        for (const auto& s : channel->sent)
            if (s.key == "sendChat")
                out.push_back(s.body());
        return out;
    }
};

TEST_F(NewerRoomSendOnceTest, TwoPressesInOneTurnSendTheTextOnce) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    for (const Presses presses : allPresses) {
        channel->sent.clear();
        ASSERT_TRUE(harness->type("보고서 올렸습니다"));
        pressTwiceInOneTurn(presses, *vc->send);
        harness->advance(1);
        const auto sent = sentChats();
        ASSERT_EQ(sent.size(), 1u) << static_cast<int>(presses);
        EXPECT_EQ(sent[0]["chatContent"], "보고서 올렸습니다");
        answer("sendChat", entity::Json::object());
        EXPECT_EQ(vc->tv->imotiText(), "");
        EXPECT_EQ(sentChats().size(), 1u);
    }
}

TEST_F(NewerRoomSendOnceTest, AnEmoticonPreviewAndTextGoOnceEachForTwoPresses) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("ab"));
    vc->onSelectEmoticon(2, "ani_헐");
    pressTwiceInOneTurn(Presses::twoReturns, *vc->send);
    harness->advance(1);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["chatContent"], "/ani_헐/");
    EXPECT_EQ(sent[1]["chatContent"], "ab");
}

class OlderRoomSendOnceTest : public olderroomtest::OlderRoomTest {
  protected:
    void SetUp() override {
        OlderRoomTest::SetUp();
        openLoaded(20, 20, 1, 20);
    }
    entity::Json echo(const olderroomtest::KeyedChannel::Request& request, int sequence) {
        entity::Json body = request.body();
        entity::Json m =
            olderroomtest::message(sequence, "jiwoo.han", 1, body["chatContent"].get<std::string>());
        m["chatId"] = body["chatId"];
        return m;
    }
    long rowsShowing(const std::string& text) const {
        long n = 0;
        for (long i = 0; i < vc->messageCount(); ++i)
            n += vc->messageAt(static_cast<std::size_t>(i))->chatContent() == text;
        return n;
    }
};

TEST_F(OlderRoomSendOnceTest, TwoPressesInOneTurnSendTheTextOnce) {
    DesktopKeyboard desktop;
    int sequence = 21;
    for (const Presses presses : allPresses) {
        const auto before = sends().size();
        const std::string text = "회의실 바뀌었어요 " + std::to_string(sequence);
        typeText(text);
        pressTwiceInOneTurn(presses, *vc->inputBar->sendButton);
        harness->advance(1);
        ASSERT_EQ(sends().size(), before + 1) << static_cast<int>(presses);
        EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), "");
        EXPECT_EQ(rowsShowing(text), 1) << static_cast<int>(presses);
        answerSend(*sends().back(), echo(*sends().back(), sequence));
        push("notiChat", echo(*sends().back(), sequence++));
        // Nothing is left waiting to go after the answer.
        harness->advance(1);
        EXPECT_EQ(sends().size(), before + 1) << static_cast<int>(presses);
        EXPECT_EQ(rowsShowing(text), 1) << static_cast<int>(presses);
    }
}

TEST_F(OlderRoomSendOnceTest, AMessageTheServerTookAfterTheTimeOutIsListedOnceAndNotSentAgain) {
    typeText("늦은 답");
    harness->tap(vc->inputBar->sendButton);
    harness->advance(1);
    ASSERT_EQ(sends().size(), 1u);
    const auto& request = *sends()[0];
    // The framework gave up waiting (its answer, had it come, would be dropped) ...
    answerSend(request, entity::Json::object(), "", 995);
    ASSERT_TRUE(lastMessage()->isFailed());
    EXPECT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_OK")));
    // ... but the server had the message and gives its copy to the room.
    push("notiChat", echo(request, 21));
    EXPECT_EQ(rowsShowing("늦은 답"), 1);
    EXPECT_EQ(lastMessage()->chatSequence(), 21);
    EXPECT_FALSE(lastMessage()->isFailed());
    harness->advance(5);
    EXPECT_EQ(sends().size(), 1u);
}

}  // namespace
