// The short-message list on a storage box with 500 and with 50,000 messages: the next page of
// fifteen merged through the list's answer (decoded, merged without repeats, sorted newest first,
// shown), and the delete of ten checked rows (the request built from the checks, the answer
// removing the ids sent from both lists). The figures are the ratios of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "entity/models/NoteMessageModels.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "messagebox/shortmessage/IPTMsgListLayout.h"
#include "ui/popup/LoadingView.h"

namespace {

using entity::Json;

constexpr long pageRows = 15;
constexpr long checkedRows = 10;
constexpr long newest = 500000 * 7L;

// Message i is older than message i - 1; every fourth is one sent.
Json shortMessage(long i) {
    Json item{{"messageId", 1000000 - i},
              {"messageClass", IPTMsgListLayout::shortMessageClass},
              {"messageType", i % 4 == 0 ? 1 : 2},
              {"recvType", 0},
              {"title", "문자 " + std::to_string(i)},
              {"senderName", "김민수"},
              {"receiverNames", "한지우"},
              {"ccNames", ""},
              {"isRead", 1},
              {"favType", 0},
              {"date", screenbench::timeText(newest - i * 7)}};
    if (i % 4 != 0)
        item["sndId"] = "minsu.kim";
    return item;
}

std::string page(long from, long count) {
    Json list = Json::array();
    for (long i = from; i < from + count; ++i)
        list.push_back(shortMessage(i));
    return Json{{"messages", list}}.dump();
}

std::shared_ptr<RP_GetMessageListItem_R> messageAt(const ListRows& rows, std::size_t index) {
    return std::any_cast<std::shared_ptr<RP_GetMessageListItem_R>>(rows[index]);
}

// The list placed on a storage box under its bars, as a page would be, with `listed` messages.
struct ShortList {
    explicit ShortList(long listed) {
        box = stage.show(std::make_shared<UnifiedBoxViewController>());
        stage.channel->answer("categoryList", R"({"catItems":[]})");
        stage.channel->answer("chatRoomHistory", R"({"roomList":[]})");
        settle();
        list = std::make_shared<IPTMsgListLayout>();
        const auto size = box->view()->bounds().size;
        list->setFrame({0, UnifiedBoxViewController::pageTop, size.width,
                        size.height - UnifiedBoxViewController::pageTop});
        list->parentVC = box;
        box->view()->addSubview(list);
        list->setDurationOption(2);
        list->queryData();
        stage.channel->answer("IPTMsgList", page(0, listed));
        settle();
        shown = *list->dataList;
    }
    // Past the loading overlay's removal.
    void settle() { stage.harness().advance(LoadingView::removalDelay + 0.1); }
    // The first `listed` messages again, unchecked, with ten checked spread over the list.
    void restore() {
        *list->dataList = shown;
        for (std::size_t i = 0; i < shown.size(); ++i)
            messageAt(shown, i)->setIsCheck(false);
        const std::size_t step = shown.size() / checkedRows;
        for (long n = 0; n < checkedRows; ++n)
            messageAt(shown, static_cast<std::size_t>(n) * step)->setIsCheck(true);
    }

    screenbench::Stage stage;
    std::shared_ptr<UnifiedBoxViewController> box;
    std::shared_ptr<IPTMsgListLayout> list;
    ListRows shown;
};

void ShortMessageNextPage(benchmark::State& state) {
    const long listed = state.range(0);
    ShortList screen(listed);
    const std::string next = page(listed, pageRows);
    for (auto _ : state) {
        state.PauseTiming();
        *screen.list->dataList = screen.shown;
        screen.list->moreDataPossible = true;
        screen.list->queryMoreData(listed);
        state.ResumeTiming();
        screen.stage.channel->answer("IPTMsgListMore", next);
        screen.stage.harness().settle();
    }
    state.counters["rows"] = static_cast<double>(screen.list->dataList->size());
    state.SetComplexityN(listed);
}

void ShortMessageDeleteTen(benchmark::State& state) {
    const long listed = state.range(0);
    ShortList screen(listed);
    for (auto _ : state) {
        state.PauseTiming();
        screen.restore();
        state.ResumeTiming();
        screen.list->onDialogResult(1, 0);
        screen.stage.channel->answer("deleteIPTMsg", "{}");
        screen.stage.harness().settle();
    }
    state.counters["rows"] = static_cast<double>(screen.list->dataList->size());
    state.SetComplexityN(listed);
}

}  // namespace

BENCHMARK(ShortMessageNextPage)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(ShortMessageDeleteTen)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
