#pragma once

#include <array>
#include <string>
#include <string_view>

// The emoticons the chat offers, by the name a message carries, and their catalogue image names.
class EmoticonNames {
  public:
    static constexpr int plainCount = 124;
    static constexpr int boardCount = 32;

    // The n-th name (from 1) is emoticon n.
    static const std::array<std::string_view, plainCount>& plain();
    // The numbers of the emoticons that also come animated ("ani_" and the name).
    static const std::array<int, 13>& animated();

    // "emoticon_01" ... "emoticon_99", "emoticon_100" ... "emoticon_124".
    static std::string plainImageName(int number);
    // "Ani_01" ...; its still image adds "_img".
    static std::string animatedImageName(int number);
    // "WB-1" ... "WB-32".
    static std::string boardImageName(int number);
};
