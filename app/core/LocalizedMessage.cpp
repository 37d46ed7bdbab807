#include "core/LocalizedMessage.h"

#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace {

bool hasFolder(const std::string& name) {
    auto path = ui::Bundle::main().bundlePath() / (name + ".lproj");
    return ui::FileManager::isDirectory(path);
}

}  // namespace

std::string localizationFolder(const std::optional<std::string>& language) {
    if (!language)
        return "en";
    // Exact codes only: "ko-KR", "KO", "zh-Hant" and the empty text read English.
    if (*language == "ko" || *language == "ja")
        return hasFolder(*language) ? *language : "en";
    if (*language == "zh")
        return hasFolder("zh-Hans") ? "zh-Hans" : "en";
    return "en";
}

std::optional<std::string> localizedMessage(const std::string& key,
                                            const std::optional<std::string>& language) {
    std::string folder = localizationFolder(language);
    auto& bundle = ui::Bundle::main();
    // English is the last resort and counts as present; another folder must be readable.
    if (folder != "en" &&
        !ui::FileManager::fileExists(bundle.bundlePath() / (folder + ".lproj") / "messages.strings"))
        return std::nullopt;
    return bundle.localizedString(key, folder, "messages");
}

std::string localizedMessage(const std::string& key) {
    return localizedMessage(key, CommonFunc::getLanguage()).value_or(key);
}
