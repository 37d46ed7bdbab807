/*
 * Sending text from the older chat room is tested against a room already loaded with 20 messages.
 * Outgoing requests are captured by sends() and answered on demand with answerSend or pushed back
 * as "notiChat". A send waits about 0.75 s, then shows a pending row that the server's copy
 * replaces, or a failed row that can be retried or cancelled. Other cases cover the input bar's
 * height, blank text, queued sends, the loading view's delay, the emoticon keypad, desktop keys
 * and input methods, and the input being disabled when no one else is left.
 */
#include "core/LocalizedMessage.h"
#include "platform/render/Image.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/popup/LoadingView.h"

namespace {

using namespace olderroomtest;

class OlderRoomSendingTest : public OlderRoomTest {
  protected:
    void SetUp() override {
        OlderRoomTest::SetUp();
        openLoaded(20, 20, 1, 20);
    }
    // Types into the input and taps send; the request itself leaves only after the send delay, so
    // callers advance the clock.
    void send(const std::string& text) {
        typeText(text);
        harness->tap(vc->inputBar->sendButton);
    }
    // Builds the server's copy of a sent request at the given sequence. It copies chatId from the
    // outgoing body so the copy carries the same id as the pending row it answers.
    Json echo(const KeyedChannel::Request& request, int sequence) {
        Json body = request.body();
        Json m = message(sequence, "jiwoo.han", 1, body["chatContent"].get<std::string>());
        m["chatId"] = body["chatId"];
        return m;
    }
    double barHeight() const { return vc->inputBar->frame().size.height; }
    double textHeight() const { return vc->inputBar->inputEditText->frame().size.height; }
};

TEST_F(OlderRoomSendingTest, InputBarGrowsWithTheTextAndShrinksAfterSending) {
    // The bar is the text view's height plus 17 in every state checked here: 33+17=50 empty,
    // 35+17=52 for one line, 81+17=98 at most. Beyond that height the text scrolls inside the
    // view.
    EXPECT_EQ(barHeight(), 50);
    typeText("one line");
    EXPECT_EQ(barHeight(), 52);
    EXPECT_EQ(textHeight(), 35);
    EXPECT_TRUE(vc->inputBar->inputPlaceHolder->isHidden());
    EXPECT_TRUE(vc->inputBar->sendButton->isEnabled());
    harness->type(
        " and a long one that wraps over many lines of the input, more than the bar may show at "
        "once, so that it scrolls inside the text view instead of growing the bar any further");
    EXPECT_EQ(barHeight(), 98);
    EXPECT_EQ(textHeight(), 81);
    harness->tap(vc->inputBar->sendButton);
    EXPECT_EQ(barHeight(), 50);
    EXPECT_EQ(textHeight(), 33);
    EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), "");
    EXPECT_FALSE(vc->inputBar->inputPlaceHolder->isHidden());
    EXPECT_FALSE(vc->inputBar->sendButton->isEnabled());
}

TEST_F(OlderRoomSendingTest, SpacesAreKeptAndBlankIsNotSent) {
    // Ideographic and no-break spaces and line ends are as blank as spaces.
    for (const char* blank : {"   ", "\u3000\u00A0 \u3000"}) {
        // Blank text sends nothing and stays in the input. It is cleared by hand so the next case
        // starts empty.
        send(blank);
        harness->advance(1);
        EXPECT_TRUE(sends().empty()) << blank;
        EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), blank);
        vc->inputBar->inputEditText->setImotiText("");
    }
    // The surrounding spaces are sent as typed. No request exists at 0.7 s and one exists at 0.8
    // s, which brackets the send delay.
    send("  hi  ");
    harness->advance(0.7);
    EXPECT_TRUE(sends().empty());  // the send waits 0.75 s
    harness->advance(0.1);
    ASSERT_EQ(sends().size(), 1u);
    const Json body = sends()[0]->body();
    EXPECT_EQ(sends()[0]->code, 0x09000006u);
    EXPECT_EQ(body["chatContent"], "  hi  ");
    EXPECT_EQ(body["chatType"], 1);
    EXPECT_EQ(body["roomId"], "R1");
    EXPECT_EQ(body["chatFont"]["Font"], "맑은 고딕, 10pt");
    EXPECT_EQ(body["chatFont"]["ForeColor"], "Black");
    // The chat id is 32 characters long.
    EXPECT_EQ(body["chatId"].get<std::string>().size(), 32u);
}

