#include "platform/render/Font.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/render/TextSystem.h"

namespace ui {

namespace {

// The one table of font names. "Nimbus Sans" is the metric twin of Helvetica, so widths match the
// phone's; the fallbacks cover Korean (NanumGothic) and other scripts and symbols (DejaVu Sans).
// Emoji come in colour from fontconfig's own fallback (Noto Color Emoji, installed by the setup
// script); named here, that font would also take over the digits, which it draws too.
constexpr std::string_view kSansFamily = "Nimbus Sans";
constexpr std::string_view kFallbackFamilies = "NanumGothic,DejaVu Sans";
constexpr std::string_view kSystemFontName = ".SystemFont";

struct Face {
    std::string_view name;
    std::string_view family;
    int weight;
    bool italic;
};

constexpr std::array kFaces = {
    Face{"Helvetica", kSansFamily, 400, false},
    Face{"Helvetica-Bold", kSansFamily, 700, false},
    Face{"Helvetica-Oblique", kSansFamily, 400, true},
    Face{"Helvetica-BoldOblique", kSansFamily, 700, true},
    Face{"HelveticaNeue", kSansFamily, 400, false},
    Face{"HelveticaNeue-Medium", kSansFamily, 500, false},
    Face{"HelveticaNeue-Bold", kSansFamily, 700, false},
    Face{"Arial", kSansFamily, 400, false},
    Face{"Arial-BoldMT", kSansFamily, 700, false},
    Face{kSystemFontName, kSansFamily, 400, false},
};

struct Suffix {
    std::string_view text;
    int weight;
    bool italic;
};

// Weight words at the end of an unknown name ("SUIT-Bold", "AppleSDGothicNeo-SemiBold").
constexpr std::array kSuffixes = {
    Suffix{"thin", 100, false},       Suffix{"ultralight", 200, false}, Suffix{"extralight", 200, false},
    Suffix{"light", 300, false},      Suffix{"regular", 400, false},    Suffix{"medium", 500, false},
    Suffix{"semibold", 600, false},   Suffix{"demibold", 600, false},   Suffix{"bold", 700, false},
    Suffix{"extrabold", 800, false},  Suffix{"heavy", 800, false},      Suffix{"black", 900, false},
    Suffix{"italic", 400, true},      Suffix{"oblique", 400, true},     Suffix{"bolditalic", 700, true},
    Suffix{"boldoblique", 700, true},
};

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

int weightValue(FontWeight w) {
    switch (w) {
        case FontWeight::regular:
            return 400;
        case FontWeight::medium:
            return 500;
        case FontWeight::semibold:
            return 600;
        case FontWeight::bold:
            return 700;
    }
    return 400;
}

}  // namespace

Font Font::named(std::string_view name, double pointSize) {
    Font f;
    f.name_ = std::string(name);
    f.pointSize_ = std::max(pointSize, 0.0);
    std::string_view family = kSansFamily;
    auto face = std::find_if(kFaces.begin(), kFaces.end(), [&](const Face& e) { return e.name == name; });
    if (face != kFaces.end()) {
        family = face->family;
        f.weight_ = face->weight;
        f.italic_ = face->italic;
    } else if (auto dash = name.rfind('-'); dash != std::string_view::npos) {
        std::string word = lower(name.substr(dash + 1));
        auto s =
            std::find_if(kSuffixes.begin(), kSuffixes.end(), [&](const Suffix& e) { return e.text == word; });
        if (s != kSuffixes.end()) {
            f.weight_ = s->weight;
            f.italic_ = s->italic;
        }
    }
    f.families_ = std::string(family) + "," + std::string(kFallbackFamilies);
    return f;
}

Font Font::systemFont(double pointSize, FontWeight weight) {
    Font f = named(kSystemFontName, pointSize);
    f.weight_ = weightValue(weight);
    return f;
}

Font Font::withSize(double pointSize) const {
    Font f = *this;
    f.pointSize_ = std::max(pointSize, 0.0);
    return f;
}

double Font::lineHeight() const {
    return detail::fontMetrics(*this).lineHeight;
}
double Font::ascender() const {
    return detail::fontMetrics(*this).ascender;
}
double Font::descender() const {
    return detail::fontMetrics(*this).descender;
}

}  // namespace ui
