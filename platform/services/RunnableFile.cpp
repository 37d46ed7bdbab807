#include "platform/services/RunnableFile.h"

#include <gio/gio.h>

#include <array>
#include <memory>
#include <string>

#include "platform/foundation/Text.h"
#include "platform/services/RegularFile.h"

namespace ui {

namespace {

// Types whose default application runs them, with the types the database makes their kind
// (text/x-python3 is a text/x-python). Names some databases lack match nothing there. Programs the
// database types as application/x-executable are caught apart: that type is also the parent of
// every script type, JSON included.
constexpr std::array runnableTypes{
    "application/x-sharedlib",
    "application/x-pie-executable",
    "application/x-shellscript",
    "text/x-python",
    "application/x-perl",
    "application/x-ruby",
    "text/x-lua",
    "application/x-awk",
    "text/x-tcl",
    "application/x-desktop",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/x-ms-dos-executable",
    "application/x-ms-ne-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-bat",
    "application/vnd.appimage",
    "application/x-iso9660-appimage",
};
// What a compatibility layer registers for the Windows names it runs (.bat, .lnk, ...).
constexpr std::string_view compatibilityLayerPrefix = "application/x-wine-extension-";
// Windows programs, scripts, installers and shortcuts, refused by name: the database types several
// as text (.js, .vbs, .reg, .url), and a compatibility layer registered for them runs them all.
constexpr std::array windowsRunnableExtensions{
    "exe", "msi", "bat", "cmd", "com", "scr", "pif", "cpl", "msc", "lnk",
    "vbs", "vbe", "js",  "jse", "wsf", "hta", "ps1", "reg", "url",
};

using TypeName = std::unique_ptr<gchar, decltype(&g_free)>;

bool isRunnableType(const gchar* type) {
    if (!type) {
        return false;
    }
    if (std::string_view(type).starts_with(compatibilityLayerPrefix)) {
        return true;
    }
    for (const char* runnable : runnableTypes) {
        if (g_content_type_is_a(type, runnable)) {
            return true;
        }
    }
    // A program of any other kind; GIO counts every text as one too, and texts are judged above.
    return g_content_type_can_be_executable(type) && !g_content_type_is_a(type, "text/plain");
}

bool hasWindowsRunnableExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string extension = Text::lowercase(name.substr(dot + 1));
    for (const char* runnable : windowsRunnableExtensions) {
        if (extension == runnable) {
            return true;
        }
    }
    return false;
}

// Only the starts of runnable files: the database's other signatures are words a note may begin
// with ("use strict", "BEGIN {"), and what such text is, its name says. "#!": the kernel runs it
// through the program it names; ELF: a program or a library, an AppImage too; "MZ": a Windows
// program.
constexpr std::array<std::string_view, 4> runnableStarts{"#!", "\177ELF", "MZ", "[Desktop Entry]"};

bool startsAsRunnable(std::string_view head) {
    for (auto start : runnableStarts) {
        if (head.starts_with(start)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool RunnableFile::canRunAProgram(std::string_view name, std::string_view head) {
    if (startsAsRunnable(head) || hasWindowsRunnableExtension(name)) {
        return true;
    }
    const std::string filename(name);
    TypeName byName(g_content_type_guess(filename.c_str(), nullptr, 0, nullptr), g_free);
    return isRunnableType(byName.get());
}

bool RunnableFile::canRunAProgram(const std::filesystem::path& path) {
    auto head = RegularFile::read(path, sniffedBytes);
    return canRunAProgram(path.filename().string(), head.value_or(std::string()));
}

}  // namespace ui
