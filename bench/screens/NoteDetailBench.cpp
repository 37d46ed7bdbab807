// The note detail: a note sent to 50 and to 5,000 receivers opened (the read, its receivers and
// their member records answered, the to and cc lists built) and its side menu opened (members
// sorted, the panel laid out). Items per second count receivers, so the ratio per receiver reads
// off them as well as off the times.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "notes/NoteDetailRightMenuViewController.h"
#include "notes/NoteDetailViewController.h"

namespace {

using entity::Json;

constexpr std::int64_t noteId = 777001;
const std::string sender = "minsu.kim";

std::string receiverId(long i) {
    return "rcv" + std::to_string(i);
}

std::string readAnswer(long receivers) {
    return Json{{"msgID", noteId},
                {"sndID", sender},
                {"sndNM", "김민수"},
                {"sndPoz", "책임"},
                {"contentMsg", "이번 주 일정 공유드립니다."},
                {"isRead", 1},
                {"date", "2026-12-10 10:00:00"},
                {"msgCls", 1},
                {"receipt", 1},
                {"recvType", 0},
                {"reciverTONames", "한지우 외 " + std::to_string(receivers - 1) + "명"},
                {"reciverCCNames", ""}}
        .dump();
}

// Every fifth receiver is in cc.
std::string receiversAnswer(long receivers) {
    Json list = Json::array();
    for (long i = 0; i < receivers; ++i)
        list.push_back({{"rcvID", receiverId(i)},
                        {"rcvNM", "수신자" + std::to_string(i)},
                        {"recvType", i % 5 == 0 ? 1 : 0},
                        {"isRead", i % 2 == 0}});
    return Json{{"msgID", noteId}, {"receivers", list}}.dump();
}

// Names and ranks in an order unrelated to the ids, so the menu's sort has work to do.
std::string usersAnswer(long receivers) {
    static const char* const family[] = {"김", "이", "박", "최", "정", "강", "조", "윤"};
    static const char* const ranks[] = {"사원", "선임", "책임", "수석"};
    Json list = Json::array();
    for (long i = 0; i < receivers; ++i)
        list.push_back(
            {{"userId", receiverId(i)},
             {"userName", std::string(family[i % 8]) + "민" + std::to_string((i * 7919L) % receivers)},
             {"teamName", "플랫폼팀"},
             {"position", ranks[i % 4]},
             {"yNo", static_cast<int>(i % 4)},
             {"userType", "1"}});
    list.push_back(
        {{"userId", sender}, {"userName", "김민수"}, {"teamName", "플랫폼팀"}, {"position", "책임"}});
    return Json{{"users", list}}.dump();
}

void NoteDetailWithMenu(benchmark::State& state) {
    const long receivers = state.range(0);
    screenbench::Stage stage;
    stage.show(std::make_shared<ui::ViewController>());
    const std::string read = readAnswer(receivers);
    const std::string listed = receiversAnswer(receivers);
    const std::string users = usersAnswer(receivers);
    std::size_t members = 0;
    for (auto _ : state) {
        auto detail = std::make_shared<NoteDetailViewController>();
        detail->messageItem = {{"messageId", ui::Value(noteId)},
                               {"recvType", ui::Value(std::int32_t{2})},
                               {"messageClass", ui::Value(std::int32_t{1})}};
        stage.harness().push(*stage.navigation, detail, false);
        stage.harness().settle();
        // Each answer asks the next: the read, its receivers, their member records.
        stage.channel->answer("readMessage", read);
        stage.harness().settle();
        stage.channel->answer("GetMessageReceivers", listed);
        stage.harness().settle();
        stage.channel->answer("tinyUserInfoList", users);
        stage.harness().settle();
        detail->openDetailMenu(3);
        stage.harness().settle();
        stage.harness().advance(0.5);  // the panel slides in
        state.PauseTiming();
        auto menu =
            std::dynamic_pointer_cast<NoteDetailRightMenuViewController>(detail->presentedViewController());
        members = menu ? menu->receiveMembers.size() : 0;
        detail->dismiss(false);
        stage.harness().settle();
        stage.harness().pop(*stage.navigation, false);
        detail.reset();
        stage.harness().advance(1);
        state.ResumeTiming();
    }
    state.counters["menuRows"] = static_cast<double>(members);
    state.SetItemsProcessed(state.iterations() * receivers);
    state.SetComplexityN(receivers);
}

}  // namespace

BENCHMARK(NoteDetailWithMenu)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
