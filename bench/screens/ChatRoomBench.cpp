// The chat room: opening a room of 70 and of 100,000 messages (room information, members and the
// first page answered, the rows laid out), and with 70 or 100,000 messages loaded, one live
// message appended plus one scroll step. The figures are the ratios of the two sizes' costs. A
// room of 100,000 is past what the development server keeps of a room, so the answers are canned.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatroom/ChatVC.h"
#include "core/ChatData.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "platform/uikit/NavigationController.h"

namespace {

using entity::Json;

Json message(long seq) {
    const bool own = seq % 4 == 0;
    return {
        {"roomId", "R1"},
        {"chatId", "c" + std::to_string(seq)},
        {"chatSequence", seq},
        {"chatterId", own ? "jiwoo.han" : "minsu.kim"},
        {"chatterInfo", own ? "한지우" : "김민수"},
        {"chatTime", screenbench::timeText(seq)},
        {"chatType", 1},
        {"chatContent", "message " + std::to_string(seq) + (seq % 3 == 0 ? " 내일 회의는 10시입니다" : "")}};
}

std::string roomInfo(long total) {
    return Json{{"roomId", "R1"},
                {"roomName", "개발팀"},
                {"favorite", 0},
                {"readSequence", total},
                {"enteredSquence", 1},
                {"totalChatCount", total},
                {"chatterIdList",
                 {{{"chatterId", "jiwoo.han"}, {"readSequence", total}, {"isExited", 0}},
                  {{"chatterId", "minsu.kim"}, {"readSequence", total}, {"isExited", 0}},
                  {{"chatterId", "soyeon.lee"}, {"readSequence", 3}, {"isExited", 0}}}}}
        .dump();
}

std::string page(long from, long to) {
    Json list = Json::array();
    for (long s = from; s <= to; ++s)
        list.push_back(message(s));
    return Json{{"chatList", list}}.dump();
}

// The application with a root screen to push the room on, and the other member known.
struct Room {
    Room() {
        auto kim = std::make_shared<RP_DptUser_R>();
        kim->setUID(std::string("minsu.kim"));
        kim->setUNM(std::string("김민수"));
        stage.app->delegate->dataManager->userDataList->push_back(kim);
        stage.show(std::make_shared<ui::ViewController>());
    }
    ~Room() { ChatData::shared().clear(); }
    // Pushes the room and answers room information, members and the first page.
    std::shared_ptr<ChatVC> open(long total, const std::string& firstPage) {
        auto vc = std::make_shared<ChatVC>();
        vc->roomId = "R1";
        stage.harness().push(*stage.navigation, vc, false);
        stage.channel->answer("roomInfo", roomInfo(total));
        stage.channel->answer("tinyUserInfoList", R"({"users":[]})");
        stage.channel->answer("chatList", firstPage);
        stage.harness().settle();
        return vc;
    }
    screenbench::Stage stage;
};

constexpr long firstPageRows = 70;

void ChatRoomOpen(benchmark::State& state) {
    const long total = state.range(0);
    Room room;
    const std::string first = page(total - firstPageRows + 1, total);
    for (auto _ : state) {
        auto vc = room.open(total, first);
        state.PauseTiming();
        benchmark::DoNotOptimize(vc->chatList);
        room.stage.harness().pop(*room.stage.navigation, false);
        vc.reset();
        room.stage.harness().settle();
        state.ResumeTiming();
    }
    state.SetComplexityN(total);
}

void ChatRoomPushAndScroll(benchmark::State& state) {
    const long loaded = state.range(0);
    Room room;
    auto vc = room.open(loaded, page(1, loaded));
    auto& table = *vc->tableView;
    const double step = table.bounds().size.height;
    const std::string push = message(loaded + 1).dump();
    bool up = true;
    for (auto _ : state) {
        // The same room at every step: the last push taken back, its read marks with it.
        state.PauseTiming();
        vc->chatList.resize(static_cast<std::size_t>(loaded));
        vc->roomInfo->setTotalChatCount(static_cast<std::int32_t>(loaded));
        for (const auto& member : *vc->roomInfo->chatterIdList())
            member->setReadSequence(std::min(member->readSequence(), static_cast<std::int32_t>(loaded)));
        vc->refreshRoom();
        room.stage.harness().settle();
        state.ResumeTiming();
        vc->responseTcpData(0, 0, std::string("svok"), push, false, std::nullopt, RequestKey("notiChat"));
        room.stage.harness().settle();
        // One screen up, then back down to the newest rows.
        const double bottom = std::max(0.0, table.contentSize().height - table.bounds().size.height);
        table.setContentOffset({0, up ? std::max(0.0, bottom - step) : bottom});
        room.stage.harness().layout();
        up = !up;
    }
    benchmark::DoNotOptimize(vc->chatList);
    state.SetComplexityN(loaded);
}

}  // namespace

BENCHMARK(ChatRoomOpen)->Arg(70)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ChatRoomPushAndScroll)->Arg(70)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
