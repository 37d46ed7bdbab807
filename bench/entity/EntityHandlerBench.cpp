// Decoding a department list of 5,000 members with EntityHandler, next to parsing the same bytes alone.
// Each benchmark reports per_model_ns: its time per iteration divided by the number of members.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <string>

#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"

namespace {

constexpr int kMembers = 5000;

std::shared_ptr<RP_DptList_R> departmentList() {
    auto list = std::make_shared<RP_DptList_R>();
    entity::ModelList<RP_DptUser_R> users;
    for (int i = 0; i < kMembers; ++i) {
        auto u = std::make_shared<RP_DptUser_R>();
        std::string n = std::to_string(i);
        u->setUID("user" + n), u->setRuID("r" + n), u->setUNM("Member " + n), u->setGID(100 + i % 50);
        u->setGNM("Department " + std::to_string(i % 50)), u->setCNM("Company"), u->setPoz("Engineer");
        u->setYNo(i % 7), u->setTel1("02-555-" + n), u->setMob1("010-5555-" + n);
        u->setEml1("user" + n + "@example.com"), u->setPic("/pic/" + n + ".jpg"), u->setSta(i % 3);
        u->setSeq(i);
        users.push_back(std::move(u));
    }
    list->setUsers(std::move(users));
    return list;
}

const std::string& jsonBytes() {
    static const std::string bytes =
        *EntityHandler::forClass<RP_DptList_R>().convertToJson(*departmentList());
    return bytes;
}

const std::string& xmlBytes() {
    static const std::string bytes = *EntityHandler::forClass<RP_DptList_R>().convertToXml(*departmentList());
    return bytes;
}

// Runs body once per iteration and reports its time per member.
template <class Body>
void perModel(benchmark::State& state, size_t bytes, Body body) {
    double nanoseconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        nanoseconds +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_model_ns"] =
        benchmark::Counter(nanoseconds / kMembers, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_DecodeJson(benchmark::State& state) {
    auto handler = EntityHandler::forClass<RP_DptList_R>();
    const std::string& bytes = jsonBytes();
    perModel(state, bytes.size(), [&] {
        auto list = handler.convert<RP_DptList_R>(bytes);
        if (!list || list->users()->size() != kMembers) {
            state.SkipWithError("the list did not decode");
        }
        benchmark::DoNotOptimize(list);
    });
}

void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string& bytes = jsonBytes();
    perModel(state, bytes.size(), [&] {
        auto value = entity::Json::parse(bytes, nullptr, false);
        benchmark::DoNotOptimize(value);
    });
}

void BM_DecodeXml(benchmark::State& state) {
    auto handler = EntityHandler::forClass<RP_DptList_R>();
    const std::string& bytes = xmlBytes();
    perModel(state, bytes.size(), [&] {
        auto list = handler.convert<RP_DptList_R>(bytes);
        if (!list || list->users()->size() != kMembers) {
            state.SkipWithError("the list did not decode");
        }
        benchmark::DoNotOptimize(list);
    });
}

void BM_ParseXmlOnly(benchmark::State& state) {
    const std::string& bytes = xmlBytes();
    perModel(state, bytes.size(), [&] {
        xmlDoc* doc =
            xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    });
}

}  // namespace

BENCHMARK(BM_DecodeJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseXmlOnly)->Unit(benchmark::kMillisecond);
