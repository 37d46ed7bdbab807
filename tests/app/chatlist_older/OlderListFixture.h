/*
 * Builds the shared setup for the older chat-list tests: a development server seeded with 30 rooms
 * and 40 stored logs, an app on a virtual clock fixed at kNow, a signed-in user, and helpers that
 * read and tap the hub's room page. olderSeed puts the seed together from chartSeed, dayText,
 * logDays, roomNames and the id helpers. startWith starts the server before the app and fixes the
 * clock before signing in. showRoomPage must run before the row helpers, since they all read page;
 * bodies and sentKeys read channel's record of sent requests.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chatlist/older/ChatRoomListLayout.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "organisation/CommunicationViewController.h"
#include "organisation/HubRoomPage.h"
#include "tests/app/organisation/OrgFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace olderlisttest {

using nlohmann::json;

// The fixed day of every case: 2023-11-15 12:00 in Seoul (03:00 UTC), so both zones agree on it.
inline constexpr double kNow = 1'700'017'200.0;

// "yyyy-MM-dd HH:mm:ss" of the fixed day less `daysAgo`, at the given hour.
inline std::string dayText(int daysAgo, int hour = 10, int minute = 0) {
    using namespace std::chrono;
    // Counts back whole days with chrono calendar types, so month and year boundaries roll over
    // correctly; for example, daysAgo 1 with the defaults gives the day before at 10:00:00.
    const year_month_day day{sys_days{2023y / November / 15} - days{daysAgo}};
    char text[32];
    // Seconds are always written as 00, and hour and minute go in as given; every caller here
    // passes values in range, such as 30 - i for rooms 1 to 30, or a value modulo 60.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:00", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()), hour, minute);
    return text;
}

// How many days before the fixed day each of the 40 stored logs was made: 2 today, 3 more within a
// week, 3 within a month, 4 within three months, 4 within six, 6 within a year, 8 within two years,
// 8 within three, and 2 older than three years.
inline const std::vector<int>& logDays() {
    // There are 40 entries, one for each stored log in the order the logs are made. The log loop
    // reads days[logIndex] and advances logIndex once per log, so L02's two logs use two entries
    // and 39 log rooms end up with 40 logs.
    static const std::vector<int> days = {0,   0,   2,   4,   5,   12,   20,   26,   35,   50,
                                          70,  85,  100, 120, 150, 175,  190,  220,  250,  290,
                                          320, 355, 380, 420, 470, 520,  580,  630,  680,  720,
                                          745, 800, 850, 900, 960, 1010, 1050, 1085, 1110, 1200};
    return days;
}

// The names of jiwoo.han's 30 rooms, newest message first.
inline std::vector<std::string> roomNames() {
    std::vector<std::string> names = {"개발팀 회의", "Design Review", "개발 일정", "점심 모임",
                                      "디자인 리뷰"};
    // Starts at 6, just past the five fixed names, so names[i - 1] belongs to room i: "프로젝트 06" up
    // to "프로젝트 30", zero-padded below 10.
    for (int i = static_cast<int>(names.size()) + 1; i <= 30; ++i)
        names.push_back("프로젝트 " + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return names;
}

// Pads to two digits, giving A01 to A30 for live rooms; logRoomId builds L01 to L39 the same way
// for log rooms.
inline std::string roomId(int i) {
    return "A" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}
inline std::string logRoomId(int i) {
    return "L" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

// The shared company with jiwoo.han's 30 rooms (each with one message, a day apart, the first two
// with only one other member) and 40 stored logs over three years: L01 holds 200 messages with a
// picture every tenth, L02 was left twice (messages 1-3 and 5-8), the others were left once.
inline json olderSeed() {
    auto seed = orgtest::chartSeed();
    json rooms = json::array();
    const auto names = roomNames();
    const std::vector<std::string> others = {"minsu.kim", "soyeon.kwon", "yuna.jung", "jiho.park"};
    // Each room's single message is i - 1 days old, at 9:(30 - i), so A01 is the newest and the
    // rooms sort in roomNames order. The user's read is 0 while the others' is 1.
    for (int i = 1; i <= 30; ++i) {
        // For example, i = 1 picks others[1] and, being at most 2, gets no third member; i = 3
        // picks others[3] and adds others[0].
        json members = {{{"userId", "jiwoo.han"}, {"read", 0}}, {{"userId", others[i % 4]}, {"read", 1}}};
        if (i > 2)
            members.push_back({{"userId", others[(i + 1) % 4]}, {"read", 1}});
        rooms.push_back({{"roomId", roomId(i)},
                         {"name", names[static_cast<std::size_t>(i - 1)]},
                         {"created", dayText(60)},
                         {"members", members},
                         {"messages",
                          {{{"chatterId", others[i % 4]},
                            {"time", dayText(i - 1, 9, 30 - i)},
                            {"content", "/smile/ 안녕하세요 " + std::to_string(i)}}}}});
    }
    json logs = json::array();
    const auto& days = logDays();
    int logIndex = 0;
    // Each message is dated one day before its log's day, at days[logIndex] + 1, so it comes
    // before the log was made. For L02, both logs share the messages dated from the first log's
    // day.
    for (int i = 1; i <= 39; ++i) {
        json messages = json::array();
        const int count = i == 1 ? 200 : 8;
        for (int s = 1; s <= count; ++s) {
            json message = {{"chatterId", s % 2 ? "minsu.kim" : "jiwoo.han"},
                            {"time", dayText(days[static_cast<std::size_t>(logIndex)] + 1, 8, s % 60)},
                            {"content", "기록 " + std::to_string(s)}};
            // Every tenth message in L01 becomes type 5, with empty content and an image
            // description; that is 20 of its 200.
            if (i == 1 && s % 10 == 0) {
                message["type"] = 5;
                message["content"] = "";
                message["image"] = {{"fileName", "photo" + std::to_string(s) + ".jpg"},
                                    {"fileSize", 1000},
                                    {"fileId", "F" + std::to_string(s)},
                                    {"uniqueFileName", "u" + std::to_string(s)},
                                    {"thumbnaill", ""}};
            }
            messages.push_back(message);
        }
        const std::string name = i == 1 ? "사진기록방" : "지난방" + std::to_string(i);
        rooms.push_back({{"roomId", logRoomId(i)},
                         {"name", name},
                         {"created", dayText(1300)},
                         {"members",
                          {{{"userId", "jiwoo.han"}, {"exited", true}, {"exitedSequence", count}},
                           {{"userId", "minsu.kim"}},
                           {{"userId", "soyeon.kwon"}}}},
                         {"messages", messages}});
        // Captures logs, name, days and logIndex by reference, so each call takes the day at the
        // current logIndex and then moves it on; entered and exited give the sequence range the
        // log covers.
        auto log = [&](int entered, int exited) {
            logs.push_back({{"owner", "jiwoo.han"},
                            {"roomId", logRoomId(i)},
                            {"name", name},
                            {"created", dayText(days[static_cast<std::size_t>(logIndex)], 18, logIndex % 60)},
                            {"entered", entered},
                            {"exited", exited},
                            {"members", {"jiwoo.han", "minsu.kim", "soyeon.kwon"}}});
            ++logIndex;
        };
        // The one room with two logs is why 39 log rooms produce 40 logs.
        if (i == 2) {
            log(1, 3);
            log(5, 8);
        } else {
            log(1, count);
        }
    }
    seed["chatRooms"] = rooms;
    seed["chatLogs"] = logs;
    return seed;
}

// jiwoo.han signed in on the fixed day; the hub shows the chat list's own room page.
class OlderListTest : public orgtest::OrgTest {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

    // The phone idiom is the default; startWith lets a derived test start on another idiom.
    void SetUp() override { startWith(ui::UserInterfaceIdiom::phone); }
    void startWith(ui::UserInterfaceIdiom idiom) {
        // The server starts first, with the seed passed as JSON text; if it fails to start, the
        // test stops with the server's error.
        ASSERT_TRUE(server().start({.name = "older-list", .seed = olderSeed().dump()})) << server().error();
        start(idiom);
        // The clock is fixed before signIn, so everything from sign-in onward runs at kNow and
        // only moves when the harness advances it.
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(kNow));
        signIn();
        CommonFunc::setData("Y", AppFunc::pinActiveKey);
        HubRoomPage::maker() = nullptr;
    }
    // The hub is released first and the server stopped last, after the base class has torn the app
    // down.
    void TearDown() override {
        hub.reset();
        OrgTest::TearDown();
        server().stop();
    }

    // The hub at the root, on the chat-room page with its first page of rooms in.
    void showRoomPage() {
        hub = std::make_shared<CommunicationViewController>();
        navigation = std::make_shared<ui::NavigationController>(hub);
        navigation->setNavigationBarHidden(true);
        app->harness.show(navigation);
        app->harness.settle();
        // The cast is static, so it relies on the layout's view being a ChatRoomListLayout.
        page = std::static_pointer_cast<ChatRoomListLayout>(hub->chatRoomListLayout->view());
        ASSERT_TRUE(pumpUntil([&] { return page->roomList && !page->roomList->empty(); })) << sentKeys();
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(app->harness.tap(hub->tabBar->button2));
        app->harness.advance(0.5);
        ASSERT_TRUE(waitForAnswer());
    }
    // Joins each sent request's key and raw data, separated by spaces, for failure messages.
    std::string sentKeys() const {
        std::string keys;
        for (const auto& s : channel->sent)
            keys += s.key + (s.data ? *s.data : "") + " ";
        return keys;
    }
    // Returns the bodies of every sent request with this key, oldest first, so back() is the
    // latest.
    std::vector<entity::Json> bodies(const std::string& key) const {
        std::vector<entity::Json> found;
        for (const auto& s : channel->sent)
            if (s.key == key)
                found.push_back(s.body());
        return found;
    }
    // Follows page's shown list, with an absent room name becoming an empty string; if there is no
    // list, the result is empty.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        if (const auto& rows = page->shownList())
            for (const auto& room : *rows)
                names.push_back(room->roomName().value_or(""));
        return names;
    }
    // Returns -1 when the name is not shown; row and tapRoom check for it before using the index.
    long rowOf(const std::string& name) const {
        const auto names = shownNames();
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<long>(at - names.begin());
    }
    // The table only holds cells for visible rows, so it scrolls the row into view without
    // animation, laying out before and after. The result is null if the cell is not a
    // ChatRoomView.
    std::shared_ptr<ChatRoomListLayout::ChatRoomView> cellAt(long row) {
        page->overScrollTableView->layoutIfNeeded();
        page->overScrollTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0),
                                                          ui::TableViewScrollPosition::none, false);
        page->overScrollTableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<ChatRoomListLayout::ChatRoomView>(
            page->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    // Taps a room's row as a person would, x and y from the row's top left corner.
    void tapRoom(const std::string& name, double x, double y = 30) {
        const long row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        auto cell = cellAt(row);
        ASSERT_TRUE(cell) << name;
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({x, y}, nullptr)));
        app->harness.advance(0.5);
    }
    // Taps 20 points in from the row's left edge, at the default height of 30.
    void checkRoom(const std::string& name) { tapRoom(name, 20); }
    // Names the one title bar that is not hidden; any other count gives "several or none".
    std::string visibleBar() const {
        std::vector<std::string> shown;
        const std::pair<std::string, std::shared_ptr<ui::View>> bars[] = {
            {"main", hub->titleBar},
            {"search", hub->searchTitleBar},
            {"buddy", hub->chatBuddyTitleBar},
            {"room", hub->chatRoomTitleBar},
            {"organisation", hub->organogramTitleBar}};
        for (const auto& [name, bar] : bars)
            if (!bar->isHidden())
                shown.push_back(name);
        return shown.size() == 1 ? shown.front() : "several or none";
    }
    // True when the harness finds a view showing exactly this text.
    bool showsText(const std::string& text) { return static_cast<bool>(app->harness.findByText(text)); }

    std::shared_ptr<CommunicationViewController> hub;
    std::shared_ptr<ChatRoomListLayout> page;
};

}  // namespace olderlisttest
