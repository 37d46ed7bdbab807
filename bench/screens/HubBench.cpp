// The communication hub: a page change away from the organisation page while every one of its
// rows is checked, with 500 and with 50,000 rows. A page change clears the checks of every page,
// so the cost grows with the rows checked; the figure is the ratio of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/CommunicationViewController.h"
#include "organisation/OrganogramListLayout.h"

namespace {

void HubPageChangeWithCheckedOrganisationRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    constexpr int groups = 8;
    screenbench::Stage stage;
    auto hub = stage.show(std::make_shared<CommunicationViewController>());
    stage.harness().finishTransitions();
    stage.harness().settle();
    auto list = hub->organogramListLayout;
    list->isChanged = true;
    list->queryData();
    stage.channel->answer("dptList", screenbench::memberListAnswer(rows - groups, groups));
    stage.harness().advance(0.5);
    long checked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hub->onPageChanged(3);
        stage.harness().settle();
        checked = 0;
        if (list->dataList)
            for (const auto& entry : *list->dataList) {
                if (auto user = BuddyListBaseLayout::asUser(entry))
                    user->setIsCheck(true);
                else if (auto group = BuddyListBaseLayout::asGroup(entry))
                    group->setIsCheck(true);
                ++checked;
            }
        list->updateCheckedCount();
        stage.harness().settle();
        state.ResumeTiming();
        hub->onPageChanged(2);
        stage.harness().settle();
    }
    state.counters["checked"] = static_cast<double>(checked);
    state.SetComplexityN(rows);
}

}  // namespace

BENCHMARK(HubPageChangeWithCheckedOrganisationRows)
    ->Arg(500)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
