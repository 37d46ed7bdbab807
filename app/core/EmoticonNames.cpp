/*
 * Fixed emoticon tables and the image names built from emoticon numbers. The tables are
 * function-local statics, so every call returns the same array.
 */
#include "core/EmoticonNames.h"

#include <cstdio>

namespace {

std::string numbered(const char* prefix, int number) {
    char text[32];
    // "%02d" pads to two digits only: 1 gives "emoticon_01" and 124 gives "emoticon_124".
    // Thirty-two bytes hold either prefix with any int.
    std::snprintf(text, sizeof text, "%s%02d", prefix, number);
    return text;
}

}  // namespace

const std::array<std::string_view, EmoticonNames::plainCount>& EmoticonNames::plain() {
    // Index 0 holds emoticon 1, so emoticon n is at n - 1, and the array must stay exactly
    // plainCount long.
    static constexpr std::array<std::string_view, plainCount> names{
        "ㅋㅋ",   "헐",       "ㅠㅠ",   "버럭",   "베시시", "쪼옥",   "악마", "남자",   "여자",   "엉엉",
        "생각",   "헤벌쭉",   "윽",     "죄송",   "상기",   "헤헤",   "당황", "유령",   "메롱",   "쿨쿨",
        "우웩",   "오잉",     "시계",   "편지",   "하트",   "구름",   "해",   "비",     "눈",     "달",
        "최고",   "밥",       "폭탄",   "강아지", "담배",   "휴대폰", "별",   "번개",   "자물쇠", "룰루",
        "벨",     "아이디어", "돈",     "케익",   "게임",   "찌릿",   "부끄", "으으",   "히이",   "짱",
        "우우~",  "크하하",   "그만",   "화남",   "끄응",   "팔각모", "농구", "축구",   "스쿠터", "철모",
        "저금",   "휴지",     "마이크", "붕붕",   "전철",   "피서",   "컴",   "TV",     "디카",   "로켓",
        "자전거", "보석",     "짜장면", "커피",   "김밥",   "비빔밥", "참초", "새초",   "계초",   "성초",
        "문초",   "장초",     "수박",   "소주",   "막걸리", "맥주",   "와인", "사과",   "식빵",   "콘",
        "빼빼로", "초콜릿",   "피자",   "햄버거", "귤",     "치킨",   "파전", "큐피트", "국보",   "불상",
        "오락실", "판다",     "캉가루", "코카",   "냥이",   "여우",   "토끼", "윈숭",   "코알라", "코끼리",
        "사자",   "말",       "쥐",     "닭",     "용",     "뱀",     "소",   "호랑이", "돼지",   "양",
        "전화",   "뿅",       "오키",   "응가",
    };
    return names;
}

const std::array<int, 13>& EmoticonNames::animated() {
    // Ascending emoticon numbers, each between 1 and plainCount.
    static constexpr std::array<int, 13> numbers{1, 2, 5, 10, 12, 14, 17, 19, 20, 49, 50, 54, 122};
    return numbers;
}

std::string EmoticonNames::plainImageName(int number) {
    return numbered("emoticon_", number);
}

std::string EmoticonNames::animatedImageName(int number) {
    return numbered("Ani_", number);
}

std::string EmoticonNames::boardImageName(int number) {
    // Board names are not padded: 5 gives "WB-5".
    return "WB-" + std::to_string(number);
}
