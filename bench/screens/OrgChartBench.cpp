// The organisation chart: a department answer of 500 and of 50,000 members applied to the screen
// (decoded, sorted, laid out on screen) and one presence notice after it. The figure is the ratio
// of the two costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/chart/OrgVC.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

void OrgAnswerAndPresence(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    auto screen = stage.show(std::make_shared<OrgVC>());
    const std::string answer = screenbench::memberListAnswer(members);
    int sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen->requestList();
        auto notice = std::make_shared<RP_NotifyStatusChanged_R>();
        notice->setUID(screenbench::memberId((++sequence * 7919) % members));  // someone deep in the list
        notice->setSta(sequence % 5);
        state.ResumeTiming();
        stage.channel->answer("dptList", answer);
        ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged",
                                                     std::static_pointer_cast<Model>(notice));
        stage.harness().settle();  // the rows on screen are laid out into cells
    }
    benchmark::DoNotOptimize(screen->dataList);
    state.SetComplexityN(members);
}

}  // namespace

BENCHMARK(OrgAnswerAndPresence)->Arg(500)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
