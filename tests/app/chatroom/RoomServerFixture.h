#pragma once

// The room against the development server, run beside the tests as its own program with a seed of
// its own: the company's seed plus a room of 700 messages where a keyword stands at known places.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "chatroom/ChatVC.h"
#include "core/ChatData.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "entity/Json.h"
#include "entity/models/ChatMessageModels.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace roomservertest {

namespace fs = std::filesystem;
using entity::Json;

// The server begins each day of a room's history with a date line: a room's n-th seeded message has
// sequence n + 1 (past the search room's first day, n + 2).
inline constexpr const char* searchRoom = "R000099";
inline constexpr const char* keywordText = "분기실적";
// Messages up to this one are dated more than a year before the tests' clock.
inline constexpr int lastOldMessage = 200;
inline constexpr int searchRoomSize = 700;
inline bool isKeywordMessage(int seq) {
    return seq == 20 || seq == 300 || seq == 650;
}
// Rooms of 300 messages the user has read up to 100 of, for paging; one each for the cases that
// change what the server keeps.
inline constexpr const char* pagingRoom = "R000098";
inline constexpr const char* pushRoom = "R000097";
inline constexpr int pagingRoomSize = 300;
inline constexpr int pagingRoomRead = 100;
// Rooms of 80 messages everyone read, where seojun.oh and soyeon.kwon speak while the user is in them.
inline constexpr const char* liveRoom = "R000096";
inline constexpr const char* gapRoom = "R000094";
inline constexpr int liveRoomSize = 80;
// A room the user left after 30 of its 40 messages, kept as a log under its history id.
inline constexpr const char* leftRoom = "R000095";
inline constexpr int leftRoomSize = 40;
inline constexpr int leftAt = 30;
inline constexpr int leftRoomHistory = 41;
// A room with a message of every kind, read to its end.
inline constexpr const char* kindsRoom = "R000093";

