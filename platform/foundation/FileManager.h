#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

namespace ui {

struct FileInfo {
    std::string name;
    std::filesystem::path path;
    bool isDirectory = false;
    std::uintmax_t size = 0;
    Date creationDate{};  // birth time where the file system keeps one, else the modification date
    Date modificationDate{};
};

// Files and folders. Operations report failure by their result and never throw.
class FileManager {
  public:
    // The user's documents folder: the setter's, else $KAVRO_DOCUMENTS_DIR, else
    // $XDG_DATA_HOME/kavro6/Documents (~/.local/share/kavro6/Documents). Created on first use.
    static std::filesystem::path documentsDirectory();
    // Points the documents folder elsewhere (tests, a second user); nullopt restores the default.
    static void setDocumentsDirectory(std::optional<std::filesystem::path> folder);

    // `folder / name` for a name that comes from outside (a server's file name, a URL). None for
    // names that could leave the folder or are not plain names: empty, ".", "..", absolute, with a
    // '/' or '\' separator, or with a NUL.
    static std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& folder,
                                                         std::string_view name);

    static bool fileExists(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool createDirectory(const std::filesystem::path& path);
    // Writes a temporary file beside `path` and renames it over `path`, so readers see the old
    // contents or the new, never a part. The file is private to the user (0600).
    static bool writeAtomically(const std::filesystem::path& path, std::string_view contents);
    static std::optional<std::string> read(const std::filesystem::path& path);
    // Removes a file or a whole folder; true when nothing is left at `path`.
    static bool removeItem(const std::filesystem::path& path);
    // The entries of a folder sorted by name; none when it cannot be read.
    static std::optional<std::vector<FileInfo>> contentsOfDirectory(const std::filesystem::path& folder);
    static std::optional<FileInfo> attributes(const std::filesystem::path& path);
};

}  // namespace ui
