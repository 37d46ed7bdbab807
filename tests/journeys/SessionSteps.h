#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/journeys/People.h"

namespace journey {

// Steps of the journeys around a session: the sign-in screen as it comes back after a sign-out, the
// pattern lock, the tabs and the settings' sign-out.
struct SessionSteps {
    static constexpr const char* signInButton = "Sign in";
    static constexpr const char* pinPrompt = "Enter your 6-digit PIN.";
    static constexpr const char* patternPrompt = "Draw your unlock pattern.";
    static constexpr const char* passwordHint = "비밀번호를 입력해주세요.";

    // Taps where a text is shown, also when a control lies over it (the older action sheet's rows are
    // buttons over their labels).
    static void tapShownText(KavroProgram& p, const std::string& text) {
        auto shown = p.waitForText(text, false);
        ASSERT_TRUE(shown) << p.describe();
        ASSERT_TRUE(p.tap(shown->midX(), shown->midY()));
    }

    // The newer sign-in screen, its id field showing `userId` (the id of the last sign-in).
    static void waitForSignInWithId(KavroProgram& p, const std::string& userId) {
        ASSERT_TRUE(p.waitForText(passwordHint)) << p.describe();
        ASSERT_TRUE(p.waitForText(userId)) << "the id field shows the last id\n" << p.describe();
    }

    // The password typed on the keypad of the sign-in screen whose id field already holds the id.
    static void signInWithShownId(KavroProgram& p) {
        ASSERT_TRUE(p.tapText(passwordHint)) << p.describe();
        ASSERT_NO_FATAL_FAILURE(People::typeOnKeypad(p, People::password));
        ASSERT_TRUE(p.tapText("완료")) << p.describe();
    }

    // The id field emptied and another id typed; then the password.
    static void signInReplacingId(KavroProgram& p, const std::string& shownId, const std::string& userId) {
        ASSERT_TRUE(p.tapText(shownId)) << p.describe();
        for (std::size_t i = 0; i < shownId.size() + 2; ++i)
            ASSERT_TRUE(p.key("Backspace"));
        ASSERT_TRUE(p.waitForText("User ID")) << "the id field is empty\n" << p.describe();
        ASSERT_TRUE(p.type(userId));
        ASSERT_NO_FATAL_FAILURE(signInWithShownId(p));
    }

    // A tab of the phone's main screen: 0 favourites, 1 chats, 4 settings.
    static void tapTab(KavroProgram& p, int tab) {
        auto state = p.state();
        ASSERT_TRUE(state);
        ASSERT_TRUE(p.tap(state->width * (tab + 0.5) / 5, state->height - 35));
    }

    // The newer settings tab's sign-out row.
    static void signOutFromSettings(KavroProgram& p) {
        ASSERT_NO_FATAL_FAILURE(tapTab(p, 4));
        ASSERT_TRUE(p.waitForText("Settings")) << p.describe();
        // The row is the table's last: the wheel brings it up.
        auto state = p.state();
        ASSERT_TRUE(state);
        ASSERT_TRUE(p.wheel(state->width / 2, state->height / 2, 0, -20));
        ASSERT_TRUE(p.tapText("Sign out")) << p.describe();
    }

    // The older PIN pad's keys are pictures with no text to find: the digits are typed on the
    // keyboard, which the pad takes once it has appeared.
    static void typeOlderPin(KavroProgram& p, const std::string& pin) {
        ASSERT_TRUE(p.waitUntil([&] { return p.state() && p.state()->textInput; })) << p.describe();
        ASSERT_TRUE(p.type(pin));
    }

    // A first sign-in on the older screens (reached through "화면전환"), with a PIN lock on the older
    // pad; ends on the older main screen, its side menu open on the person's own name.
    static void signInOlderWithPinLock(KavroProgram& p, const std::string& userId, const std::string& pin,
                                       const std::string& ownName) {
        ASSERT_TRUE(p.tapText("화면전환")) << p.describe();
        ASSERT_TRUE(p.tapText("User ID")) << p.describe();
        ASSERT_TRUE(p.type(userId));
        ASSERT_TRUE(p.tapText("Password")) << p.describe();
        ASSERT_NO_FATAL_FAILURE(People::typeOnKeypad(p, People::password));
        ASSERT_TRUE(p.tapText("다음")) << p.describe();
        ASSERT_TRUE(p.tapText(signInButton)) << p.describe();
        ASSERT_NO_FATAL_FAILURE(tapShownText(p, "6-digit PIN"));
        ASSERT_TRUE(p.waitForText(pinPrompt, false)) << p.describe();
        ASSERT_NO_FATAL_FAILURE(typeOlderPin(p, pin));
        ASSERT_TRUE(p.waitForText("Enter the 6-digit PIN again to confirm.", false)) << p.describe();
        ASSERT_NO_FATAL_FAILURE(typeOlderPin(p, pin));
        ASSERT_TRUE(
            p.waitForText([&](const std::string& t) { return t.find(ownName) != std::string::npos; }, false))
            << p.describe();
    }

    // The centre of a dot of the newer pattern screen's 3 x 3 grid (0 top left, 8 bottom right):
    // a grid 270 points wide, centred, 95 points from dot to dot.
    static std::pair<double, double> patternDot(KavroProgram& p, int dot) {
        auto state = p.state();
        const double width = state ? state->width : 390, height = state ? state->height : 844;
        const double left = (width - 270) / 2, top = std::max(210.0, (height - 270) / 2 + 40);
        return {left + 40 + 95 * (dot % 3), top + 40 + 95 * (dot / 3)};
    }

    static void drawPattern(KavroProgram& p, const std::vector<int>& dots) {
        auto [x, y] = patternDot(p, dots.front());
        ASSERT_TRUE(p.press(x, y));
        for (int dot : dots) {
            auto [dx, dy] = patternDot(p, dot);
            ASSERT_TRUE(p.move(dx, dy));
        }
        auto [ex, ey] = patternDot(p, dots.back());
        ASSERT_TRUE(p.release(ex, ey));
    }

    // After the first sign-in: a pattern chosen as the lock, drawn twice.
    static void choosePatternLock(KavroProgram& p, const std::vector<int>& dots) {
        ASSERT_TRUE(p.tapText("Pattern")) << p.describe();
        ASSERT_TRUE(p.waitForText(patternPrompt, false)) << p.describe();
        ASSERT_NO_FATAL_FAILURE(drawPattern(p, dots));
        ASSERT_TRUE(p.waitForText("Draw the pattern again to confirm.", false)) << p.describe();
        ASSERT_NO_FATAL_FAILURE(drawPattern(p, dots));
        ASSERT_TRUE(p.waitForText(People::mainScreenTitle)) << p.describe();
    }
};

}  // namespace journey
