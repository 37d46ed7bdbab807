#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The program's resources: a folder with resource files, one "<lang>.lproj" folder per language
// holding text tables ("messages.strings": lines of "KEY" = "value";), and "Info.strings" with
// the application's "CFBundleIdentifier", "CFBundleShortVersionString" and "CFBundleVersion".
class Bundle {
  public:
    static Bundle& main();

    // The bundle folder: the setter's, else $KAVRO_BUNDLE_DIR, else "resources" beside the program.
    std::filesystem::path bundlePath() const;
    // Points the bundle elsewhere (tests); nullopt restores the default. Drops cached tables.
    void setBundlePath(std::optional<std::filesystem::path> folder);

    // The path of an existing resource "name.type" (type may be empty) in `directory` of the
    // bundle; none when absent or when the name would leave the bundle.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type,
                                                         std::string_view directory = {}) const;

    // The text of `key` in table `table` of language `language`; the key itself when missing.
    std::string localizedString(const std::string& key, const std::string& language,
                                const std::string& table = "messages");

    std::string bundleIdentifier();
    std::string shortVersionString();
    std::string bundleVersion();
    // A value of "Info.strings"; none when missing.
    std::optional<std::string> infoValue(const std::string& key);

    // Parses the text-table format; lines that do not parse are skipped.
    static std::map<std::string, std::string> parseStrings(std::string_view text);

  private:
    const std::map<std::string, std::string>& table(const std::filesystem::path& file);

    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> override_;
    std::map<std::filesystem::path, std::map<std::string, std::string>> tables_;
};

}  // namespace ui
