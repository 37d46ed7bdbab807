#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/KavroProgram.h"

namespace journey {

using testsupport::KavroProgram;

// A room as a person uses it: opened from the chat list, read, written in (the older screens' room
// too).
struct RoomSteps {
    // The older room's input bar shows this hint over its field.
    static constexpr const char* olderInputHint = "Type a message";

    // The message field sits left of the send button: tapped once, it has the keys.
    static void tapField(KavroProgram& p) {
        auto send = p.waitForText("전송");
        ASSERT_TRUE(send) << p.describe();
        ASSERT_TRUE(p.tap(send->x - 80, send->midY()));
        ASSERT_TRUE(p.waitUntil([&] { return p.state()->textInput; })) << "the field did not take the keys\n"
                                                                       << p.describe();
    }

    static void say(KavroProgram& p, const std::string& text) {
        ASSERT_NO_FATAL_FAILURE(tapField(p));
        ASSERT_TRUE(p.type(text));
        ASSERT_TRUE(p.tapText("전송")) << p.describe();
    }

    // The text in the message field: on the send button's row (which rises with the keyboard), left
    // of it; "" when empty.
    static std::string fieldText(KavroProgram& p) {
        const auto texts = p.texts();
        for (const auto& send : texts) {
            if (send.text != "전송")
                continue;
            for (const auto& shown : texts)
                if (shown.y < send.y + send.height && shown.y + shown.height > send.y &&
                    shown.x + shown.width <= send.x && shown.x > send.x - 300 && shown.text != "+" &&
                    shown.text != "☺")
                    return shown.text;
        }
        return "";
    }

    // The older room `title`'s input bar: the field under its hint, then the send button, a picture
    // with no text, at the bar's right end.
    static void sayInTheOlderRoom(KavroProgram& p, const std::string& title, const std::string& text) {
        ASSERT_TRUE(p.waitForText(title)) << p.describe();
        auto field = p.waitForText(olderInputHint, false);
        ASSERT_TRUE(field) << p.describe();
        ASSERT_TRUE(p.tap(field->midX(), field->midY()));
        ASSERT_TRUE(p.waitUntil([&] { return p.state()->textInput; })) << p.describe();
        ASSERT_TRUE(p.type(text));
        ASSERT_TRUE(p.tap(p.state()->width - 25, field->midY()));
        ASSERT_TRUE(p.waitForText(text, false)) << p.describe();
    }

    // The room shows a colleague's message: its sender's name and position over it (only a room
    // shows that; the list behind holds the text as its last message too), and the text. Both are
    // read whether or not the readout counts them as covered.
    static void seesMessage(KavroProgram& p, const std::string& sender, const std::string& text) {
        ASSERT_TRUE(p.waitForText(sender, false)) << p.describe();
        ASSERT_TRUE(p.waitForText(text, false)) << p.describe();
    }

    // The room's row, once it shows the message that moves it in the list.
    static void openRoomFromTheList(KavroProgram& p, const std::string& room,
                                    const std::string& lastMessage) {
        ASSERT_TRUE(p.waitForText(lastMessage, false)) << p.describe();
        auto row = p.waitForText(room);
        ASSERT_TRUE(row) << p.describe();
        ASSERT_TRUE(p.tap(row->midX(), row->midY()));
        ASSERT_TRUE(p.waitForText("전송")) << p.describe();
    }
};

}  // namespace journey
