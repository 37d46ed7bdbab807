/*
 * Reports the operating system's major version, computed once and cached. collect reads VERSION_ID
 * from /etc/os-release and falls back to the kernel release from uname. info guards the cache with
 * a mutex, so concurrent first calls collect only once.
 */
#include "frameworks/quenbylib/Device.h"

#include <sys/utsname.h>

#include <cctype>
#include <fstream>
#include <mutex>
#include <optional>

namespace {

struct Info {
    int majorVersion = 0;
};

// Reads digits from the start until a non-digit: "22.04" gives 22, "6.1.0" gives 6, and text with
// no leading digit gives 0. Digit reading stops once the value reaches 100000, so int cannot
// overflow.
int leadingNumber(const std::string& text) {
    int value = 0;
    std::size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return value;
}

// A value of /etc/os-release ("KEY=value" or KEY="value").
std::optional<std::string> osRelease(const std::string& key) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // Only a line starting with the key and then "=" matches, so a longer key that begins with
        // the same letters is passed over.
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

Info collect() {
    Info info;
    // A desktop's kernel version says little about the system; the distribution's release is the
    // closer match to a phone's system version.
    if (auto version = osRelease("VERSION_ID"); version && leadingNumber(*version) > 0) {
        info.majorVersion = leadingNumber(*version);
    } else if (utsname names{}; ::uname(&names) == 0) {
        info.majorVersion = leadingNumber(names.release);
    }
    return info;
}

std::mutex infoMutex;
std::optional<Info> cached;

const Info& info() {
    std::lock_guard lock(infoMutex);
    if (!cached)
        cached = collect();
    return *cached;
}

}  // namespace

void Device::initInfo() {
    info();
}

int Device::getMajorVersion() {
    return info().majorVersion;
}
