// Peak memory of each decode: every measurement runs in a child process of its own, which resets its
// high-water mark, decodes the bytes once (keeping the result until it is measured) and reports how far
// its resident memory rose above where it stood, against the size of the message.
// Usage: bench_entity_peak [members...]   (default 5000 50000)

#include <libxml/parser.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <boost/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DepartmentList.h"

namespace {

long statusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

// Runs decode in a child and prints its peak above the starting point; decode returns what it
// kept, which the child describes.
void measure(const char* name, const std::string& bytes, const std::function<std::string()>& decode) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again from here
        long before = statusKilobytes("VmRSS");
        std::string outcome = decode();
        long peak = statusKilobytes("VmHWM") - before;
        std::printf("%-34s %10zu B %9ld kB %7.2fx  %s\n", name, bytes.size(), peak,
                    static_cast<double>(peak) * 1024.0 / static_cast<double>(bytes.size()), outcome.c_str());
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

std::string described(const std::shared_ptr<RP_DptList_R>& list) {
    if (!list) {
        return "refused";
    }
    return std::to_string(list->users() ? list->users()->size() : 0) + " members";
}

void measureList(int members) {
    const std::string json = benchdata::jsonBytes(members);
    const std::string xml = benchdata::xmlBytes(members);
    const std::string n = std::to_string(members);
    const auto handler = EntityHandler::forClass<RP_DptList_R>();

    measure(("decode JSON " + n).c_str(), json,
            [&] { return described(handler.convert<RP_DptList_R>(json)); });
    measure(("parse JSON Boost.JSON arena " + n).c_str(), json, [&] {
        boost::json::monotonic_resource arena;
        auto value = boost::json::parse(json, &arena);
        return std::to_string(value.at("users").as_array().size()) + " values";
    });
    measure(("parse JSON nlohmann " + n).c_str(), json, [&] {
        auto value = entity::Json::parse(json, nullptr, false);
        return std::to_string(value["users"].size()) + " values";
    });
    measure(("anchor simdjson on-demand " + n).c_str(), json, [&] {
        simdjson::padded_string text(json);
        simdjson::ondemand::parser parser;
        std::vector<benchdata::PlainMember> out;
        bool read = benchdata::readPlain(parser, text, out);
        return read ? std::to_string(out.size()) + " structs" : std::string("failed");
    });
    measure(("decode XML " + n).c_str(), xml, [&] { return described(handler.convert<RP_DptList_R>(xml)); });
    measure(("parse XML libxml2 " + n).c_str(), xml, [&] {
        xmlDoc* doc =
            xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        bool parsed = doc != nullptr;
        xmlFreeDoc(doc);
        return parsed ? std::string("document") : std::string("failed");
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {5000, 50000};
    }
    std::printf("%-34s %12s %12s %8s  %s\n", "measurement", "message", "peak", "ratio", "result");
    for (int members : sizes) {
        measureList(members);
    }
    const std::string hostile = benchdata::emptyObjects(1000000);
    const auto handler = EntityHandler::forClass<RP_DptList_R>();
    measure("decode JSON 1,000,000 x {}", hostile,
            [&] { return described(handler.convert<RP_DptList_R>(hostile)); });
    return 0;
}
