// Two colleagues: jiwoo keeps jaehyun among her favourites; his dot there turns green when he signs
// in, grey when he signs out, green when he signs in again and grey when his program quits.

#include <cstdlib>
#include <string>

#include "platform/render/Image.h"
#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

constexpr const char* colleague = "신재현";

enum class Dot { green, grey, other };

// The colour of the presence dot on the colleague's favourites row, read from a picture of the
// window: the dot sits left below the row's name (row name at 76, 13; dot at 48, 44, 16 wide).
Dot dotOf(KavroProgram& p, const std::string& pictureName) {
    auto row = p.waitForText([](const std::string& t) { return t.starts_with(colleague); }, false, 5);
    auto file = p.picture(pictureName);
    auto state = p.state();
    if (!row || !file || !state || state->width <= 0)
        return Dot::other;
    auto picture = ui::Image::fromFile(*file);
    if (!picture)
        return Dot::other;
    const double scale = picture->pixelWidth() / state->width;
    const double x = row->x - 76 + 48 + 8, y = row->y - 13 + 44 + 8;
    const auto px = picture->pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    const int r = px.r, g = px.g, b = px.b;
    if (g > r + 40 && g > b + 20)
        return Dot::green;
    if (std::abs(r - g) < 24 && std::abs(g - b) < 24 && r > 60 && r < 230)
        return Dot::grey;
    return Dot::other;
}

// Waits for jiwoo's picture of the row to show the dot in that colour.
bool dotTurns(KavroProgram& watcher, Dot wanted, const std::string& pictureName) {
    return watcher.waitUntil([&] { return dotOf(watcher, pictureName) == wanted; });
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

}  // namespace
}  // namespace journey
