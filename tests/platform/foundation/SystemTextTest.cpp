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
    void TearDown() override { Locale::setCurrent(std::nullopt); }
};

TEST_P(SystemTextTest, ReadsTheDevicesLanguageAndEnglishElsewhere) {
    Locale::setCurrent(GetParam().locale);
    EXPECT_EQ(systemText("Cancel"), GetParam().cancel);
    // A text without a row reads as given in every language.
    EXPECT_EQ(systemText("Kavro"), "Kavro");
}

INSTANTIATE_TEST_SUITE_P(Languages, SystemTextTest,
                         ::testing::Values(LocaleCase{"ko_KR", "취소"}, LocaleCase{"ja_JP", "キャンセル"},
                                           LocaleCase{"zh_CN", "取消"}, LocaleCase{"en_US", "Cancel"},
                                           LocaleCase{"fr_FR", "Cancel"}));

}  // namespace
}  // namespace ui
