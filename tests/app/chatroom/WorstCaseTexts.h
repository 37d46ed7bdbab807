#pragma once

// Message texts another member may send that are hardest to scan or lay out, each up to a size.

#include <cstddef>
#include <string>
#include <vector>

namespace worstcase {

// The size a message is sent at: above what a recursive scan survives, within what the server takes.
inline constexpr std::size_t messageBytes = 96 * 1024;

struct Text {
    const char* name;
    std::string text;
};

// The pattern after its head, repeated whole up to `bytes`, so the text stays valid UTF-8.
inline std::string repeated(std::string head, const std::string& unit, std::size_t bytes) {
    while (head.size() + unit.size() <= bytes)
        head += unit;
    return head;
}

inline std::vector<Text> texts(std::size_t bytes) {
    const std::string mixedUnit =
        "Hello 안녕하세요 مرحبا नमस्ते 你好 שלום 😀👍🏽 /ㅋㅋ/ a/b "
        "www.x.kr ";
    return {
        // One web address as long as the message.
        {"link_run", repeated("http://", "example.com/a_b-c", bytes)},
        // A slash every other character, no name known.
        {"slash_run", repeated("", "/a", bytes)},
        // Known emoticons only: every token a picture.
        {"emoticons", repeated("", "/ㅋㅋ//헐/", bytes)},
        // One letter under all the marks: a single character of the whole size.
        {"combining_marks", repeated("a", "\u0301\u0316\u0302\u0317\u0303\u0318", bytes)},
        // Left-to-right and right-to-left scripts, emoji, slashes and a link.
        {"mixed_scripts", repeated("", mixedUnit, bytes)},
    };
}

}  // namespace worstcase
