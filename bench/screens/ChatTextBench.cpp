// One message of another member, of 1 KB, 10 KB and 100 KB, laid out in the newer room's row, the
// older room's row and the chat list's preview, for the texts that are hardest to scan or lay out
// (tests/app/chatroom/WorstCaseTexts.h). Each step shows a message the rows have not seen, so
// nothing is kept from a step before. The figure is the ratio of the sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatlist/ChatlistItemCell.h"
#include "chatroom/ChatMessageCell.h"
#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatView.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "platform/uikit/Painter.h"
#include "tests/app/chatroom/WorstCaseTexts.h"

namespace {

// A message the rows have not seen: the step's number leads its text.
std::shared_ptr<RP_ChatMessageItem_R> message(const std::string& text, long step) {
    auto m = std::make_shared<RP_ChatMessageItem_R>();
    m->setRoomId(std::string("R1"));
    m->setChatId("c" + std::to_string(step));
    m->setChatSequence(static_cast<std::int32_t>(step));
    m->setChatterId(std::string("minsu.kim"));
    m->setChatterInfo(std::string("김민수"));
    m->setChatTime(screenbench::timeText(step));
    m->setChatType(1);
    m->setChatContent(std::to_string(step) + " " + text);
    return m;
}

constexpr double rowWidth = 390;

template <class Show>
void layOut(benchmark::State& state, Show&& show) {
    const auto bytes = static_cast<std::size_t>(state.range(1));
    const auto worst = worstcase::texts(bytes).at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(worst.name);
    screenbench::Stage stage;
    const std::string& text = worst.text;
    // Counted across runs and repetitions: no text is shown twice.
    static long step = 0;
    for (auto _ : state)
        show(message(text, ++step));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void NewerRow(benchmark::State& state) {
    layOut(state, [](const std::shared_ptr<RP_ChatMessageItem_R>& m) {
        auto cell = std::make_shared<ChatMessageCell>();
        const double height = ChatMessageCell::heightFor(*m, rowWidth);
        cell->setFrame({0, 0, rowWidth, height});
        cell->data = m;
        cell->configureCell();
        cell->layoutIfNeeded();
        benchmark::DoNotOptimize(cell->message->frame());
    });
}

void OlderRow(benchmark::State& state) {
    layOut(state, [](const std::shared_ptr<RP_ChatMessageItem_R>& m) {
        auto row = std::make_shared<ChatView>(ui::TableViewCellStyle::defaultStyle, "chatView");
        row->setFrame({0, 0, rowWidth, ChatView::heightForMessage(*m)});
        row->setData(m);
        row->layoutIfNeeded();
        benchmark::DoNotOptimize(row->otherChatTextView->frame());
    });
}

void ListPreview(benchmark::State& state) {
    layOut(state, [](const std::shared_ptr<RP_ChatMessageItem_R>& m) {
        auto room = std::make_shared<RP_ChatRoomListItem_R>();
        room->setRoomId(std::string("R1"));
        room->setRoomName(std::string("개발팀"));
        room->setLastChatContent(m->chatContent());
        room->setLastChatTime(m->chatTime());
        auto cell = std::make_shared<ChatlistItemCell>();
        cell->setFrame({0, 0, rowWidth, 72});
        cell->data = room;
        cell->configureCell();
        cell->layoutIfNeeded();
        benchmark::DoNotOptimize(cell->desc->frame());
    });
}

// A peer's link of 4,000 and of 40,000 characters in the older room's row, laid out and drawn: a
// long text is laid out in pieces, and each piece's last line once more at the start of the next.
void OlderRowLongLink(benchmark::State& state) {
    std::string link = "https://example.com/";
    while (link.size() < static_cast<std::size_t>(state.range(0)))
        link += "a/";
    screenbench::Stage stage;
    static long step = 0;
    for (auto _ : state) {
        auto m = message(link, ++step);
        auto row = std::make_shared<ChatView>(ui::TableViewCellStyle::defaultStyle, "chatView");
        row->setFrame({0, 0, rowWidth, ChatView::heightForMessage(*m)});
        row->setData(m);
        row->layoutIfNeeded();
        benchmark::DoNotOptimize(ui::renderImage(*row));
    }
    state.counters["characters"] = static_cast<double>(link.size());
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"case", "bytes"});
    for (long c = 0; c < static_cast<long>(worstcase::texts(0).size()); ++c)
        for (long bytes : {1L << 10, 10L << 10, 100L << 10})
            b->Args({c, bytes});
}

}  // namespace

BENCHMARK(NewerRow)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(OlderRow)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(ListPreview)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(OlderRowLongLink)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
