// The chat tab holding 5,000 and 50,000 rooms: the list reloaded on screen, and one chat push for
// a room deep in the list (the room moves up and the tab redraws). The figures are the ratios of the
// two sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatlist/ChatlistVC.h"
#include "entity/models/ChatRoomModels.h"

namespace {

void fillRooms(DataManager& manager, int rooms) {
    manager.chatRoomList->clear();
    for (int i = 0; i < rooms; ++i) {
        auto room = std::make_shared<RP_ChatRoomListItem_R>();
        room->setRoomId("R" + std::to_string(i));
        room->setRoomName("대화방 " + std::to_string(i));
        room->setFavorite(i % 50 == 0 ? 1 : 0);
        room->setNoti(0);  // no local notification: the list is what is measured
        room->setLastChatTime(screenbench::timeText(i * 7L));
        room->setLastChatSequence(i % 40 + 1);
        room->setReadSequence(i % 3 == 0 ? i % 40 : i % 40 + 1);
        room->setLastChatType(1);
        room->setLastChatContent(std::string("마지막 메시지 ") + std::to_string(i));
        manager.chatRoomList->push_back(room);
    }
    manager.sortRoomList();
}

void ChatlistReload(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    fillRooms(*stage.app->delegate->dataManager, rooms);
    auto screen = stage.show(std::make_shared<ChatlistVC>());
    for (auto _ : state) {
        screen->reloadRoomList();
        stage.harness().settle();  // the rows on screen are laid out into cells
    }
    state.SetComplexityN(rooms);
}

void ChatlistChatPush(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    auto manager = stage.app->delegate->dataManager;
    fillRooms(*manager, rooms);
    auto screen = stage.show(std::make_shared<ChatlistVC>());
    int sequence = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string body = entity::Json{
            {"roomId", "R" + std::to_string((sequence * 7919) % rooms)},
            {"chatSequence", 100 + sequence},
            {"chatterId", "soyeon.kwon"},
            {"chatTime", screenbench::timeText(rooms * 7L + sequence)},
            {"chatType", 1},
            {"chatContent",
             "회의실 B로 와주세요"}}.dump();
        ++sequence;
        state.ResumeTiming();
        manager->responseTcpData(0, 0, std::string("svok"), body, false, std::nullopt,
                                 RequestKey("notiChat"));
        stage.harness().settle();
    }
    state.SetComplexityN(rooms);
}

}  // namespace

BENCHMARK(ChatlistReload)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ChatlistChatPush)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
