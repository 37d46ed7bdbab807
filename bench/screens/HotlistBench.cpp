// The favourites tab: a level of 500 and of 50,000 members answered again (decoded, sorted and
// compared with the list shown, which it equals), and one screenful scrolled within each list.
// The figures are the ratios of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "profile/HotlistVC.h"

namespace {

std::shared_ptr<HotlistVC> showLevel(screenbench::Stage& stage, const std::string& answer) {
    auto screen = stage.show(std::make_shared<HotlistVC>());
    screen->refreshList();
    stage.channel->answer("dptList", answer);
    stage.harness().settle();
    return screen;
}

void HotlistLevelAnswer(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    const std::string answer = screenbench::memberListAnswer(members);
    auto screen = showLevel(stage, answer);
    for (auto _ : state) {
        state.PauseTiming();
        screen->requestDptList();
        state.ResumeTiming();
        stage.channel->answer("dptList", answer);
        stage.harness().settle();
    }
    benchmark::DoNotOptimize(screen->dataList);
    state.SetComplexityN(members);
}

void HotlistScrollScreen(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    auto screen = showLevel(stage, screenbench::memberListAnswer(members));
    auto& table = *screen->tableView;
    const double page = table.bounds().size.height;
    // Down and back up one screenful, from a few screens into the list.
    const double start = std::min(page * 5, std::max(0.0, table.contentSize().height - 2 * page));
    table.setContentOffset({0, start});
    stage.harness().layout();
    bool down = true;
    for (auto _ : state) {
        table.setContentOffset({0, start + (down ? page : 0)});
        stage.harness().layout();
        down = !down;
    }
    state.SetComplexityN(members);
}

}  // namespace

BENCHMARK(HotlistLevelAnswer)->Arg(500)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(HotlistScrollScreen)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
