/*
 * Keeps the process-wide list of service requests behind one mutex. record appends, entries copies
 * all records or one service's in order, and clear empties the list.
 */
#include "platform/services/ServiceLog.h"

namespace ui {

std::mutex& ServiceLog::mutex() {
    // Allocated and never destroyed, so records made during static destruction still find it.
    static std::mutex* instance = new std::mutex;
    return *instance;
}

std::vector<ServiceRecord>& ServiceLog::storage() {
    static auto* instance = new std::vector<ServiceRecord>;
    return *instance;
}

void ServiceLog::record(std::string service, std::string action, std::string detail) {
    std::lock_guard lock(mutex());
    storage().push_back({std::move(service), std::move(action), std::move(detail)});
}

std::vector<ServiceRecord> ServiceLog::entries() {
    std::lock_guard lock(mutex());
    // Returns a copy, so callers read it without holding the lock.
    return storage();
}

std::vector<ServiceRecord> ServiceLog::entries(std::string_view service) {
    std::lock_guard lock(mutex());
    std::vector<ServiceRecord> result;
    for (const auto& entry : storage()) {
        if (entry.service == service) {
            result.push_back(entry);
        }
    }
    return result;
}

void ServiceLog::clear() {
    std::lock_guard lock(mutex());
    storage().clear();
}

}  // namespace ui