TEST_F(OlderRoomSendingTest, PendingUntilTheServersCopyReplacesIt) {
    send("hello");
    harness->advance(1);
    ASSERT_EQ(sends().size(), 1u);
    auto pending = lastMessage();
    // Until the server's copy arrives, the row has the pending sequence and the request's key
    // holds that same row object.
    EXPECT_EQ(pending->chatSequence(), Room::pendingSequence);
    EXPECT_EQ(pending->chatterId(), "jiwoo.han");
    EXPECT_EQ(pending->unreadCount(), 2);
    EXPECT_EQ(sends()[0]->key.asObject<RP_ChatMessageItem_R>(), pending);
    EXPECT_EQ(vc->sending, true);
    // The answer alone ends the sending state but keeps the pending row object as the last row.
    // Only the pushed copy gives it sequence 21.
    answerSend(*sends()[0], echo(*sends()[0], 21));
    EXPECT_EQ(vc->sending, false);
    EXPECT_FALSE(pending->isFailed());
    EXPECT_EQ(lastMessage(), pending);
    push("notiChat", echo(*sends()[0], 21));
    EXPECT_EQ(vc->messageCount(), 22);  // 20 messages, the read line and this one
    EXPECT_EQ(lastMessage()->chatSequence(), 21);
    EXPECT_EQ(lastMessage()->unreadCount(), 2);
}

// The pushed copy may come before the answer. The answer must still clear the sending state, or
// the next send at the end would never go out.
TEST_F(OlderRoomSendingTest, EchoBeforeTheAnswerStillEndsTheSend) {
    send("hello");
    harness->advance(1);
    push("notiChat", echo(*sends()[0], 21));
    EXPECT_EQ(lastMessage()->chatSequence(), 21);
    answerSend(*sends()[0], echo(*sends()[0], 21));
    EXPECT_EQ(vc->sending, false);
    EXPECT_FALSE(lastMessage()->isFailed());
    send("again");
    harness->advance(1);
    EXPECT_EQ(sends().size(), 2u);
}

TEST_F(OlderRoomSendingTest, AQuickSecondTextWaitsItsTurn) {
    send("first");
    harness->advance(0.8);
    // The second text is typed while the first is unanswered. The input is cleared, but no request
    // is made until the first send is answered, and then the second goes out at once.
    send("second");
    harness->advance(0.8);
    ASSERT_EQ(sends().size(), 1u);
    EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), "");
    answerSend(*sends()[0], echo(*sends()[0], 21));
    ASSERT_EQ(sends().size(), 2u);
    EXPECT_EQ(sends()[1]->body()["chatContent"], "second");
    EXPECT_EQ(lastMessage()->chatContent(), "second");
}

TEST_F(OlderRoomSendingTest, OnADesktopKeyboardReturnSendsAndTheInputStaysReady) {
    // Turns the hardware keyboard on for this test only. The destructor turns it off even when an
    // ASSERT returns early, so later tests are not left on a desktop keyboard.
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    const ui::Rect bar = vc->inputBar->frame();
    auto& input = *vc->inputBar->inputEditText;
    typeText("hello");
    harness->advance(1);
    // No on-screen keyboard takes room: the bar stays at the bottom.
    EXPECT_EQ(vc->inputBar->frame().maxY(), bar.maxY());
    // Shift+Return breaks the line where the caret is; the bar grows for it.
    harness->pressKey(ui::keyInputLeftArrow);
    // Two left arrows put the caret before "lo", so Shift+Return inserts the line break there and
    // gives "hel\nlo".
    harness->pressKey(ui::keyInputLeftArrow);
    harness->pressKey(ui::keyInputReturn, ui::keyModifierShift);
    EXPECT_EQ(input.imotiText(), "hel\nlo");
    EXPECT_GT(barHeight(), 52);
    ASSERT_TRUE(harness->pressReturn());
    // 0.8 s passes the send delay, so the request is out by the next check.
    harness->advance(0.8);
    ASSERT_EQ(sends().size(), 1u);
    EXPECT_EQ(sends()[0]->body()["chatContent"], "hel\nlo");
    EXPECT_EQ(input.imotiText(), "");
    EXPECT_EQ(barHeight(), 50);
    // The caret stays: the next message is typed at once.
    EXPECT_TRUE(input.isFirstResponder());
    harness->type("again");
    EXPECT_EQ(input.imotiText(), "again");
    // Return on blanks sends nothing.
    input.setImotiText("  ");
    harness->pressReturn();
    harness->advance(1);
    EXPECT_EQ(sends().size(), 1u);
}

