// The older organisation tree list: a department answer of 500 and of 50,000 rows applied to the
// list (decoded, sorted by seq, shown), then every check cleared and one presence notice; and the
// organisation picker's chip strip with 10 and 1,000 members chosen one by one and taken back one
// by one from the front of the strip. The figures are the ratios of the two sizes' costs (the
// chips also per chip, as items per second).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/picker/OrganogramPopupViewController.h"
#include "organisation/tree/OrganogramBaseLayout.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/base/BaseViewController.h"

namespace {

// The screen the list lives in: the list fills its screen layout.
class TreeHost : public BaseViewController {
  public:
    void place(const std::shared_ptr<UIRelativeLayout>& list) {
        screenLayout->addMatchParentParams()->baseView = list;
        screenLayout->addSubview(list);
    }
};

void OrganogramAnswerClearAndPresence(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    constexpr int groups = 8;
    screenbench::Stage stage;
    auto host = stage.show(std::make_shared<TreeHost>());
    auto list = std::make_shared<OrganogramBaseLayout>(ui::Rect{});
    list->parentVC = host;
    host->place(list);
    stage.harness().settle();
    const std::string answer = screenbench::memberListAnswer(rows - groups, groups);
    int sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->isChanged = true;
        list->queryData();
        state.ResumeTiming();
        stage.channel->answer("dptList", answer);
        stage.harness().advance(0.5);  // the loading view fades, the rows are laid out
        state.PauseTiming();
        // Every tenth member checked, as a person might have before clearing.
        if (list->dataList)
            for (std::size_t i = 0; i < list->dataList->size(); i += 10)
                if (auto user = BuddyListBaseLayout::asUser((*list->dataList)[i]))
                    user->setIsCheck(true);
        auto notice = std::make_shared<RP_NotifyStatusChanged_R>();
        notice->setUID(screenbench::memberId((++sequence * 7919) % (rows - groups)));  // deep in the list
        notice->setSta(sequence % 5);
        state.ResumeTiming();
        list->clearAllChecks();
        ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged",
                                                     std::static_pointer_cast<Model>(notice));
        stage.harness().settle();
    }
    state.counters["rows"] = list->dataList ? static_cast<double>(list->dataList->size()) : 0.0;
    state.SetComplexityN(rows);
}

void PickerChipsAddAndRemove(benchmark::State& state) {
    const long chips = state.range(0);
    screenbench::Stage stage;
    auto host = stage.show(std::make_shared<TreeHost>());
    auto picker = std::make_shared<OrganogramPopupViewController>();
    picker->titleBase = "개발팀";
    host->present(picker, false);
    stage.harness().finishTransitions();
    stage.harness().settle();
    stage.channel->answer("dptList", screenbench::memberListAnswer(static_cast<int>(chips), 0));
    stage.harness().advance(0.5);
    auto list = picker->organogramPopupLayout;
    std::vector<std::shared_ptr<RP_DptUser_R>> members;
    if (list->dataList)
        for (const auto& entry : *list->dataList)
            if (auto user = BuddyListBaseLayout::asUser(entry))
                members.push_back(user);
    for (auto _ : state) {
        // Each row's check strip hands its member to the picker, which adds a chip.
        for (const auto& member : members) {
            member->setIsCheck(true);
            list->onUserCheckChanged(member);
        }
        stage.harness().advance(OrganogramPopupViewController::relayoutDuration + 0.05);
        // Then each chip is tapped away, the first one on the strip every time.
        while (!picker->arrIcons.empty())
            picker->arrIcons.front()->removeThis();
        stage.harness().advance(OrganogramPopupViewController::relayoutDuration + 0.05);
    }
    state.counters["members"] = static_cast<double>(members.size());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(members.size()));
    state.SetComplexityN(chips);
    picker->dismiss(false);
    stage.harness().settle();
}

}  // namespace

BENCHMARK(OrganogramAnswerClearAndPresence)
    ->Arg(500)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(PickerChipsAddAndRemove)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();
