/*
 * Maps a locale to the language tag fontconfig and Pango use, and uses fontconfig to find an
 * installed sans-serif face covering that language when none of the caller's own families does.
 * covers answers whether a family has a face for a language. languageFace calls it first on the
 * caller's families, then ranks the installed fonts, and finally swaps a fixed-width family for
 * its proportional member.
 */
#include "platform/render/LanguageFace.h"

#include <fontconfig/fontconfig.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

#include "platform/foundation/Text.h"

namespace ui::detail {

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

const FcChar8* fc(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// True when an installed face of the family has every character fontconfig lists for the language.
bool covers(const std::string& family, const std::string& language) {
    Pattern pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, fc(family));
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, fc(language));
    // Fontconfig stores its own copy of the language set, so ours is destroyed right after adding
    // it.
    FcPatternAddLangSet(pattern.get(), FC_LANG, languages);
    FcLangSetDestroy(languages);
    // Only the family is requested, because the result is used just to tell whether any face
    // matched.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FontSet faces(FcFontList(nullptr, pattern.get(), objects), FcFontSetDestroy);
    FcObjectSetDestroy(objects);
    return faces && faces->nfont > 0;
}

// Families whose Latin letters, digits and signs all take half a kanji's width, as terminals want,
// and their members that give each its own width, as interface text wants.
struct ProportionalMember {
    std::string_view fixedWidth;
    std::string_view proportional;
};
constexpr ProportionalMember proportionalMembers[] = {
    {"VL Gothic", "VL PGothic"},
};

// The family's proportional member where it has one that covers the language, else the family.
std::string forInterfaceText(std::string family, const std::string& language) {
    for (const auto& member : proportionalMembers) {
        if (family == member.fixedWidth && covers(std::string(member.proportional), language)) {
            return std::string(member.proportional);
        }
    }
    return family;
}

}  // namespace

std::string textLanguage(const std::string& localeIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(localeIdentifier.c_str());
    // Filling in likely subtags supplies the script the Chinese branch needs: "zh_TW" becomes
    // zh_Hant_TW and gives "zh-tw", while plain "zh" becomes zh_Hans_CN and gives "zh-cn".
    locale.addLikelySubtags(status);
    const std::string language = U_SUCCESS(status) ? locale.getLanguage() : "";
    if (language.empty()) {
        return "en";
    }
    if (language != "zh") {
        return language;
    }
    if (std::string(locale.getScript()) != "Hant") {
        return "zh-cn";
    }
    const std::string region = Text::lowercase(locale.getCountry());
    // Hong Kong and Macau keep their own tag; any other traditional-script region falls back to
    // "zh-tw".
    return region == "hk" || region == "mo" ? "zh-" + region : "zh-tw";
}

std::string languageFace(const std::string& language, std::string_view ownFamilies) {
    // Splits on commas, letting at run to one past the end: for "A,B" it checks "A" and then "B",
    // and stops when at reaches 4.
    for (std::size_t at = 0; at <= ownFamilies.size();) {
        const std::size_t comma = std::min(ownFamilies.find(',', at), ownFamilies.size());
        if (covers(std::string(ownFamilies.substr(at, comma - at)), language)) {
            return {};
        }
        at = comma + 1;
    }
    Pattern pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, fc("sans-serif"));
    FcPatternAddString(pattern.get(), FC_LANG, fc(language));
    // Both substitutions run before sorting so that the pattern carries the configured aliases and
    // defaults fontconfig ranks by.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FontSet ranked(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
    for (int i = 0; ranked && i < ranked->nfont; ++i) {
        FcLangSet* languages = nullptr;
        FcChar8* family = nullptr;
        // Only an exact language match counts, so a face listed just for another territory of the
        // same language, such as zh-cn when zh-tw is asked, is passed over.
        if (FcPatternGetLangSet(ranked->fonts[i], FC_LANG, 0, &languages) == FcResultMatch &&
            FcLangSetHasLang(languages, fc(language)) == FcLangEqual &&
            FcPatternGetString(ranked->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
            return forInterfaceText(reinterpret_cast<const char*>(family), language);
        }
    }
    return {};
}

}  // namespace ui::detail
