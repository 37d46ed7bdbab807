// One chat push into a room list of 5,000 and of 50,000 rooms: the push updates its room and
// re-sorts the whole list. The figure is the ratio of the two costs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "entity/Json.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"

namespace {

// Nothing leaves the process: the requests a push may cause are dropped.
class NoChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>&, std::uint32_t, std::int32_t,
                    const std::optional<std::string>&, const std::optional<std::string>&, const RequestKey&,
                    bool) override {
        return true;
    }
};

std::string timeText(int minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "2024-%02d-%02d %02d:%02d:00", 1 + minutes / 40000 % 12,
                  1 + minutes / 1440 % 28, minutes / 60 % 24, minutes % 60);
    return text;
}

void ChatPush(benchmark::State& state) {
    TcpChannel::setCurrent(std::make_shared<NoChannel>());
    auto manager = std::make_shared<DataManager>();
    const int rooms = static_cast<int>(state.range(0));
    for (int i = 0; i < rooms; ++i) {
        auto room = std::make_shared<RP_ChatRoomListItem_R>();
        room->setRoomId("R" + std::to_string(i));
        room->setFavorite(i % 50 == 0 ? 1 : 0);
        room->setNoti(0);  // no local notification: the list is what is measured
        room->setLastChatTime(timeText(i * 7));
        manager->chatRoomList->push_back(room);
    }
    manager->sortRoomList();

    int sequence = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Each push is the newest message of a room deep in the list.
        const std::string body = entity::Json{
            {"roomId", "R" + std::to_string((sequence * 7919) % rooms)},
            {"chatSequence", sequence},
            {"chatterId", "soyeon.kwon"},
            {"chatTime", timeText(rooms * 7 + sequence)},
            {"chatType", 1},
            {"chatContent",
             "회의실 B로 와주세요"}}.dump();
        ++sequence;
        state.ResumeTiming();
        manager->responseTcpData(0, 0, std::string("svok"), body, false, std::nullopt,
                                 RequestKey("notiChat"));
    }
    state.SetComplexityN(rooms);
    TcpChannel::setCurrent(nullptr);
}

}  // namespace

BENCHMARK(ChatPush)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
