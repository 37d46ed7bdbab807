// The hub's chat-room page with 5,000 and with 50,000 rooms: one new-message push (DataManager
// merges and re-sorts, the page reloads) and one search by name. The chat-log viewer with 70 and
// with 100,000 messages loaded: one older page of 20 taken in at the top. Each figure is the ratio
// of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatlist/older/ChatLogViewController.h"
#include "chatlist/older/ChatRoomListLayout.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "ui/base/BaseViewController.h"

namespace {

using entity::Json;

// The page in a plain screen, bound to DataManager's list of `count` rooms.
struct RoomPage {
    // Shows a host screen and makes the page fill its screen layout. It then fills DataManager's
    // chatRoomList with `count` rooms, where every tenth is named "프로젝트 i" and the rest "방 i".
    // Room i's last chat time is timeText(count - i). Last, it registers the page as the manager's
    // delegate, hands it the list once and settles, so each benchmark starts from a page already
    // showing every room.
    explicit RoomPage(long count) {
        auto host = std::make_shared<BaseViewController>();
        stage.show(host);
        page = std::make_shared<ChatRoomListLayout>(ui::Rect{});
        host->screenLayout->addMatchParentParams()->baseView = page;
        host->screenLayout->addSubview(page);
        page->parentVC = host;
        auto manager = stage.app->delegate->dataManager;
        for (long i = 0; i < count; ++i) {
            auto room = std::make_shared<RP_ChatRoomListItem_R>();
            room->setRoomId("R" + std::to_string(i));
            room->setRoomName((i % 10 == 0 ? "프로젝트 " : "방 ") + std::to_string(i));
            room->setLastChatTime(screenbench::timeText(count - i));
            room->setLastChatContent(std::string("안녕하세요"));
            room->setChatterCount(3);
            manager->chatRoomList->push_back(room);
        }
        manager->chatRoomListDelegate = std::static_pointer_cast<ChatRoomListResponseDelegate>(page);
        page->onChatRoomListLoaded(manager->chatRoomList, false);
        stage.harness().settle();
    }
    screenbench::Stage stage;
    std::shared_ptr<ChatRoomListLayout> page;
};

// Only the manager's handling of the push and the settle are timed; building the push JSON is
// paused out.
void RoomPagePush(benchmark::State& state) {
    const long count = state.range(0);
    RoomPage room(count);
    auto manager = room.stage.app->delegate->dataManager;
    // A counter shared by chatId, chatSequence and chatTime, so every iteration's push is a
    // message not seen before. Example with count 5000: the first push goes to room R2500 with
    // chatId p5000, chatSequence 5000 and time timeText(5001). The braced list evaluates its
    // elements left to right, so the increment happens after chatSequence is read.
    long minute = count;
    for (auto _ : state) {
        state.PauseTiming();
        // A room half way down gets the newest message.
        const std::string push = Json{{"roomId", "R" + std::to_string(count / 2)},
                                      {"chatId", "p" + std::to_string(minute)},
                                      {"chatSequence", minute},
                                      {"chatterId", "minsu.kim"},
                                      {"chatType", 1},
                                      {"chatContent", "새 소식"},
                                      {"chatTime", screenbench::timeText(++minute)}}
                                     .dump();
        state.ResumeTiming();
        manager->responseTcpData(0, 0, std::string("svok"), push, false, std::nullopt,
                                 RequestKey("notiChat"));
        room.stage.harness().settle();
    }
    // Reports the page's room count after the last push.
    state.counters["rooms"] = static_cast<double>(room.page->roomList->size());
    state.SetComplexityN(count);
}

void RoomPageSearch(benchmark::State& state) {
    const long count = state.range(0);
    RoomPage room(count);
    // Search mode is switched on once, outside the loop; each iteration only runs the query and
    // settles.
    room.page->setSearchMode(true);
    for (auto _ : state) {
        room.page->search("프로젝트 12");
        room.stage.harness().settle();
    }
    // Reports the size of searchList left by the last search.
    state.counters["found"] = static_cast<double>(room.page->searchList->size());
    state.SetComplexityN(count);
}

Json message(long seq) {
    return {{"roomId", "L1"},
            {"chatId", "c" + std::to_string(seq)},
            {"chatSequence", seq},
            {"chatterId", seq % 2 ? "minsu.kim" : "jiwoo.han"},
            {"chatterInfo", seq % 2 ? "김민수" : "한지우"},
            {"chatTime", screenbench::timeText(seq)},
            {"chatType", 1},
            {"chatContent", "기록 " + std::to_string(seq)}};
}

// Lists sequences from `to` down to `from`, newest first, under the log's roomId L1 and historyId
// 1.
std::string page(long from, long to) {
    Json list = Json::array();
    for (long s = to; s >= from; --s)
        list.push_back(message(s));
    return Json{{"roomId", "L1"}, {"historyId", 1}, {"chatList", list}}.dump();
}

void LogViewerOlderPage(benchmark::State& state) {
    const long loaded = state.range(0);
    screenbench::Stage stage;
    auto root = stage.show(std::make_shared<ui::ViewController>());
    auto viewer = std::make_shared<ChatLogViewController>();
    viewer->roomId = "L1";
    viewer->roomName = "기록";
    viewer->historyId = 1;
    // Sequences are offset by a million so the older page stays positive. Example with loaded 70:
    // last is 1,000,070, the first page holds 1,000,001 to 1,000,070, and `older` holds 999,981 to
    // 1,000,000, which is twenty messages. The largest argument, 100,000, gives 1,100,000, which
    // fits in the int32 field.
    const long last = loaded + 1'000'000;
    viewer->lastChatSequence = static_cast<std::int32_t>(last);
    stage.navigation->present(viewer, false);
    stage.harness().finishTransitions();
    stage.channel->answer("chatList", page(last - loaded + 1, last));
    stage.harness().settle();
    const ListRows shown = *viewer->dataList;
    const std::string older = page(last - loaded - 19, last - loaded);
    for (auto _ : state) {
        state.PauseTiming();
        *viewer->dataList = shown;  // the same rows before every page
        // These untimed steps re-arm the viewer and trigger its request for the older page. Only
        // the "prevList" answer and the settle that follows are timed.
        viewer->prevDataPossible = true;
        viewer->overScrollTableView->lockListView();
        viewer->overScroll(0);
        state.ResumeTiming();
        stage.channel->answer("prevList", older);
        stage.harness().settle();
    }
    state.counters["rows"] = static_cast<double>(viewer->messageCount());
    state.SetComplexityN(loaded);
    viewer->dismiss(false);
    stage.harness().settle();
}

}  // namespace

BENCHMARK(RoomPagePush)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(RoomPageSearch)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(LogViewerOlderPage)->Arg(70)->Arg(100000)->Unit(benchmark::kMicrosecond);
