#include "platform/services/RunnableFile.h"

#include <gio/gio.h>

#include <algorithm>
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

// A DOS or Windows program starts "MZ", as text may too ("MZ,Mozambique"). It is one when the DOS
// header's e_lfanew points to the signature of a newer header (PE; NE of 16-bit Windows; LE and LX of
// DOS extenders and OS/2), or when the header alone describes a DOS program: its last page is less than
// a page, it has pages and a header of at least the fixed fields. A text's third and fourth bytes are
// letters, which make the last page far longer than a page.
constexpr std::size_t newHeaderOffsetField = 0x3C;
constexpr std::array<std::string_view, 4> newHeaderSignatures{std::string_view{"PE\0\0", 4}, "NE", "LE",
                                                              "LX"};
constexpr std::size_t longestSignature = 4;

std::uint32_t littleEndian(std::string_view head, std::size_t at, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(head[at + i]);
    }
    return value;
}

// Where the header says the newer header is; none where the start is no DOS header.
std::optional<std::size_t> newHeaderOffset(std::string_view head) {
    if (!head.starts_with("MZ") || head.size() < newHeaderOffsetField + 4) {
        return std::nullopt;
    }
    return littleEndian(head, newHeaderOffsetField, 4);
}

bool startsWithNewHeaderSignature(std::string_view bytes) {
    return std::any_of(newHeaderSignatures.begin(), newHeaderSignatures.end(),
                       [bytes](std::string_view signature) { return bytes.starts_with(signature); });
}

bool isDosProgramHeader(std::string_view head) {
    constexpr std::size_t fixedFields = 0x1C;
    constexpr std::uint32_t page = 512;
    constexpr std::uint32_t paragraph = 16;
    if (!head.starts_with("MZ") || head.size() < fixedFields) {
        return false;
    }
    const std::uint32_t lastPageBytes = littleEndian(head, 2, 2);
    const std::uint32_t pages = littleEndian(head, 4, 2);
    const std::uint32_t headerParagraphs = littleEndian(head, 8, 2);
    return lastPageBytes < page && pages > 0 && headerParagraphs * paragraph >= fixedFields &&
           headerParagraphs * paragraph <= pages * page;
}

bool isWindowsProgram(std::string_view head) {
    if (isDosProgramHeader(head)) {
        return true;
    }
    const auto offset = newHeaderOffset(head);
    return offset && *offset <= head.size() && startsWithNewHeaderSignature(head.substr(*offset));
}

// The same for a header that points past the start read: the signature is read where it points.
bool hasNewHeaderFurtherOn(const std::filesystem::path& path, std::string_view head) {
    const auto offset = newHeaderOffset(head);
    if (!offset || *offset + longestSignature <= head.size()) {
        return false;
    }
    const auto signature = RegularFile::read(path, longestSignature, *offset);
    return signature && startsWithNewHeaderSignature(*signature);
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
    return canRunAProgram(path.filename().string(), head) || hasNewHeaderFurtherOn(path, head);
}

}  // namespace ui
