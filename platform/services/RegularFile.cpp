/*
 * Reads regular files without blocking on FIFOs or devices. The path is checked, opened
 * non-blocking, then checked again on the descriptor before at most a limit of bytes is read.
 */
#include "platform/services/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace ui {

bool RegularFile::exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> RegularFile::read(const std::filesystem::path& path, std::size_t limit,
                                             std::size_t offset) {
    // Checked before it is opened, and again on what was opened: it may have been swapped in between.
    if (!exists(path)) {
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0) {
        content.emplace();
        char buffer[8192];
        while (content->size() < limit) {
            // Reads in chunks of at most 8192 bytes: a limit of 10000 takes 8192, then 1808; a
            // limit of 0 gives an empty string.
            const std::size_t wanted = std::min(sizeof buffer, limit - content->size());
            const ssize_t got = ::read(fd, buffer, wanted);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                // A read error discards what was already read, so a partial file is never
                // returned.
                content.reset();
                break;
            }
            if (got == 0) {
                break;
            }
            content->append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return content;
}

}  // namespace ui
