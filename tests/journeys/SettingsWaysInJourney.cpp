// The settings tab leads to the notification settings, the IP phone, the call history and the
// bookmarks; each opens with what the server keeps for the person and goes back with its button.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

// Waits for a text with `part` in it; list rows may sit under their row's tap area, so covered
// ones count.
bool contains(KavroProgram& p, const std::string& part) {
    return p.waitForText([&](const std::string& text) { return text.find(part) != std::string::npos; }, false)
        .has_value();
}

TEST_F(Journey, EachNewSettingsRowOpensItsScreen) {
    KavroProgram::Options options;
    options.name = "ara";
    auto& ara = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(ara, "ara.nam", "192837"));
    ASSERT_TRUE(ara.tap(People::phoneWidth * 4.5 / 5, People::phoneHeight - 35));
    ASSERT_TRUE(ara.waitForText("Notifications")) << ara.describe();
    ara.picture("0-settings");

    struct Way {
        const char* row;    // the row's title
        const char* shows;  // a text the opened screen shows from the server or its rows
        const char* picture;
    };
    for (const Way& way :
         {Way{"Notifications", "Chat alerts", "1-notifications"},
          Way{"IP phone", "Missed call alerts", "2-ip-phone"},
          Way{"Call history", "박지호", "3-call-history"}, Way{"Bookmarks", "업무", "4-bookmarks"}}) {
        SCOPED_TRACE(way.row);
        // Rows under the fold come up with the wheel.
        for (int turn = 0; turn < 5 && !ara.waitForText(way.row, true, 1); ++turn)
            ASSERT_TRUE(ara.wheel(People::phoneWidth / 2, People::phoneHeight / 2, 0, -3));
        const auto row = ara.waitForText(way.row);
        ASSERT_TRUE(row) << ara.describe();
        ASSERT_TRUE(ara.tap(row->midX(), row->midY()));
        ASSERT_TRUE(contains(ara, way.shows)) << ara.describe();
        ara.picture(way.picture);
        // The back button at the left of the screen's title bar.
        const auto title = ara.waitForText(way.row);
        ASSERT_TRUE(title) << ara.describe();
        ASSERT_TRUE(ara.tap(25, title->midY()));
        ASSERT_TRUE(ara.waitUntil([&] {
            return !ara.waitForText(
                [&](const std::string& text) { return text.find(way.shows) != std::string::npos; }, false, 0);
        })) << ara.describe();
        ASSERT_TRUE(ara.waitForText(way.row)) << ara.describe();
    }
}

}  // namespace
}  // namespace journey
