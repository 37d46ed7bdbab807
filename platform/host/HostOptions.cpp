/*
 * Lays environment variables over a HostOptions the program gives. Each variable that is set and
 * not empty replaces one field, and a value that does not parse is logged and leaves that field as
 * it was.
 */
#include "platform/host/HostOptions.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/Log.h"

namespace ui {

namespace {

// Unset and empty both come back as none, so an empty variable never overrides a default.
std::optional<std::string_view> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string_view(value);
}

// The whole text must be one finite, non-negative number: "2.5" gives 2.5, while "2s", "-1" and
// "inf" give none. strtod needs a terminated string, hence the copy.
std::optional<double> parseSeconds(std::string_view text) {
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || *end != '\0' || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

HostOptions HostOptions::fromEnvironment(HostOptions defaults) {
    HostOptions options = std::move(defaults);
    if (auto device = env("KAVRO_DEVICE")) {
        if (*device == "phone") {
            options.device = HostDevice::phone;
        } else if (*device == "tablet") {
            options.device = HostDevice::tablet;
        } else {
            log("host: KAVRO_DEVICE must be phone or tablet; ignored: " + std::string(*device));
        }
    }
    if (auto path = env("KAVRO_SNAPSHOT")) {
        options.snapshotPath = std::filesystem::path(*path);
    }
    if (auto after = env("KAVRO_SNAPSHOT_AFTER")) {
        if (auto seconds = parseSeconds(*after)) {
            options.snapshotAfter = *seconds;
        } else {
            log("host: KAVRO_SNAPSHOT_AFTER must be a number of seconds; ignored: " + std::string(*after));
        }
    }
    // Any value but "1" sets false, so "0" or "yes" turns off a default of true.
    if (auto exit = env("KAVRO_EXIT_AFTER_SNAPSHOT")) {
        options.exitAfterSnapshot = *exit == "1";
    }
    if (auto socket = env("KAVRO_AUTOMATION")) {
        options.automationSocket = std::filesystem::path(*socket);
    }
    if (auto clock = env("KAVRO_CLOCK")) {
        if (*clock == "virtual") {
            options.clockCanSkip = true;
        } else if (*clock == "real") {
            options.clockCanSkip = false;
        } else {
            log("host: KAVRO_CLOCK must be real or virtual; ignored: " + std::string(*clock));
        }
    }
    return options;
}

HostOptions HostOptions::fromEnvironment() {
    return fromEnvironment(HostOptions{});
}

}  // namespace ui
