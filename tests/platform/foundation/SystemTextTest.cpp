/*
 * Checks that `systemText` reads a built-in text in the language of the current Locale, falling
 * back to English, and fills each `%@` with the given values in turn.
 */
#include "platform/foundation/SystemText.h"

#include <gtest/gtest.h>

#include "platform/foundation/Locale.h"

namespace ui {
namespace {

struct LocaleCase {
    const char* locale;
    const char* cancel;
};

class SystemTextTest : public ::testing::TestWithParam<LocaleCase> {
  protected:
    // Clears the forced locale so later tests see the default again.
    void TearDown() override { Locale::setCurrent(std::nullopt); }
};

TEST_P(SystemTextTest, ReadsTheDevicesLanguageAndEnglishElsewhere) {
    Locale::setCurrent(GetParam().locale);
    EXPECT_EQ(systemText("Cancel"), GetParam().cancel);
    // A text without a row reads as given in every language.
    EXPECT_EQ(systemText("Kavro"), "Kavro");
}

// Each `%@` in the row takes the next value, and a `%@` inside a value stays literal rather than
// taking another value.
TEST(SystemTextValuesTest, FillEachPlaceInTurnAndAreNeverReadAsPlacesThemselves) {
    struct Reset {
        ~Reset() { Locale::setCurrent(std::nullopt); }
    } reset;
    Locale::setCurrent("ko_KR");
    EXPECT_EQ(systemText("%@ was not opened because it could run a program. It is kept in %@.",
                         {"run%@.sh", "/home/kim/%@"}),
              "run%@.sh 파일은 프로그램을 실행할 수 있어 열지 않았습니다. 파일 위치: /home/kim/%@");
    Locale::setCurrent("en_US");
    EXPECT_EQ(systemText("No browser could open %@.", {"https://wiki.example/a"}),
              "No browser could open https://wiki.example/a.");
}

// fr_FR has no row of its own, so it gets the English text.
INSTANTIATE_TEST_SUITE_P(Languages, SystemTextTest,
                         ::testing::Values(LocaleCase{"ko_KR", "취소"}, LocaleCase{"ja_JP", "キャンセル"},
                                           LocaleCase{"zh_CN", "取消"}, LocaleCase{"en_US", "Cancel"},
                                           LocaleCase{"fr_FR", "Cancel"}));

}  // namespace
}  // namespace ui
