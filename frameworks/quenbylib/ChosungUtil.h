#pragma once

#include <string>

// Korean initial-consonant (chosung) form of a text, for searching by initials: "홍길동" gives
// "ㅎㄱㄷ". Every Hangul syllable becomes its initial consonant as a compatibility letter (U+3131..);
// every other character, Latin letters and digits included, is kept as it stands.
class ChosungUtil {
  public:
    std::string stringChosungPlusA(const std::string& text) const;
};