TEST_F(OlderRoomSendingTest, LoadingViewOnlyAfterOneSecond) {
    auto& loading = *delegate->loadingView;
    send("hello");
    // The request leaves at 0.75 s, and 0.9 s after that no loading view is counted.
    harness->advance(0.75 + 0.9);
    EXPECT_EQ(loading.refCnt, 0);
    answerSend(*sends()[0], echo(*sends()[0], 21));
    harness->advance(2);
    EXPECT_EQ(loading.refCnt, 0);
    send("slow");
    // Unanswered 1.05 s after leaving, the send shows the loading view once (refCnt 1). The view
    // therefore appears between 0.9 and 1.05 s, and the answer takes it away and clears its timer.
    harness->advance(0.75 + 1.05);
    EXPECT_EQ(loading.refCnt, 1);
    answerSend(*sends()[1], echo(*sends()[1], 22));
    EXPECT_EQ(loading.refCnt, 0);
    EXPECT_EQ(vc->sendLoadingViewTimer, nullptr);
}

TEST_F(OlderRoomSendingTest, FailedMessageCanBeCancelledOrRetried) {
    send("lost");
    harness->advance(1);
    auto pending = lastMessage();
    // An error code marks the pending row failed, ends the sending state and raises an alert. OK
    // keeps the room presented.
    answerSend(*sends()[0], Json::object(), "sve1");
    EXPECT_TRUE(pending->isFailed());
    EXPECT_EQ(vc->sending, false);
    // The error dialog keeps the room and scrolls to the end.
    ASSERT_FALSE(harness->alertTexts().empty());
    EXPECT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_OK")));
    EXPECT_EQ(root->presentedViewController(), vc);

    // A retry sends the same row again under its original chatId, with that row as the request's
    // key.
    vc->retryFailedChat(pending);
    ASSERT_EQ(sends().size(), 2u);
    EXPECT_EQ(sends()[1]->body()["chatId"], sends()[0]->body()["chatId"]);
    EXPECT_EQ(sends()[1]->key.asObject<RP_ChatMessageItem_R>(), pending);
    answerSend(*sends()[1], echo(*sends()[1], 21));
    EXPECT_FALSE(pending->isFailed());

    send("lost too");
    harness->advance(1);
    auto second = lastMessage();
    // This answer uses "svok" with the extra value 999. The row is still treated as failed, since
    // the cancel below removes it.
    answerSend(*sends()[2], Json::object(), "svok", 999);
    harness->tapAlertAction(localizedMessage("COMMON_OK"));
    const auto requests = keyed->requests.size();
    const auto rows = vc->messageCount();
    // Cancelling drops the failed row locally and sends no request.
    vc->cancelFailedChat(second);
    EXPECT_EQ(vc->messageCount(), rows - 1);
    EXPECT_EQ(keyed->requests.size(), requests);
    // A message that did not fail is neither dropped nor sent again.
    vc->cancelFailedChat(pending);
    vc->retryFailedChat(pending);
    EXPECT_EQ(vc->messageCount(), rows - 1);
    EXPECT_EQ(keyed->requests.size(), requests);
}

