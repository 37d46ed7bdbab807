#pragma once

#include <string>
#include <string_view>

namespace ui {

enum class FontWeight { regular, medium, semibold, bold };

// A font by name and point size. Names of the phone platform are mapped to the installed faces in one
// table (Font.cpp); an unknown name keeps its weight suffix ("-Bold", "-Medium", ...) on the sans
// family. Korean and other scripts the face lacks fall back to NanumGothic, then DejaVu Sans; emoji
// to fontconfig's colour emoji font. Text in the device's language takes, before these, a face that
// covers that language whole where none of them does (Japanese, Chinese; see TextSystem.cpp).
class Font {
  public:
    static Font named(std::string_view name, double pointSize);
    static Font systemFont(double pointSize, FontWeight weight = FontWeight::regular);
    static Font boldSystemFont(double pointSize) { return systemFont(pointSize, FontWeight::bold); }

    const std::string& name() const { return name_; }
    double pointSize() const { return pointSize_; }
    // The face's family list as fontconfig sees it, e.g. "Nimbus Sans,NanumGothic,DejaVu Sans,Noto Color
    // Emoji".
    const std::string& families() const { return families_; }
    // CSS-style weight, 400 regular, 700 bold.
    int weight() const { return weight_; }
    bool italic() const { return italic_; }
    Font withSize(double pointSize) const;

    // The height of one line of text in this font (ascent + descent), in points.
    double lineHeight() const;
    double ascender() const;
    double descender() const;  // negative, below the baseline

    friend bool operator==(const Font&, const Font&) = default;

  private:
    Font() = default;

    std::string name_;
    double pointSize_ = 0;
    std::string families_;
    int weight_ = 400;
    bool italic_ = false;
};

}  // namespace ui
