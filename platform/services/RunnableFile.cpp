#include "platform/services/RunnableFile.h"

#include <gio/gio.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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
// Windows programs, scripts, installers and their patches, shortcuts, setup information and help
// files (which run scripts), refused by name: the database types several as text (.js, .vbs, .reg,
// .url, .inf), and a compatibility layer registered for them runs them all.
constexpr std::array windowsRunnableExtensions{
    "exe", "msi", "msp", "mst",  "bat", "cmd", "com", "scr", "pif",         "cpl", "msc",
    "lnk", "scf", "url", "vbs",  "vbe", "vb",  "js",  "jse", "wsf",         "wsh", "wsc",
    "ws",  "hta", "ps1", "psm1", "reg", "inf", "chm", "hlp", "application",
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
// through the program it names; ELF: a program or a library, an AppImage too.
constexpr std::array<std::string_view, 3> runnableStarts{"#!", "\177ELF", "[Desktop Entry]"};

bool startsAsRunnable(std::string_view head) {
    for (auto start : runnableStarts) {
        if (head.starts_with(start)) {
            return true;
        }
    }
    return false;
}

// A Windows program starts "MZ", as text may too ("MZ,Mozambique"): it is one when the DOS header's
// e_lfanew points to the PE signature.
constexpr std::size_t peOffsetField = 0x3C;
constexpr std::string_view peSignature{"PE\0\0", 4};

// Where the header says the PE signature is; none where the start is no DOS header.
std::optional<std::size_t> peSignatureOffset(std::string_view head) {
    if (!head.starts_with("MZ") || head.size() < peOffsetField + 4) {
        return std::nullopt;
    }
    std::uint32_t offset = 0;
    for (std::size_t i = 4; i-- > 0;) {
        offset = offset << 8 | static_cast<unsigned char>(head[peOffsetField + i]);
    }
    return offset;
}

bool isWindowsProgram(std::string_view head) {
    const auto offset = peSignatureOffset(head);
    return offset && *offset <= head.size() && head.substr(*offset).starts_with(peSignature);
}

// The same for a header that points past the start read: the signature is read where it points.
bool hasPeSignatureFurtherOn(const std::filesystem::path& path, std::string_view head) {
    const auto offset = peSignatureOffset(head);
    return offset && *offset + peSignature.size() > head.size() &&
           RegularFile::read(path, peSignature.size(), *offset) == peSignature;
}

}  // namespace

bool RunnableFile::canRunAProgram(std::string_view name, std::string_view head) {
    if (startsAsRunnable(head) || isWindowsProgram(head) || hasWindowsRunnableExtension(name)) {
        return true;
    }
    const std::string filename(name);
    TypeName byName(g_content_type_guess(filename.c_str(), nullptr, 0, nullptr), g_free);
    return isRunnableType(byName.get());
}

bool RunnableFile::canRunAProgram(const std::filesystem::path& path) {
    const std::string head = RegularFile::read(path, sniffedBytes).value_or(std::string());
    return canRunAProgram(path.filename().string(), head) || hasPeSignatureFurtherOn(path, head);
}

}  // namespace ui
