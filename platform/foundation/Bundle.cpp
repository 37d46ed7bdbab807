/*
 * Finds the resource folder (a set override, else an environment variable, else "resources" beside
 * the running program) and resolves resource paths inside it through FileManager::safeJoin. Parses
 * .strings files of "key" = "value"; entries into maps and caches each parsed file by path under
 * mutex_; setBundlePath empties the cache because the paths change. localizedString and infoValue
 * look keys up in those tables, falling back to the key itself or to a fixed default.
 */
#include "platform/foundation/Bundle.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/FileManager.h"

namespace ui {
namespace fs = std::filesystem;
namespace {

fs::path programFolder() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // /proc/self/exe exists only on Linux; when it cannot be read, the working directory stands in
    // for the program's folder.
    return error ? fs::current_path(error) : exe.parent_path();
}

// Reads one quoted string at `i` (which is at the opening quote); moves `i` past the closing one.
std::optional<std::string> quoted(std::string_view text, std::size_t& i) {
    // Without a quote at i there is no string; an unterminated string yields none, with i left at
    // the end of the text.
    if (i >= text.size() || text[i] != '"')
        return std::nullopt;
    std::string out;
    for (++i; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            ++i;
            return out;
        }
        // A backslash as the very last character is kept literally, and since no closing quote can
        // follow, the string yields none.
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[++i];
            switch (e) {
                case 'n':
                    out.push_back('\n');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                default:
                    out.push_back(e);
                    break;  // \" \\ and anything else stand for themselves
            }
            continue;
        }
        out.push_back(c);
    }
    return std::nullopt;
}

void skipSpace(std::string_view text, std::size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
}

}  // namespace

Bundle& Bundle::main() {
    // Allocated once and never deleted, so it stays usable even while other statics are being
    // destroyed.
    static Bundle* bundle = new Bundle;
    return *bundle;
}

fs::path Bundle::bundlePath() const {
    {
        // Only the override needs the lock; the environment and program folder touch no members.
        std::lock_guard lock(mutex_);
        if (override_)
            return *override_;
    }
    // An empty variable counts as unset.
    if (const char* env = std::getenv("KAVRO_BUNDLE_DIR"); env && *env)
        return env;
    return programFolder() / "resources";
}

void Bundle::setBundlePath(std::optional<fs::path> folder) {
    std::lock_guard lock(mutex_);
    override_ = std::move(folder);
    tables_.clear();
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                std::string_view directory) const {
    std::string file(name);
    if (!type.empty())
        file += "." + std::string(type);
    fs::path folder = bundlePath();
    // A directory is a relative path inside the bundle; each of its components must be a plain name.
    for (const auto& part : fs::path(std::string(directory))) {
        if (part.empty() || part == "/")
            continue;
        auto joined = FileManager::safeJoin(folder, part.string());
        if (!joined)
            return std::nullopt;
        folder = *joined;
    }
    auto path = FileManager::safeJoin(folder, file);
    // Only a file that exists is returned; a missing one gives none, not a path.
    if (!path || !FileManager::fileExists(*path))
        return std::nullopt;
    return path;
}

std::map<std::string, std::string> Bundle::parseStrings(std::string_view text) {
    std::map<std::string, std::string> entries;
    std::size_t i = 0;
    while (i < text.size()) {
        skipSpace(text, i);
        if (i >= text.size())
            break;
        // Line comments run to the next newline; an unterminated block comment ends the parse.
        if (text.substr(i, 2) == "//") {
            auto end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        if (text.substr(i, 2) == "/*") {
            auto end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
            continue;
        }
        // The entry's start is kept so a malformed entry is skipped from there to the end of its
        // line; for example, a final "a" = "b" with no semicolon is dropped.
        std::size_t start = i;
        auto key = quoted(text, i);
        skipSpace(text, i);
        bool ok = key && i < text.size() && text[i] == '=';
        std::optional<std::string> value;
        if (ok) {
            ++i;
            skipSpace(text, i);
            value = quoted(text, i);
            skipSpace(text, i);
            ok = value && i < text.size() && text[i] == ';';
        }
        if (ok) {
            // A later duplicate key replaces the earlier value.
            entries[*key] = *value;
            ++i;
        } else {
            // Skip the bad line and go on with the next.
            auto end = text.find('\n', start);
            i = end == std::string_view::npos ? text.size() : end + 1;
        }
    }
    return entries;
}

const std::map<std::string, std::string>& Bundle::table(const fs::path& file) {
    // Called with mutex_ held.
    auto it = tables_.find(file);
    if (it != tables_.end())
        return it->second;
    auto text = FileManager::read(file);
    // A missing or unreadable file is cached as an empty table, so it is not read again until
    // setBundlePath clears the cache; std::map nodes do not move, so the returned reference
    // survives later insertions.
    return tables_.emplace(file, text ? parseStrings(*text) : std::map<std::string, std::string>{})
        .first->second;
}

std::string Bundle::localizedString(const std::string& key, const std::string& language,
                                    const std::string& table) {
    // A language or table name that safeJoin refuses makes the key itself the result.
    auto folder = FileManager::safeJoin(bundlePath(), language + ".lproj");
    if (!folder)
        return key;
    auto file = FileManager::safeJoin(*folder, table + ".strings");
    if (!file)
        return key;
    // bundlePath takes mutex_ itself, so the paths are resolved before locking here.
    std::lock_guard lock(mutex_);
    const auto& entries = this->table(*file);
    auto it = entries.find(key);
    return it == entries.end() ? key : it->second;
}

std::optional<std::string> Bundle::infoValue(const std::string& key) {
    // The file name is fixed, so it is joined directly rather than through safeJoin.
    fs::path file = bundlePath() / "Info.strings";
    std::lock_guard lock(mutex_);
    const auto& entries = table(file);
    auto it = entries.find(key);
    if (it == entries.end())
        return std::nullopt;
    return it->second;
}

std::string Bundle::bundleIdentifier() {
    // Each of these defaults applies when Info.strings is missing or lacks the key.
    return infoValue("CFBundleIdentifier").value_or("com.kavro.kavro6");
}

std::string Bundle::shortVersionString() {
    return infoValue("CFBundleShortVersionString").value_or("1.0.0");
}

std::string Bundle::bundleVersion() {
    return infoValue("CFBundleVersion").value_or("1");
}

}  // namespace ui
