// Two colleagues: jiwoo keeps jaehyun among her favourites; his dot there turns green when he signs
// in, grey when he signs out, green when he signs in again and grey when his program quits. After the
// server restarts, both programs come back by themselves and are green to each other again: in
// jiwoo's favourites and in the list of jaehyun's team.

#include <cstdlib>
#include <string>

#include "platform/render/Image.h"
#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

constexpr const char* colleague = "신재현";
constexpr const char* reconnectingNotice = "Reconnecting to the server…";

enum class Dot { green, grey, other };

// Where a row's presence dot sits from the start of the row's name.
struct DotPlace {
    const char* name;
    double dx, dy;
};
// The favourites row: name at 76, 13; dot at 48, 44, 16 wide.
constexpr DotPlace favouritesRow{colleague, 48 + 8 - 76, 44 + 8 - 13};
// A member's row of the organisation chart: name at 68, 18; dot at 45, 47, 12 wide.
constexpr DotPlace teamRow{"한지우", 45 + 6 - 68, 47 + 6 - 18};

// The colour of the presence dot on a row, read from a picture of the window.
Dot dotOf(KavroProgram& p, const DotPlace& place, const std::string& pictureName) {
    auto row = p.waitForText([&](const std::string& t) { return t.starts_with(place.name); }, false, 5);
    auto file = p.picture(pictureName);
    auto state = p.state();
    if (!row || !file || !state || state->width <= 0)
        return Dot::other;
    auto picture = ui::Image::fromFile(*file);
    if (!picture)
        return Dot::other;
    const double scale = picture->pixelWidth() / state->width;
    const double x = row->x + place.dx, y = row->y + place.dy;
    const auto px = picture->pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    const int r = px.r, g = px.g, b = px.b;
    if (g > r + 40 && g > b + 20)
        return Dot::green;
    if (std::abs(r - g) < 24 && std::abs(g - b) < 24 && r > 60 && r < 230)
        return Dot::grey;
    return Dot::other;
}

// Waits for the watcher's picture of the row to show the dot in that colour.
bool dotTurns(KavroProgram& watcher, Dot wanted, const std::string& pictureName,
              const DotPlace& place = favouritesRow) {
    return watcher.waitUntil([&] { return dotOf(watcher, place, pictureName) == wanted; });
}

TEST_F(Journey, AColleaguesDotFollowsTheirSignInSignOutAndQuit) {
    KavroProgram::Options jiwooOptions;
    jiwooOptions.name = "jiwoo";
    auto& jiwoo = person(jiwooOptions);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "246810"));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapShownText(jiwoo, "플랫폼 동료"));
    ASSERT_TRUE(jiwoo.waitForText([](const std::string& t) { return t.starts_with(colleague); }, false))
        << jiwoo.describe();
    ASSERT_TRUE(dotTurns(jiwoo, Dot::grey, "1-signed-out-colleague")) << jiwoo.describe();

    KavroProgram::Options jaehyunOptions;
    jaehyunOptions.name = "jaehyun";
    auto& jaehyun = person(jaehyunOptions);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jaehyun, "jaehyun.shin", "135790"));
    EXPECT_TRUE(dotTurns(jiwoo, Dot::green, "2-colleague-signed-in")) << jiwoo.describe();

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signOutFromSettings(jaehyun));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(jaehyun, "jaehyun.shin"));
    EXPECT_TRUE(dotTurns(jiwoo, Dot::grey, "3-colleague-signed-out")) << jiwoo.describe();

    // Signed in again, then the program quits without a sign-out.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInWithShownId(jaehyun));
    ASSERT_NO_FATAL_FAILURE(People::choosePinLock(jaehyun, "135790"));
    EXPECT_TRUE(dotTurns(jiwoo, Dot::green, "4-colleague-back")) << jiwoo.describe();
    jaehyun.close();
    EXPECT_TRUE(dotTurns(jiwoo, Dot::grey, "5-colleague-quit")) << jiwoo.describe();
}

// The organisation chart from the favourites' top bar, down to the person's own team.
void openTeamInChart(KavroProgram& p) {
    auto state = p.state();
    ASSERT_TRUE(state);
    // The chart's button is the top bar's second from the right.
    ASSERT_TRUE(p.tap(state->width - 64, 70));
    ASSERT_TRUE(p.tapText("개발본부")) << p.describe();
    ASSERT_TRUE(p.tapText("플랫폼팀")) << p.describe();
}

TEST_F(Journey, AfterTheServerRestartsTwoColleaguesAreGreenToEachOtherAgain) {
    // A server of its own: this journey stops it. Its world stays in its state folder.
    DevServerProcess server;
    ASSERT_TRUE(server.start({.name = "presence-restart-server"})) << server.error();
    auto& jiwoo = person({.name = "jiwoo"}, server);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "246810"));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapShownText(jiwoo, "플랫폼 동료"));
    auto& jaehyun = person({.name = "jaehyun"}, server);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jaehyun, "jaehyun.shin", "135790"));
    ASSERT_NO_FATAL_FAILURE(openTeamInChart(jaehyun));
    EXPECT_TRUE(dotTurns(jiwoo, Dot::green, "1-jiwoo-sees-jaehyun")) << jiwoo.describe();
    EXPECT_TRUE(dotTurns(jaehyun, Dot::green, "2-jaehyun-sees-jiwoo", teamRow)) << jaehyun.describe();

    server.halt();
    ASSERT_TRUE(jiwoo.waitForText(reconnectingNotice, false)) << jiwoo.describe();
    ASSERT_TRUE(jaehyun.waitForText(reconnectingNotice, false)) << jaehyun.describe();
    jiwoo.picture("3-jiwoo-reconnecting");
    jaehyun.picture("4-jaehyun-reconnecting");
    ASSERT_TRUE(server.resume()) << server.error();
    ASSERT_TRUE(jiwoo.waitForNoText(reconnectingNotice)) << jiwoo.describe();
    ASSERT_TRUE(jaehyun.waitForNoText(reconnectingNotice)) << jaehyun.describe();
    EXPECT_TRUE(dotTurns(jiwoo, Dot::green, "5-jiwoo-sees-jaehyun-again")) << jiwoo.describe();
    EXPECT_TRUE(dotTurns(jaehyun, Dot::green, "6-jaehyun-sees-jiwoo-again", teamRow)) << jaehyun.describe();
}

}  // namespace
}  // namespace journey
