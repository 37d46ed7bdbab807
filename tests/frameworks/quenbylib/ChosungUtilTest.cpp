#include "frameworks/quenbylib/ChosungUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(ChosungUtilTest, SyllablesBecomeInitialsAndEverythingElseStays) {
    struct Case {
        const char* text;
        const char* initials;
    };
    const Case cases[] = {
        {"홍길동", "ㅎㄱㄷ"},
        {"가나다라마바사아자차카타파하", "ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ"},
        {"까따빠싸짜", "ㄲㄸㅃㅆㅉ"},
        {"각힣", "ㄱㅎ"},                                // first and last syllable of the block
        {"Kim Minsu", "Kim Minsu"},                      // Latin kept as typed
        {"김 Minsu 02-123", "ㄱ Minsu 02-123"},          // mixed
        {"ㄱㄴ검색", "ㄱㄴㄱㅅ"},                        // initials typed as such stay
        {"\xE1\x84\x92\xE1\x85\xA9\xE1\x86\xBC", "ㅎ"},  // a decomposed 홍
        {"\xE1\x84\x80", "ㄱ"},                          // a lone conjoining initial
        {"", ""},
        {"日本語 ✓", "日本語 ✓"},
    };
    ChosungUtil util;
    for (const auto& c : cases)
        EXPECT_EQ(util.stringChosungPlusA(c.text), c.initials) << c.text;
}

}  // namespace
