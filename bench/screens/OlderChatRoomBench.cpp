// The older chat room with 70 and with 100,000 messages listed: one message pushed by the server
// (merged, sorted, unread counts, reloaded and scrolled to the end). The figure is the ratio of
// the two sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/ChatData.h"
#include "entity/models/OrganisationModels.h"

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

void OlderRoomPush(benchmark::State& state) {
    const long listed = state.range(0);
    screenbench::Stage stage;
    auto kim = std::make_shared<RP_DptUser_R>();
    kim->setUID(std::string("minsu.kim"));
    kim->setUNM(std::string("김민수"));
    stage.app->delegate->dataManager->userDataList->push_back(kim);
    auto root = stage.show(std::make_shared<ui::ViewController>());
    // Presented over the root as the chat list does, then its first answers.
    auto vc = std::make_shared<ChatRoomViewController>();
    vc->roomId = "R1";
    vc->roomName = "개발팀";
    vc->lastChatSequence = static_cast<std::int32_t>(listed);
    vc->readSequence = static_cast<std::int32_t>(listed);
    stage.navigation->present(vc, false);
    stage.harness().finishTransitions();
    stage.harness().settle();
    stage.channel->answer("roomInfo", roomInfo(listed));
    stage.channel->answer("tinyUserInfoList", R"({"users":[]})");
    stage.channel->answer("chatList", page(1, listed));
    stage.harness().settle();
    const ListRows shown = *vc->dataList;
    long sequence = listed;
    for (auto _ : state) {
        state.PauseTiming();
        // The same number of rows at every step, kept as the room keeps a page's rows: sorted (and
        // so indexed) and counted.
        *vc->dataList = shown;
        vc->sortChatList();
        vc->updateUnreadCounts();
        const std::string push = message(++sequence).dump();
        state.ResumeTiming();
        vc->responseTcpData(0, 0, std::string("svok"), push, false, std::nullopt, RequestKey("notiChat"));
        stage.harness().advance(2 * ChatRoomViewController::scrollDelay + 0.01);  // the two-step scroll
    }
    benchmark::DoNotOptimize(vc->dataList);
    state.counters["rows"] = static_cast<double>(vc->messageCount());
    state.SetComplexityN(listed);
    vc->dismiss(false);
    stage.harness().settle();
    ChatData::shared().clear();
}

}  // namespace

BENCHMARK(OlderRoomPush)->Arg(70)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
