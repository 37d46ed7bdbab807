#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace ui {

// A local path that may name anything (a folder, a FIFO, a device, a link to one of them): only a
// regular file counts, and reading one never blocks on what is not one.
class RegularFile {
  public:
    // Links are followed: a link to a regular file is one.
    static bool exists(const std::filesystem::path& path);
    // At most `limit` bytes from `offset` (fewer, or none, where the file ends first); nothing unless
    // the path is a regular file when checked and when opened (it is opened without blocking and
    // checked again).
    static std::optional<std::string> read(const std::filesystem::path& path, std::size_t limit,
                                           std::size_t offset = 0);
};

}  // namespace ui
