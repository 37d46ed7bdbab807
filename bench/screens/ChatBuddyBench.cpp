// The buddy picker's tree: a level of 5,000 and of 50,000 users answered to the picker's first page
// (decoded, sorted by name, chosen people re-marked, shown), with 100 people already chosen from
// earlier; and the rows of such a level marked again against the choice. The figures are the ratios
// of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "entity/models/OrganisationModels.h"
#include "ui/base/BaseViewController.h"

namespace {

constexpr int chosenCount = 100;

// People the picker's opener hands over as already chosen: spread over the level.
entity::ModelList<RP_DptUser_R> earlierChoice(int users) {
    entity::ModelList<RP_DptUser_R> out;
    for (int i = 0; i < chosenCount; ++i) {
        auto user = std::make_shared<RP_DptUser_R>();
        user->setUID(screenbench::memberId(static_cast<int>((static_cast<long>(i) * users) / chosenCount)));
        user->setUNM("선택 " + std::to_string(i));
        out.push_back(user);
    }
    return out;
}

// The picker presented over an empty screen with the earlier choice as chips.
std::shared_ptr<ChatBuddyPopupViewController> openPicker(screenbench::Stage& stage, int users) {
    auto host = stage.show(std::make_shared<BaseViewController>());
    auto picker = std::make_shared<ChatBuddyPopupViewController>();
    picker->titleBase = "받는 사람";
    picker->canGroupSelect = true;
    picker->prevSelectedUsers = earlierChoice(users);
    host->present(picker, false);
    stage.harness().finishTransitions();
    stage.harness().advance(ChatBuddyPopupViewController::relayoutDuration + 0.15);
    return picker;
}

void ChatBuddyLevelAnswer(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    auto picker = openPicker(stage, users);
    auto list = picker->chatBuddyPopupLayout;
    const std::optional<std::string> answer = screenbench::memberListAnswer(users, 8);
    const std::optional<std::string> ok = "svok";
    const RequestKey key("dptList");
    for (auto _ : state) {
        list->responseTcpData(0, 0, ok, answer, false, std::nullopt, key);
        stage.harness().settle();
    }
    state.counters["rows"] = list->dataList ? static_cast<double>(list->dataList->size()) : 0.0;
    state.counters["chips"] = static_cast<double>(picker->selectedGroupOrUsers.size());
    state.SetComplexityN(users);
    picker->dismiss(false);
    stage.harness().settle();
}

void ChatBuddyRemarkChosen(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    auto picker = openPicker(stage, users);
    auto list = picker->chatBuddyPopupLayout;
    list->responseTcpData(0, 0, std::string("svok"), screenbench::memberListAnswer(users, 8), false,
                          std::nullopt, RequestKey("dptList"));
    stage.harness().settle();
    for (auto _ : state) {
        list->markChosen();
        list->overScrollTableView->reloadData();
        stage.harness().settle();
    }
    state.counters["rows"] = list->dataList ? static_cast<double>(list->dataList->size()) : 0.0;
    state.SetComplexityN(users);
    picker->dismiss(false);
    stage.harness().settle();
}

}  // namespace

BENCHMARK(ChatBuddyLevelAnswer)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ChatBuddyRemarkChosen)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