TEST_F(OlderRoomSendingTest, FailedRowOffersItsButtons) {
    send("lost");
    harness->advance(1);
    answerSend(*sends()[0], Json::object(), "sve1");
    harness->tapAlertAction(localizedMessage("COMMON_OK"));
    harness->advance(1);
    std::shared_ptr<ChatView> row;
    // Finds the visible cell that shows the last message, which is the failed one.
    for (const auto& cell : vc->overScrollTableView->visibleCells())
        if (auto chat = std::dynamic_pointer_cast<ChatView>(cell); chat && chat->__data == lastMessage())
            row = chat;
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->buttonsLayout->isHidden());
    EXPECT_TRUE(harness->tap(row->retryButton));
    EXPECT_EQ(sends().size(), 2u);
    // Cancel still removes the row after the retry tap, while that retry is unanswered. The row
    // count goes back to 21, and the new last row has chatType -1.
    EXPECT_TRUE(harness->tap(row->cancelButton));
    EXPECT_EQ(vc->messageCount(), 21);
    EXPECT_EQ(lastMessage()->chatType(), -1);
}

TEST_F(OlderRoomSendingTest, KeypadPutsEmoticonsAtTheCaretAndDeletesBack) {
    harness->tap(vc->inputBar->imotiButton);
    harness->advance(0.5);
    EXPECT_EQ(vc->isImotiVisible, true);
    EXPECT_FALSE(vc->imotiPad->isHidden());
    const auto content = vc->contentFrame();
    // The keypad is 230 points tall along the bottom of the content frame, and the room's layout
    // above it shrinks by the same 230.
    EXPECT_EQ(vc->imotiPad->frame(),
              (ui::Rect{0, content.origin.y + content.size.height - 230, content.size.width, 230}));
    EXPECT_EQ(vc->screenLayout->frame().size.height, content.size.height - 230);

    vc->inputBar->inputEditText->setImotiText("ab");
    vc->inputBar->inputEditText->setSelectedRange({1, 0});
    // With the caret at 1 in "ab", the emoticon goes between the letters. The caret moves from 1
    // to 2, so the emoticon counts as one position in the selection although its text is four
    // characters.
    harness->tap(vc->imotiPad->datas[0]->imotiButton);
    EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), "a/ㅋㅋ/b");
    EXPECT_EQ(vc->inputBar->inputEditText->selectedRange().location, 2u);
    EXPECT_TRUE(vc->inputBar->sendButton->isEnabled());
    vc->inputBar->inputEditText->setImotiText("/헐/");
    // One back key removes a whole emoticon.
    vc->onInputBackKey();
    EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), "");
    EXPECT_FALSE(vc->inputBar->inputPlaceHolder->isHidden());

    // A relayout keeps the keypad along the bottom.
    vc->view()->setNeedsLayout();
    harness->layout();
    // The relayout must not undo the 230-point shrink.
    EXPECT_EQ(vc->screenLayout->frame().size.height, content.size.height - 230);

    vc->hideKeyboard();
    harness->advance(0.5);
    EXPECT_EQ(vc->isImotiVisible, false);
    EXPECT_TRUE(vc->imotiPad->isHidden());
}

