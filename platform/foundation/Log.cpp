/*
 * Writes each log line under one mutex, either to the sink when one is set or to stderr followed
 * by a newline.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>

namespace ui {
namespace {

std::mutex logMutex;
Log::Sink& sink() {
    // Allocated once and never deleted, so logging still works from destructors that run at exit.
    static Log::Sink* instance = new Log::Sink;
    return *instance;
}

}  // namespace

void log(std::string_view line) {
    std::lock_guard lock(logMutex);
    if (sink()) {
        sink()(std::string(line));
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(logMutex);
    ui::sink() = std::move(sink);
}

}  // namespace ui