class RoomServerTest : public locktest::LockTest {
  protected:
    static void SetUpTestSuite() {
        // The company's seed with the search room added, kept beside the server's state.
        Json seed = Json::parse(std::ifstream(locktest::repositoryResources().parent_path() / "tools" /
                                              "devserver" / "seed" / "company.json"));
        Json messages = Json::array();
        for (int s = 1; s <= searchRoomSize; ++s) {
            const bool old = s <= lastOldMessage;
            char time[32];
            std::snprintf(time, sizeof time, "%s %02d:%02d:00", old ? "2024-06-03" : "2026-11-02", 8 + s / 60,
                          s % 60);
            messages.push_back({{"chatterId", s % 2 ? "minsu.kim" : "jiwoo.han"},
                                {"time", time},
                                {"content", isKeywordMessage(s) ? "3" + std::string(keywordText) + " 보고 " +
                                                                      std::to_string(s)
                                                                : "메시지 " + std::to_string(s)}});
        }
        seed["chatRooms"].push_back({{"roomId", searchRoom},
                                     {"name", "실적 공유"},
                                     {"created", "2024-06-01 09:00:00"},
                                     {"members",
                                      {{{"userId", "minsu.kim"}, {"read", searchRoomSize}},
                                       {{"userId", "jiwoo.han"}, {"read", searchRoomSize}}}},
                                     {"messages", messages}});
        for (const char* room : {pagingRoom, pushRoom}) {
            Json rows = Json::array();
            for (int s = 1; s <= pagingRoomSize; ++s) {
                char time[32];
                std::snprintf(time, sizeof time, "2026-11-03 %02d:%02d:00", 8 + s / 60, s % 60);
                rows.push_back({{"chatterId", s % 3 ? "minsu.kim" : "jiwoo.han"},
                                {"time", time},
                                {"content", "읽을 메시지 " + std::to_string(s)}});
            }
            seed["chatRooms"].push_back({{"roomId", room},
                                         {"name", "페이지"},
                                         {"created", "2026-11-01 09:00:00"},
                                         {"members",
                                          {{{"userId", "minsu.kim"}, {"read", pagingRoomSize}},
                                           {{"userId", "jiwoo.han"}, {"read", pagingRoomRead}},
                                           {{"userId", "soyeon.kwon"}, {"read", 250}}}},
                                         {"messages", rows}});
        }
        auto chatter = [](int s) { return s % 2 ? "minsu.kim" : "jiwoo.han"; };
        auto rows = [&](int count, const std::string& text) {
            Json out = Json::array();
            for (int s = 1; s <= count; ++s) {
                char time[32];
                std::snprintf(time, sizeof time, "2026-11-04 %02d:%02d:00", 8 + s / 60, s % 60);
                out.push_back(
                    {{"chatterId", chatter(s)}, {"time", time}, {"content", text + std::to_string(s)}});
            }
            return out;
        };
        for (const char* room : {liveRoom, gapRoom})
            seed["chatRooms"].push_back({{"roomId", room},
                                         {"name", "지금 대화"},
                                         {"created", "2026-11-01 09:00:00"},
                                         {"members",
                                          {{{"userId", "seojun.oh"}, {"read", liveRoomSize}},
                                           {{"userId", "jiwoo.han"}, {"read", liveRoomSize}},
                                           {{"userId", "soyeon.kwon"}, {"read", liveRoomSize}}}},
                                         {"messages", rows(liveRoomSize, "지금 ")}});
        seed["chatRooms"].push_back(
            {{"roomId", leftRoom},
             {"name", "떠난 방"},
             {"created", "2026-11-01 09:00:00"},
             {"members",
              {{{"userId", "minsu.kim"}, {"read", leftRoomSize}},
               {{"userId", "jiwoo.han"}, {"read", leftAt}, {"exited", true}, {"exitedSequence", leftAt}}}},
             {"messages", rows(leftRoomSize, "떠나기 전후 ")}});
        seed["chatLogs"].push_back({{"owner", "jiwoo.han"},
                                    {"roomId", leftRoom},
                                    {"historyId", leftRoomHistory},
                                    {"name", "떠난 방"},
                                    {"created", "2026-11-04 09:00:00"},
                                    {"exited", leftAt},
                                    {"members", {"minsu.kim", "jiwoo.han"}}});
        Json kinds = Json::array();
        const Json kindRows[] = {
            {{"type", 4}, {"chatterId", "minsu.kim"}, {"content", "2026년 11월 5일 목요일"}},
            {{"type", 2}, {"chatterId", "minsu.kim"}, {"content", "김민수님이 들어왔습니다."}},
            {{"type", 1}, {"chatterId", "minsu.kim"}, {"content", "자료 보냅니다"}},
            {{"type", 1}, {"chatterId", "jiwoo.han"}, {"content", "네 고맙습니다"}},
            {{"type", 3},
             {"chatterId", "minsu.kim"},
             {"content",
              {{"fileName", "분기 보고서.pdf"},
               {"fileSize", 20480},
               {"fileId", "F93"},
               {"uniqueFileName", "u93-report.pdf"}}}},
            {{"type", 6}, {"chatterId", "jiwoo.han"}, {"content", "좋아요"}},
            {{"type", 7},
             {"chatterId", "minsu.kim"},
             {"content", {{"name", "감사 인사"}, {"imageType", "gif"}, {"thumbnaill", ""}}}},
            {{"type", 8}, {"chatterId", "minsu.kim"}, {"content", "시스템 8"}},
            {{"type", 9}, {"chatterId", "minsu.kim"}, {"content", "시스템 9"}},
            {{"type", 1}, {"chatterId", "minsu.kim"}, {"content", "끝"}},
        };
        int minute = 0;
        for (Json row : kindRows) {
            char time[32];
            std::snprintf(time, sizeof time, "2026-11-05 09:%02d:00", minute++);
            row["time"] = time;
            kinds.push_back(row);
        }
        seed["chatRooms"].push_back({{"roomId", kindsRoom},
                                     {"name", "여러 종류"},
                                     {"created", "2026-11-05 09:00:00"},
                                     {"members",
                                      {{{"userId", "minsu.kim"}, {"read", kinds.size()}},
                                       {{"userId", "jiwoo.han"}, {"read", kinds.size()}}}},
                                     {"messages", kinds}});
        startServer({.name = "room-test", .seed = seed.dump()});
    }
    // The server's copy of a chat file.
    static fs::path serverChatFile(const std::string& uniqueFileName) {
        return server().state() / "files" / "5" / uniqueFileName;
    }
    static void TearDownTestSuite() { locktest::LockTest::TearDownTestSuite(); }

    void SetUp() override {
        LockTest::SetUp();
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'796'083'200.0));
        delegate->dataManager = std::make_shared<DataManager>();
        signIn();
    }
    void TearDown() override {
        vc.reset();
        nav.reset();
        ChatData::shared().clear();
        LockTest::TearDown();
        ui::RunLoop::main().useRealClock();
    }

    // Opens a room and waits for its first page.
    void openRoom(const std::string& room) {
        vc = std::make_shared<ChatVC>();
        vc->roomId = room;
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        app->harness.show(nav);
        app->harness.push(*nav, vc, false);
        ASSERT_TRUE(pumpUntil([&] { return !vc->chatList.empty() && !vc->isLoading; }));
        waitForOverlayGone();
    }
    int lastSequence() const { return vc->chatList.empty() ? 0 : vc->chatList.back()->chatSequence(); }
    // Waits until the room shows a message after `after`.
    bool waitForPush(int after) {
        return pumpUntil([&] { return lastSequence() > after; });
    }
    // Whether each listed message follows the one before it: no gap, none twice.
    bool consecutive() const {
        for (std::size_t i = 1; i < vc->chatList.size(); ++i)
            if (vc->chatList[i]->chatSequence() != vc->chatList[i - 1]->chatSequence() + 1)
                return false;
        return true;
    }
    // How many listed rows are not date lines.
    long messageRows() const {
        return std::count_if(vc->chatList.begin(), vc->chatList.end(),
                             [](const auto& chat) { return chat->chatType() != 4; });
    }

    std::shared_ptr<ChatVC> vc;
    std::shared_ptr<ui::NavigationController> nav;
};

}  // namespace roomservertest
