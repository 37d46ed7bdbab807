#include "platform/services/RunnableFile.h"

#include <gio/gio.h>

#include <array>
#include <memory>
#include <string>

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

}  // namespace

bool RunnableFile::canRunAProgram(std::string_view name, std::string_view head) {
    // The kernel runs any file that starts with "#!" through the program it names.
    if (head.starts_with("#!")) {
        return true;
    }
    const std::string filename(name);
    TypeName byName(g_content_type_guess(filename.c_str(), nullptr, 0, nullptr), g_free);
    if (isRunnableType(byName.get())) {
        return true;
    }
    if (head.empty()) {
        return false;
    }
    TypeName byContent(
        g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(head.data()), head.size(), nullptr),
        g_free);
    return isRunnableType(byContent.get());
}

bool RunnableFile::canRunAProgram(const std::filesystem::path& path) {
    auto head = RegularFile::read(path, sniffedBytes);
    return canRunAProgram(path.filename().string(), head.value_or(std::string()));
}

}  // namespace ui