// On a desktop the keypad stands where a phone's keyboard would be, but the person types on the
// desktop's keyboard: after an emoticon is picked, keys, an input method's Korean, Backspace and
// Return go on into the input at its caret, whether or not the input was tapped before the keypad.
TEST_F(OlderRoomSendingTest, OnADesktopWhatIsTypedAfterPickingAnEmoticonGoesIntoTheInput) {
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    struct Case {
        bool tappedFirst;
        std::string sent;
    };
    // When the input was tapped first, "입니다" is typed and Home puts the caret before it.
    // Everything typed after the emoticon lands ahead of it, giving "…한글입니다". Otherwise the text
    // simply ends with "한글".
    const std::vector<Case> cases{{true, "/ㅋㅋ/ text 한글입니다"}, {false, "/ㅋㅋ/ text 한글"}};
    auto& input = *vc->inputBar->inputEditText;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tappedFirst ? "the input tapped first" : "the keypad opened first");
        if (c.tappedFirst) {
            typeText("입니다");
            ASSERT_TRUE(harness->pressKey(ui::keyInputHome));
        }
        ASSERT_TRUE(harness->tap(vc->inputBar->imotiButton));
        harness->advance(0.5);
        ASSERT_FALSE(vc->imotiPad->isHidden());
        ASSERT_TRUE(harness->tap(vc->imotiPad->datas[0]->imotiButton));  // ㅋㅋ
        harness->advance(0.5);
        // As the host hands them over: keys and text to whoever has the keys, an input method's
        // letters as marked text until it commits the syllable.
        auto keys = ui::Responder::currentFirstResponder();
        ASSERT_EQ(keys.get(), &input);
        ASSERT_TRUE(harness->type(" text x"));
        // Backspace removes the "x" typed just before, so each case ends in " text " followed by
        // the composed syllables.
        ASSERT_TRUE(harness->backspace());
        for (const auto& [letters, syllable] :
             {std::pair<std::vector<std::string>, std::string>{{"ㅎ", "하", "한"}, "한"},
              std::pair<std::vector<std::string>, std::string>{{"ㄱ", "그", "글"}, "글"}}) {
            // Each syllable is composed as an input method does it: growing marked text, then
            // cleared, then the syllable inserted as committed text.
            for (const auto& shown : letters)
                keys->setMarkedText(shown);
            keys->setMarkedText("");
            keys->insertText(syllable);
            harness->settle();
        }
        EXPECT_EQ(input.imotiText(), c.sent);
        EXPECT_FALSE(vc->imotiPad->isHidden());
        const auto before = sends().size();
        ASSERT_TRUE(harness->pressReturn());
        harness->advance(1);
        ASSERT_EQ(sends().size(), before + 1);
        EXPECT_EQ(sends().back()->body()["chatContent"], c.sent);
        EXPECT_EQ(input.imotiText(), "");
        // The echo's sequence follows the sends made so far: 21 in the first case, 22 in the
        // second.
        answerSend(*sends().back(), echo(*sends().back(), 21 + static_cast<int>(before)));
        // The sent text is listed in the room, and the keys stay with the input for the next one.
        EXPECT_EQ(lastMessage()->chatContent(), c.sent);
        EXPECT_TRUE(input.isFirstResponder());
        // Hiding the keyboard closes the keypad, so the next case opens it fresh.
        vc->hideKeyboard();
        harness->advance(0.5);
    }
}

// The columns of a picture at `scale` in an area (points) that hold the caret's blue, and those
// that hold the text's dark ink.
struct Columns {
    int firstCaret = -1, lastCaret = -1, firstInk = -1, lastInk = -1;
};
// The area is given in points and scanned in pixels. At scale 2 an area from x=10 to 30 covers
// pixel columns 20 to 59. Columns are walked left to right, so the first value set is the leftmost
// column. Blue-dominant pixels count as caret, and pixels dark in all three channels count as ink.
Columns columnsIn(const ui::Image& image, const ui::Rect& area, double scale) {
    Columns found;
    for (int x = static_cast<int>(area.minX() * scale); x < static_cast<int>(area.maxX() * scale); ++x)
        for (int y = static_cast<int>(area.minY() * scale); y < static_cast<int>(area.maxY() * scale); ++y) {
            const auto p = image.pixel(x, y);
            if (p.b >= p.r + 60 && p.b >= 150) {
                found.firstCaret = found.firstCaret < 0 ? x : found.firstCaret;
                found.lastCaret = x;
            } else if (p.r < 120 && p.g < 120 && p.b < 120) {
                found.firstInk = found.firstInk < 0 ? x : found.firstInk;
                found.lastInk = x;
            }
        }
    return found;
}

