// Notes written from where a colleague is found: a favourites row's menu, the colleague's profile
// and a department ticked on the organisation chart. The colleague finds all three in the notes tab.

#include <cmath>

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

std::function<bool(const std::string&)> startsWith(const std::string& start) {
    return [start](const std::string& text) { return text.rfind(start, 0) == 0; };
}

// A list row's text: rows lay their tap area over their labels, so covered texts count.
std::optional<KavroProgram::Shown> rowText(KavroProgram& p,
                                           const std::function<bool(const std::string&)>& match) {
    return p.waitForText(match, false);
}

// Taps a list row by its text.
void tapRow(KavroProgram& p, const std::string& text) {
    const auto row = rowText(p, [&](const std::string& shown) { return shown == text; });
    ASSERT_TRUE(row) << p.describe();
    ASSERT_TRUE(p.tap(row->midX(), row->midY()));
}

// Holds the pointer on the row until its menu shows `menuText`, then lets go. A press that lands
// while the loading overlay is still up shows nothing: the person presses again.
void longPress(KavroProgram& p, const KavroProgram::Shown& row, const std::string& menuText) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(p.press(row.midX(), row.midY()));
        const auto menu = p.waitForText(menuText, false, 10);
        ASSERT_TRUE(p.release(row.midX(), row.midY()));
        if (menu)
            return;
    }
    FAIL() << "no menu with " << menuText << "\n" << p.describe();
}

// Waits until `text` can be tapped (no loading overlay over it), then taps the point and waits
// for `shown`.
void tapWhenFree(KavroProgram& p, const std::string& text, double x, double y, const std::string& shown) {
    ASSERT_TRUE(p.waitForText(text)) << p.describe();
    ASSERT_TRUE(p.tap(x, y));
    ASSERT_TRUE(p.waitForText(shown, false)) << p.describe();
}

// Writes in the composer's sheet and sends; the sheet goes once the server took the note.
void writeAndSend(KavroProgram& p, const std::string& text) {
    ASSERT_TRUE(p.waitForText("쪽지 쓰기")) << p.describe();
    const auto photo = p.waitForText("사진");
    ASSERT_TRUE(photo) << p.describe();
    ASSERT_TRUE(p.tap(People::phoneWidth / 2, photo->y + photo->height + 60));
    ASSERT_TRUE(p.waitUntil([&] { return p.state()->textInput; })) << p.describe();
    ASSERT_TRUE(p.type(text));
    ASSERT_TRUE(p.waitForText(text, false)) << p.describe();
    ASSERT_TRUE(p.tapText("보내기")) << p.describe();
    ASSERT_TRUE(p.waitForNoText("쪽지 쓰기")) << p.describe();
}

TEST_F(Journey, NotesFromFavouritesAProfileAndATickedDepartment) {
    KavroProgram::Options options;
    options.name = "jiwoo";
    auto& jiwoo = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "314159"));
    const std::string stamp = std::to_string(::getpid());
    const std::string fromFavourites = "From favourites " + stamp;
    const std::string fromProfile = "From the profile " + stamp;
    const std::string toDepartment = "To the platform team " + stamp;

    // Favourites: into the group, a long press on the colleague, "send a note".
    ASSERT_TRUE(jiwoo.waitForText("트렐모")) << jiwoo.describe();  // the links: nothing covers the tab
    ASSERT_NO_FATAL_FAILURE(tapRow(jiwoo, "플랫폼 동료"));
    auto row = rowText(jiwoo, startsWith("신재현"));
    ASSERT_TRUE(row) << jiwoo.describe();
    ASSERT_NO_FATAL_FAILURE(longPress(jiwoo, *row, "쪽지 보내기"));
    ASSERT_NO_FATAL_FAILURE(tapRow(jiwoo, "쪽지 보내기"));
    ASSERT_TRUE(jiwoo.waitForText("쪽지 쓰기")) << jiwoo.describe();
    jiwoo.picture("1-favourites-note");
    ASSERT_NO_FATAL_FAILURE(writeAndSend(jiwoo, fromFavourites));

    // The colleague's profile: its New message row opens the sheet addressed to them.
    row = rowText(jiwoo, startsWith("신재현"));
    ASSERT_TRUE(row) << jiwoo.describe();
    ASSERT_NO_FATAL_FAILURE(tapWhenFree(jiwoo, "플랫폼 동료", row->midX(), row->midY(), "New message"));
    const auto newMessage = rowText(jiwoo, [](const std::string& text) { return text == "New message"; });
    ASSERT_TRUE(newMessage) << jiwoo.describe();
    ASSERT_NO_FATAL_FAILURE(
        tapWhenFree(jiwoo, "New message", People::phoneWidth - 30, newMessage->midY(), "쪽지 쓰기"));
    // The composer names the colleague beside its "to" title.
    const auto to = jiwoo.waitForText("받는 사람", false);
    ASSERT_TRUE(to) << jiwoo.describe();
    EXPECT_TRUE(jiwoo.waitForText([&](const std::string& text) { return text == "신재현"; }, false))
        << jiwoo.describe();
    bool named = false;
    for (const auto& shown : jiwoo.texts())
        named |= shown.text == "신재현" && std::abs(shown.midY() - to->midY()) < 5;
    EXPECT_TRUE(named) << jiwoo.describe();
    jiwoo.picture("2-profile-note");
    ASSERT_NO_FATAL_FAILURE(writeAndSend(jiwoo, fromProfile));
    // The profile's back button, once the overlay is gone.
    ASSERT_NO_FATAL_FAILURE(tapWhenFree(jiwoo, "New message", 25, 72, People::mainScreenTitle));
    ASSERT_TRUE(jiwoo.waitForText(People::mainScreenTitle)) << jiwoo.describe();

    // The organisation chart from the title bar: a department ticked, then "write a note".
    // Department rows take taps once nothing covers them.
    ASSERT_TRUE(jiwoo.tap(326, 72));
    const auto division = jiwoo.waitForText("개발본부");
    ASSERT_TRUE(division) << jiwoo.describe();
    jiwoo.picture("3-chart");
    ASSERT_TRUE(jiwoo.tap(division->midX(), division->midY()));
    ASSERT_TRUE(jiwoo.waitForText("품질팀")) << jiwoo.describe();
    const auto team = jiwoo.waitForText("플랫폼팀");
    ASSERT_TRUE(team) << jiwoo.describe();
    ASSERT_NO_FATAL_FAILURE(longPress(jiwoo, *team, "대상 선택"));
    ASSERT_NO_FATAL_FAILURE(tapRow(jiwoo, "대상 선택"));
    const auto write = jiwoo.waitForText("쪽지쓰기", false);
    ASSERT_TRUE(write) << jiwoo.describe();
    ASSERT_NO_FATAL_FAILURE(tapWhenFree(jiwoo, "쪽지쓰기", write->midX(), write->midY(), "쪽지 쓰기"));
    jiwoo.picture("4-department-note");
    ASSERT_NO_FATAL_FAILURE(writeAndSend(jiwoo, toDepartment));

    // The colleague's notes tab lists all three.
    options.name = "jaehyun";
    auto& jaehyun = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jaehyun, "jaehyun.shin", "271828"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(jaehyun, 2));
    for (const auto& text : {fromFavourites, fromProfile, toDepartment})
        ASSERT_TRUE(jaehyun.waitForText(text, false)) << text << "\n" << jaehyun.describe();
    jaehyun.picture("5-received");
}

}  // namespace
}  // namespace journey
