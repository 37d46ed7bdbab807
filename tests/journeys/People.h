#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/KavroProgram.h"

namespace journey {

using testsupport::KavroProgram;

// What every journey does on the way to what it checks, done as a person does it on screen.
struct People {
    static constexpr const char* password = "kavro1234!";
    // The phone's window, in points.
    static constexpr double phoneWidth = 390, phoneHeight = 844;

    // A tab of the phone's tab bar, counted from 0 at the left.
    static void tapPhoneTab(KavroProgram& p, int tab) {
        ASSERT_TRUE(p.tap(phoneWidth * (tab + 0.5) / 5, phoneHeight - 35));
    }

    // The title of the first tab a signed-in person sees.
    static constexpr const char* mainScreenTitle = "즐겨찾기";

    // Whether the text is shown now, reachable or not.
    static bool shows(KavroProgram& p, const std::string& text) {
        return p.waitForText(text, false, 0).has_value();
    }

    // The chat tab of the phone's tab bar, then the room with that name; ends in the room.
    static void openRoom(KavroProgram& p, const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(tapPhoneTab(p, 1));
        auto row = p.waitForText(room);
        ASSERT_TRUE(row) << p.describe();
        ASSERT_TRUE(p.tap(row->midX(), row->midY()));
        ASSERT_TRUE(p.waitForText("전송")) << p.describe();
    }

    // Types on the secure on-screen keypad: letters, digits and the symbols of its "!#1" page.
    static void typeOnKeypad(KavroProgram& p, const std::string& text) {
        bool symbols = false;
        for (char c : text) {
            const bool letterOrDigit = std::isalnum(static_cast<unsigned char>(c));
            if (!letterOrDigit && !symbols) {
                ASSERT_TRUE(p.tapText("!#1")) << p.describe();
                symbols = true;
            } else if (std::isalpha(static_cast<unsigned char>(c)) && symbols) {
                ASSERT_TRUE(p.tapText("ABC")) << p.describe();
                symbols = false;
            }
            ASSERT_TRUE(p.tapText(std::string(1, c))) << c << "\n" << p.describe();
        }
    }

    // The sign-in screen: the id typed into its field, the password on the on-screen keypad.
    // Ends on the screen that follows (the lock choice at a first sign-in).
    static void signInOnScreen(KavroProgram& p, const std::string& userId) {
        ASSERT_TRUE(p.tapText("User ID")) << p.describe();
        ASSERT_TRUE(p.type(userId));
        ASSERT_TRUE(p.tapText("비밀번호를 입력해주세요.")) << p.describe();
        ASSERT_NO_FATAL_FAILURE(typeOnKeypad(p, password));
        // The keypad's done key signs in.
        ASSERT_TRUE(p.tapText("완료")) << p.describe();
    }

    // A first sign-in with a PIN lock, ending on the main screen.
    static void signInWithPinLock(KavroProgram& p, const std::string& userId, const std::string& pin) {
        ASSERT_NO_FATAL_FAILURE(signInOnScreen(p, userId));
        ASSERT_NO_FATAL_FAILURE(choosePinLock(p, pin));
    }

    // Taps the digits on a PIN pad.
    static void tapPin(KavroProgram& p, const std::string& pin) {
        for (char digit : pin)
            ASSERT_TRUE(p.tapText(std::string(1, digit))) << digit << "\n" << p.describe();
    }

    // After the first sign-in: a 6-digit PIN chosen as the lock, entered twice.
    static void choosePinLock(KavroProgram& p, const std::string& pin) {
        ASSERT_TRUE(p.tapText("6-digit PIN")) << p.describe();
        ASSERT_TRUE(p.waitForText("Enter your 6-digit PIN.")) << p.describe();
        ASSERT_NO_FATAL_FAILURE(tapPin(p, pin));
        ASSERT_TRUE(p.waitForText("Enter the 6-digit PIN again to confirm.")) << p.describe();
        ASSERT_NO_FATAL_FAILURE(tapPin(p, pin));
        ASSERT_TRUE(p.waitForText(mainScreenTitle)) << p.describe();
    }
};

}  // namespace journey