// An input method's first syllable in the empty input is drawn where the hint was: the hint hides
// while the syllable composes, and comes back when the composition is dropped. The caret stands
// after the syllable, not over its last stroke.
TEST_F(OlderRoomSendingTest, WhileASyllableComposesTheHintHidesAndTheCaretFollowsIt) {
    constexpr double scale = 2;
    auto& input = *vc->inputBar->inputEditText;
    const auto& hint = *vc->inputBar->inputPlaceHolder;
    ASSERT_TRUE(harness->tap(vc->inputBar->inputEditText));
    auto keys = ui::Responder::currentFirstResponder();
    ASSERT_EQ(keys.get(), &input);
    EXPECT_FALSE(hint.isHidden());
    // Both the first stroke and the composed syllable must hide the hint. The caret must stand
    // wholly right of the ink, so its first column comes after the last inked column.
    for (const char* shown : {"ㄱ", "가"}) {
        SCOPED_TRACE(shown);
        keys->setMarkedText(shown);
        harness->settle();
        EXPECT_TRUE(hint.isHidden());
        const auto shot = harness->snapshot(scale);
        ASSERT_TRUE(shot->writePng(uitest::screensFolder() /
                                   (std::string("chatroom_older_composing_") +
                                    (std::string(shown) == "ㄱ" ? "first" : "second") + "_phone.png")));
        const Columns drawn = columnsIn(*shot, input.convertRectTo(input.bounds(), nullptr), scale);
        ASSERT_GE(drawn.firstInk, 0);
        ASSERT_GE(drawn.firstCaret, 0);
        EXPECT_GT(drawn.firstCaret, drawn.lastInk) << "the caret over the syllable";
    }
    // Dropped (Escape in the input method): the input is empty again and shows its hint.
    keys->setMarkedText("");
    harness->settle();
    EXPECT_FALSE(hint.isHidden());
    // Committed, the syllable is text; the input giving up the keys mid-syllable drops it.
    keys->setMarkedText("가");
    keys->insertText("가");
    harness->settle();
    EXPECT_TRUE(hint.isHidden());
    // Deleting the committed syllable empties the input, so the hint returns. New marked text
    // hides it again.
    ASSERT_TRUE(harness->backspace());
    EXPECT_FALSE(hint.isHidden());
    keys->setMarkedText("ㄴ");
    EXPECT_TRUE(hint.isHidden());
    // Giving up the keys mid-composition drops the marked text, leaving the input empty with its
    // hint shown.
    vc->hideKeyboard();
    harness->settle();
    EXPECT_FALSE(input.isFirstResponder());
    EXPECT_FALSE(hint.isHidden());
}

TEST_F(OlderRoomSendingTest, NoOneElseLeftDisablesTheInput) {
    Json room = roomJson();
    // Marks two members as exited, and the room answer is fed straight to the controller as a
    // "roomInfo" response.
    room["chatterIdList"][1]["isExited"] = 1;
    room["chatterIdList"][2]["isExited"] = 1;
    typeText("draft");
    vc->responseTcpData(0, 0, std::string("svok"), room.dump(), false, std::nullopt, RequestKey("roomInfo"));
    harness->settle();
    EXPECT_FALSE(vc->inputBar->sendButton->isEnabled());
    EXPECT_FALSE(vc->inputBar->imotiButton->isEnabled());
    EXPECT_FALSE(vc->inputBar->addImageButton->isEnabled());
    EXPECT_FALSE(vc->inputBar->inputEditText->isEditable());
    // The draft typed before is cleared, and it is not restored when the full room comes back
    // below.
    EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), "");
    EXPECT_EQ(vc->inputBar->inputPlaceHolder->text(), localizedMessage("PLACEHOLDERMESSAGENOCHATTER"));
    // The users asked about are those still in the room.
    EXPECT_EQ(last("tinyUserInfoList")->body()["userIds"], Json::array({"jiwoo.han"}));
    vc->responseTcpData(0, 0, std::string("svok"), roomJson().dump(), false, std::nullopt,
                        RequestKey("roomInfo"));
    EXPECT_TRUE(vc->inputBar->inputEditText->isEditable());
    EXPECT_EQ(vc->inputBar->inputEditText->imotiText(), "");
    EXPECT_EQ(vc->inputBar->inputPlaceHolder->text(), localizedMessage("PLACEHOLDERMESSAGEINPUT"));
}

}  // namespace
