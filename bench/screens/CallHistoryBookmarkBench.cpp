// The IP-phone call history and the bookmark screen: the next page of twenty calls merged into
// 500 and 50,000 listed calls through the list's answer (merged by call, sorted newest first,
// shown), and a bookmark answer whose top level holds 500 or 50,000 entries (decoded, both pages
// rebuilt, shown). The figures are the ratios of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "profile/bookmark/BookMarkViewController.h"
#include "profile/bookmark/UserBookMarkLayout.h"
#include "profile/callhistory/CallHistoryListLayout.h"
#include "ui/base/BaseViewController.h"

namespace {

using entity::Json;

// Call i is older than call i - 1; calls in and out, every third missed and unread.
Json call(long i, long newest) {
    return {{"callSeq", 1000000 - i},
            {"callType", static_cast<int>(i % 3)},
            {"callId", "call" + std::to_string(i)},
            {"userId", screenbench::memberId(static_cast<int>(i % 97))},
            {"userType", 1},
            {"userName", "김민" + std::to_string(i % 97)},
            {"userPosition", "선임"},
            {"phoneNumber", "010-1234-" + std::to_string(1000 + i % 9000)},
            {"isRead", i % 3 == 0 ? 0 : 1},
            {"date", screenbench::timeText(newest - i * 7)},
            {"duration", "00:01:23"}};
}

std::string calls(long from, long count, long newest) {
    Json list = Json::array();
    for (long i = from; i < from + count; ++i)
        list.push_back(call(i, newest));
    return Json{{"calls", list}}.dump();
}

constexpr long newest = 500000 * 7L;

class Host : public BaseViewController {};

void CallHistoryNextPage(benchmark::State& state) {
    const long listed = state.range(0);
    screenbench::Stage stage;
    auto host = stage.show(std::make_shared<Host>());
    auto list = std::make_shared<CallHistoryListLayout>();
    list->attach();
    list->parentVC = host;
    const auto bounds = host->view()->bounds();
    list->setFrame({0, 100, bounds.width(), bounds.height() - 100});
    host->view()->addSubview(list);
    list->queryData();
    stage.channel->answer("callHistoryList", calls(0, listed, newest));
    stage.harness().advance(0.5);
    const ListRows shown = *list->dataList;
    const std::string next = calls(listed, list->countPerPage, newest);
    for (auto _ : state) {
        state.PauseTiming();
        *list->dataList = shown;
        list->queryMoreData(listed);
        state.ResumeTiming();
        stage.channel->answer("callHistoryListMore", next);
        stage.harness().settle();
    }
    state.counters["rows"] = static_cast<double>(rowCount(list->dataList));
    state.SetComplexityN(listed);
}

// One level of the user's own bookmarks: every tenth a group, the rest links.
std::string bookmarks(long count) {
    Json list = Json::array();
    for (long i = 0; i < count; ++i) {
        Json item{{"type", i % 10 == 0 ? 1 : 0},
                  {"id", 10000 + i},
                  {"pid", 0},
                  {"name", "즐겨찾기 " + std::to_string(i)},
                  {"isUserGroup", true},
                  {"order", i}};
        if (i % 10 == 0)
            item["bookmarks"] = Json::array();
        else
            item["url"] = "https://site" + std::to_string(i) + ".kavro.example/";
        list.push_back(std::move(item));
    }
    return Json{{"bookmarks", list}}.dump();
}

void BookmarkLevel(benchmark::State& state) {
    const long count = state.range(0);
    screenbench::Stage stage;
    auto screen = stage.show(std::make_shared<BookMarkViewController>());
    const std::string answer = bookmarks(count);
    for (auto _ : state) {
        state.PauseTiming();
        screen->requestBookmarks();
        state.ResumeTiming();
        stage.channel->answer("MyBookmarkList", answer);
        stage.harness().settle();
    }
    state.counters["rows"] = static_cast<double>(rowCount(screen->userBookMarkLayout->dataList));
    state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(CallHistoryNextPage)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BookmarkLevel)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
