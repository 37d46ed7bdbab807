#pragma once

#include <filesystem>
#include <string_view>

namespace ui {

// Whether a file handed to the desktop's default application could run a program: an executable
// or a library, a script, a launcher entry, a Java archive or launch file, an AppImage, a DOS or Windows
// program, script, installer, shortcut or help file (run through a compatibility layer). Judged by the type
// its name gives it and, apart, by the start of a runnable file (a program, "#!", a launcher entry), so a
// script named as a text or a program named as a document is caught as well. Other text (plain, JSON, notes
// whatever words they begin with, program sources that no desktop runs when opened) is not.
class RunnableFile {
  public:
    // As much of the start as the desktop reads to type a local file.
    static constexpr std::size_t sniffedBytes = 4096;

    static bool canRunAProgram(const std::filesystem::path& path);
    // The same from a name and the file's first bytes (empty: judged by the name alone); a Windows
    // header's signature past those bytes is not looked for.
    static bool canRunAProgram(std::string_view name, std::string_view head);
};

}  // namespace ui
