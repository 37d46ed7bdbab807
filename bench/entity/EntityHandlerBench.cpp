// Decoding a department list of 5,000 and 50,000 members side by side on the same bytes: the library's
// decode, its parser alone, nlohmann::json's parser (the value tree models are written into), and
// simdjson's on-demand reader filling plain structs as the anchor; the same for the XML form with
// libxml2 alone. Each benchmark reports per_model_ns: its time per iteration divided by the members.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <boost/json.hpp>

#include <chrono>
#include <map>
#include <string>

#include "DepartmentList.h"

namespace {

const std::string& jsonBytes(int members) {
    static std::map<int, std::string> cache;
    auto [it, added] = cache.try_emplace(members);
    if (added)
        it->second = benchdata::jsonBytes(members);
    return it->second;
}

const std::string& xmlBytes(int members) {
    static std::map<int, std::string> cache;
    auto [it, added] = cache.try_emplace(members);
    if (added)
        it->second = benchdata::xmlBytes(members);
    return it->second;
}

// Runs body once per iteration and reports its time per member.
template <class Body>
void perModel(benchmark::State& state, size_t bytes, Body body) {
    const auto members = static_cast<double>(state.range(0));
    double nanoseconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        nanoseconds +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_model_ns"] =
        benchmark::Counter(nanoseconds / members, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_DecodeJson(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    auto handler = EntityHandler::forClass<RP_DptList_R>();
    const std::string& bytes = jsonBytes(members);
    perModel(state, bytes.size(), [&] {
        auto list = handler.convert<RP_DptList_R>(bytes);
        if (!list || !list->users() || static_cast<int>(list->users()->size()) != members) {
            state.SkipWithError("the list did not decode");
        }
        benchmark::DoNotOptimize(list);
    });
}

// The library's parser alone: Boost.JSON into one arena per message.
void BM_ParseJsonBoost(benchmark::State& state) {
    const std::string& bytes = jsonBytes(static_cast<int>(state.range(0)));
    perModel(state, bytes.size(), [&] {
        boost::json::monotonic_resource arena;
        auto value = boost::json::parse(bytes, &arena);
        benchmark::DoNotOptimize(value);
    });
}

void BM_ParseJsonNlohmann(benchmark::State& state) {
    const std::string& bytes = jsonBytes(static_cast<int>(state.range(0)));
    perModel(state, bytes.size(), [&] {
        auto value = entity::Json::parse(bytes, nullptr, false);
        benchmark::DoNotOptimize(value);
    });
}

// The anchor: simdjson on-demand into plain structs (the padded copy made once, outside the timing).
void BM_AnchorSimdjsonOnDemand(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    const std::string& bytes = jsonBytes(members);
    simdjson::padded_string text(bytes);
    simdjson::ondemand::parser parser;
    std::vector<benchdata::PlainMember> out;
    perModel(state, bytes.size(), [&] {
        if (!benchdata::readPlain(parser, text, out) || static_cast<int>(out.size()) != members) {
            state.SkipWithError("the anchor did not read the list");
        }
        benchmark::DoNotOptimize(out);
    });
}

void BM_DecodeXml(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    auto handler = EntityHandler::forClass<RP_DptList_R>();
    const std::string& bytes = xmlBytes(members);
    perModel(state, bytes.size(), [&] {
        auto list = handler.convert<RP_DptList_R>(bytes);
        if (!list || !list->users() || static_cast<int>(list->users()->size()) != members) {
            state.SkipWithError("the list did not decode");
        }
        benchmark::DoNotOptimize(list);
    });
}

void BM_ParseXmlLibxml2(benchmark::State& state) {
    const std::string& bytes = xmlBytes(static_cast<int>(state.range(0)));
    perModel(state, bytes.size(), [&] {
        xmlDoc* doc =
            xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    });
}

}  // namespace

BENCHMARK(BM_DecodeJson)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonBoost)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonNlohmann)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorSimdjsonOnDemand)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeXml)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseXmlLibxml2)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
