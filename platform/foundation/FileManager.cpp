/*
 * Implements FileManager with std::filesystem and POSIX calls, using the error_code overloads so
 * nothing throws. The documents folder is resolved on every call: first a mutex-guarded
 * process-wide override, then environment variables, then HOME. It is created before it is
 * returned. Writes go through a temporary file, fsync and rename. Reads and listings return
 * nullopt on failure, and listings are assembled from attributes().
 */
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace ui {
namespace fs = std::filesystem;
namespace {

// Guards documentsOverride, which documentsDirectory reads and setDocumentsDirectory writes from
// any thread.
std::mutex folderMutex;
std::optional<fs::path> documentsOverride;

Date fromTimespec(std::int64_t seconds, std::uint32_t nanoseconds) {
    // Nanoseconds become a fraction of a second: 500000000 ns adds 0.5 s.
    return fromTimeIntervalSince1970(static_cast<double>(seconds) + nanoseconds / 1e9);
}

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        // write may store fewer bytes than asked, so the loop drops what was written and retries
        // the rest. EINTR is retried; any other error fails.
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

fs::path FileManager::documentsDirectory() {
    fs::path folder;
    {
        // The lock is held only while copying the override, so the directory creation below runs
        // unlocked.
        std::lock_guard lock(folderMutex);
        if (documentsOverride)
            folder = *documentsOverride;
    }
    if (folder.empty()) {
        if (const char* env = std::getenv("KAVRO_DOCUMENTS_DIR"); env && *env) {
            folder = env;
        } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
            folder = fs::path(data) / "kavro6" / "Documents";
        } else {
            const char* home = std::getenv("HOME");
            // With HOME unset or empty, the base is /tmp, giving /tmp/.local/share/... instead.
            folder = fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "kavro6" / "Documents";
        }
    }
    createDirectory(folder);
    return folder;
}

void FileManager::setDocumentsDirectory(std::optional<fs::path> folder) {
    std::lock_guard lock(folderMutex);
    documentsOverride = std::move(folder);
}

std::optional<fs::path> FileManager::safeJoin(const fs::path& folder, std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    // The view has length 3, so NUL counts as a character to reject; a plain literal would end at
    // the NUL. Absolute names start with '/' and are caught here too.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::nullopt;
    return folder / fs::path(std::string(name));
}

bool FileManager::fileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool FileManager::isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool FileManager::createDirectory(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories reports false for a folder that already existed, so existence is checked
    // afterwards instead.
    return fs::is_directory(path, error);
}

bool FileManager::writeAtomically(const fs::path& path, std::string_view contents) {
    // A bare file name has no parent, so "." keeps the temporary file in the same folder and the
    // rename stays within one file system.
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // "notes.txt" gives ".notes.txt.XXXXXX". mkstemp overwrites the Xs in place, hence data(), and
    // creates the file with mode 0600.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // The fsync comes before the rename, so the name never points at contents that are not yet on
    // disk.
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    // close is called even after a failed write, so the descriptor is always released.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::optional<std::string> FileManager::read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A folder can open as a stream without error, so it is rejected explicitly.
    if (!in || isDirectory(path))
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // Only a read error (badbit) counts as failure.
    if (in.bad())
        return std::nullopt;
    return std::move(out).str();
}

bool FileManager::removeItem(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    // symlink_status sees a dangling link itself, so a link still left at `path` counts as
    // something remaining.
    return !error && !fs::exists(fs::symlink_status(path, error));
}

std::optional<FileInfo> FileManager::attributes(const fs::path& path) {
    struct statx info {};
    // AT_SYMLINK_NOFOLLOW reports a symlink itself rather than its target. When the file system
    // keeps no birth time, the kernel clears STATX_BTIME from stx_mask.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileInfo result;
    result.name = path.filename().string();
    result.path = path;
    result.isDirectory = S_ISDIR(info.stx_mode);
    result.size = info.stx_size;
    result.modificationDate = fromTimespec(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    result.creationDate = (info.stx_mask & STATX_BTIME)
                              ? fromTimespec(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                              : result.modificationDate;
    return result;
}

std::optional<std::vector<FileInfo>> FileManager::contentsOfDirectory(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    std::vector<FileInfo> entries;
    for (const auto& entry : it) {
        // Entries whose attributes cannot be read are skipped rather than failing the whole
        // listing.
        if (auto info = attributes(entry.path()))
            entries.push_back(std::move(*info));
    }
    // Sorting by byte-wise name makes the order independent of the directory's iteration order.
    std::sort(entries.begin(), entries.end(),
              [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
    return entries;
}

}  // namespace ui
