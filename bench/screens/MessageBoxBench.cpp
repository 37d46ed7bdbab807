// The storage box's message list: with the all box open on 500 and on 50,000 messages, the next
// page of fifteen merged through the screen's answer (decoded, merged without repeats, sorted
// newest first, shown), and one "NewMessage" notice joining the box. The figures are the ratios
// of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "entity/models/NoteMessageModels.h"
#include "messagebox/MessageListLayout.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/popup/LoadingView.h"

namespace {

using entity::Json;

constexpr long pageRows = 15;

// Message i is older than message i - 1; every fifth is sent, every third unread.
Json message(long i, long newest) {
    return {{"messageId", 1000000 - i},
            {"messageClass", 1},
            {"messageType", i % 5 == 0 ? 1 : 2},
            {"recvType", 0},
            {"title", "제목 " + std::to_string(i)},
            {"senderName", "김민수"},
            {"receiverNames", "한지우"},
            {"ccNames", ""},
            {"sndId", "minsu.kim"},
            {"isRead", i % 3 == 0 ? 0 : 1},
            {"favType", 0},
            {"date", screenbench::timeText(newest - i * 7)}};
}

std::string page(long from, long count, long newest) {
    Json list = Json::array();
    for (long i = from; i < from + count; ++i)
        list.push_back(message(i, newest));
    return Json{{"messages", list}}.dump();
}

constexpr long newest = 500000 * 7L;

// The storage box on screen with the all box open and `listed` messages in it.
struct Box {
    explicit Box(long listed) {
        screen = stage.show(std::make_shared<UnifiedBoxViewController>());
        stage.channel->answer("categoryList", R"({"catItems":[]})");
        stage.channel->answer("chatRoomHistory", R"({"roomList":[]})");
        settle();
        auto all = std::make_shared<RP_MsgCatItem_R>();
        all->setCatId(MessageListLayout::allBox);
        all->setCatName(std::string("전체"));
        list().openBox(*all);
        stage.channel->answer("messageList", page(0, listed, newest));
        settle();
        shown = *list().dataList;
    }
    MessageListLayout& list() { return *screen->messageListLayout; }
    // Past the loading overlay's removal.
    void settle() { stage.harness().advance(LoadingView::removalDelay + 0.1); }

    screenbench::Stage stage;
    std::shared_ptr<UnifiedBoxViewController> screen;
    ListRows shown;
};

void MessageBoxNextPage(benchmark::State& state) {
    const long listed = state.range(0);
    Box box(listed);
    const std::string next = page(listed, pageRows, newest);
    for (auto _ : state) {
        state.PauseTiming();
        *box.list().dataList = box.shown;
        box.list().moreDataPossible = true;
        box.list().requestMessageListMore(listed);
        state.ResumeTiming();
        box.stage.channel->answer("messageListMore", next);
        box.stage.harness().settle();
    }
    state.counters["rows"] = static_cast<double>(rowCount(box.list().dataList));
    state.SetComplexityN(listed);
}

void MessageBoxNewMessage(benchmark::State& state) {
    const long listed = state.range(0);
    Box box(listed);
    long sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        *box.list().dataList = box.shown;
        auto pushed = std::make_shared<RP_GetMessageListItem_R>();
        pushed->setMessageId(2000000 + ++sequence);
        pushed->setMessageClass(1);
        pushed->setMessageType(2);
        pushed->setTitle(std::string("새 쪽지"));
        pushed->setDate(screenbench::timeText(newest + 1));
        state.ResumeTiming();
        ui::NotificationCenter::defaultCenter().post("NewMessage", pushed);
        box.stage.harness().settle();
    }
    state.counters["rows"] = static_cast<double>(rowCount(box.list().dataList));
    state.SetComplexityN(listed);
}

}  // namespace

BENCHMARK(MessageBoxNextPage)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(MessageBoxNewMessage)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
