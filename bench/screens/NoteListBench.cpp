// The notes box list: the next page of twenty merged into lists of 5,000 and 50,000 notes through
// the screen's answer (decoded, merged, sorted newest first, shown), and one screen of a 50,000-note
// list laid out into rows against a 20-note list. The figures are the ratios of the costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "entity/EntityHandler.h"
#include "entity/models/NoteMessageModels.h"
#include "notes/DefaultNoteVC.h"

namespace {

// Note i is older than note i - 1; every fifth is sent, every third unread, some carry a file.
entity::Json note(long i, long newest) {
    entity::Json item{{"messageId", 1000000 - i},
                      {"messageClass", 1},
                      {"messageType", i % 5 == 0 ? 1 : 2},
                      {"title", "주간 보고 " + std::to_string(i)},
                      {"displayName", "김민수"},
                      {"isReceipt", 1},
                      {"isRead", i % 3 == 0 ? 0 : 1},
                      {"recvType", 1},
                      {"favType", i % 11 == 0 ? 1 : 2},
                      {"date", screenbench::timeText(newest - i * 7)},
                      {"senderName", "김민수"},
                      {"receiverNames", "한지우"}};
    if (i % 13 == 0)
        item["files"] = entity::Json::array({{{"fileName", "회의록.pdf"}}});
    return item;
}

std::string page(long from, long count, long newest) {
    entity::Json messages = entity::Json::array();
    for (long i = from; i < from + count; ++i)
        messages.push_back(note(i, newest));
    return entity::Json{{"messages", messages}}.dump();
}

NoteItems notes(long count, long newest) {
    const std::string answer = page(0, count, newest);
    auto list = EntityHandler::forClass<RP_GetMessageList_R>().convert<RP_GetMessageList_R>(answer);
    return list && list->messages() ? *list->messages() : NoteItems{};
}

constexpr long newest = 500000 * 7L;

void NoteNextPageMerge(benchmark::State& state) {
    const long listed = state.range(0);
    screenbench::Stage stage;
    auto screen = stage.show(std::make_shared<DefaultNoteVC>());
    const NoteItems shown = notes(listed, newest);
    const std::string next = page(listed, NoteListSupport::pageSize, newest);
    for (auto _ : state) {
        state.PauseTiming();
        screen->data = shown;
        screen->moreDataPossible = true;
        screen->requestMessageList();
        state.ResumeTiming();
        stage.channel->answer("messageList", next);
        stage.harness().settle();
    }
    benchmark::DoNotOptimize(screen->data);
    state.SetComplexityN(listed);
}

void NoteScreenDraw(benchmark::State& state) {
    const long listed = state.range(0);
    screenbench::Stage stage;
    auto screen = stage.show(std::make_shared<DefaultNoteVC>());
    screen->data = notes(listed, newest);
    for (auto _ : state) {
        screen->views.tv->reloadData();
        stage.harness().layout();
    }
    state.SetComplexityN(listed);
}

}  // namespace

BENCHMARK(NoteNextPageMerge)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(NoteScreenDraw)->Arg(20)->Arg(50000)->Unit(benchmark::kMicrosecond);
