#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Locale.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "platform/render/LanguageFace.h"
#include "platform/render/TextLayout.h"

namespace ui {
namespace {

class LanguageFaceTest : public ::testing::Test {
  protected:
    void TearDown() override { Locale::setCurrent(std::nullopt); }
};

struct Title {
    const char* locale;
    const char* text;
    // Empty: any one face, as long as it is one.
    std::vector<std::string> families;
};

// In the order a person switching languages would see them: the text system follows each switch.
const Title kTitles[] = {
    {"ja_JP", "簡単認証の変更", {}},
    {"ja_JP", "通話履歴", {}},
    {"zh_CN", "登录", {}},
    {"zh_CN", "更改简易认证", {}},
    {"zh_TW", "通話記錄", {}},
    {"ko_KR", "간편 인증 변경", {"NanumGothic"}},
    {"ko_KR", "통화 기록", {"NanumGothic"}},
    // A Korean name under Japanese keeps the face it has everywhere else.
    {"ja_JP", "홍길동", {"NanumGothic"}},
    {"ja_JP", "通話履歴", {}},
};

TEST_F(LanguageFaceTest, ATitleInTheDevicesLanguageIsDrawnInOneFace) {
    const Font font = Font::boldSystemFont(17);
    std::vector<std::string> drawn;
    for (const Title& title : kTitles) {
        SCOPED_TRACE(std::string(title.locale) + " " + title.text);
        Locale::setCurrent(title.locale);
        TextLayout layout(title.text, font);
        EXPECT_EQ(layout.unknownGlyphCount(), 0);
        const auto families = layout.fontFamiliesUsed();
        EXPECT_EQ(families.size(), 1u) << ::testing::PrintToString(families);
        if (!title.families.empty()) {
            EXPECT_EQ(families, title.families);
        }
        // Measured apart, the title is as large as the layout that draws it.
        EXPECT_EQ(TextLayout::measure(title.text, font), layout.size());
        std::string faces = title.locale;
        for (std::size_t i = 0; i < families.size(); ++i) {
            faces += (i == 0 ? " " : " + ") + families[i];
        }
        drawn.push_back(faces);
    }

    // One line per title, laid out under its own language, with the faces that drew it.
    const Font caption = Font::systemFont(11);
    const double row = 30;
    auto picture = ImageRenderer({400, row * std::size(kTitles)}, 2).render([&](Canvas& canvas) {
        canvas.setFillColor(Color::whiteColor());
        canvas.fillRect({0, 0, 400, row * std::size(kTitles)});
        for (std::size_t i = 0; i < std::size(kTitles); ++i) {
            Locale::setCurrent(kTitles[i].locale);
            canvas.drawText(TextLayout(kTitles[i].text, font), {8, row * i + 4});
            canvas.drawText(TextLayout(drawn[i], caption, Color::grayColor()), {140, row * i + 8});
        }
    });
    ASSERT_NE(picture, nullptr);
    const std::filesystem::path screens(RENDER_SCREENS);
    std::filesystem::create_directories(screens);
    ASSERT_TRUE(picture->writePng(screens / "render_language_titles.png"));
}

// Kanji take their Japanese forms under Japanese: the face chosen is one made for Japanese (it
// covers Japanese, and not Chinese); Chinese keeps a Chinese face.
TEST_F(LanguageFaceTest, JapaneseIsDrawnInAJapaneseFaceAndChineseInAChineseOne) {
    const std::string own = Font::systemFont(1).families();
    const std::string japanese = detail::languageFace("ja", own);
    ASSERT_FALSE(japanese.empty());
    EXPECT_FALSE(detail::languageFace("zh-cn", japanese).empty()) << japanese << " covers Chinese";
    for (const char* chinese : {"zh-cn", "zh-tw"}) {
        SCOPED_TRACE(chinese);
        const std::string face = detail::languageFace(chinese, own);
        ASSERT_FALSE(face.empty());
        EXPECT_NE(face, japanese);
        EXPECT_TRUE(detail::languageFace(chinese, face).empty());
    }

    const Font font = Font::boldSystemFont(17);
    Locale::setCurrent("ja_JP");
    EXPECT_EQ(TextLayout("通話履歴", font).fontFamiliesUsed(), std::vector<std::string>{japanese});
    Locale::setCurrent("zh_CN");
    EXPECT_EQ(TextLayout("通话记录", font).fontFamiliesUsed(),
              std::vector<std::string>{detail::languageFace("zh-cn", own)});
}

// A version or a time under Japanese is drawn in the Japanese face, in its member for interface
// text: dots and colons take less room than digits, where a face for terminals gives each sign and
// digit half a kanji.
TEST_F(LanguageFaceTest, UnderJapaneseSignsBesideDigitsTakeTheirOwnWidth) {
    const Font font = Font::systemFont(15);
    Locale::setCurrent("ja_JP");
    for (const auto& [withSigns, digits] : {std::pair{"2.0.0", "20000"}, std::pair{"18:04", "18004"}}) {
        SCOPED_TRACE(withSigns);
        EXPECT_LT(TextLayout::measure(withSigns, font).width, TextLayout::measure(digits, font).width);
    }
}

}  // namespace
}  // namespace ui
