#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Web addresses in a message's text: "http://", "https://" or "www." in any letter case, and all
// that follows up to ASCII white space, '<', '>' or '"'. One pass over the bytes, without
// recursion, whatever the text holds.
struct LinkFinder {
    struct Link {
        // Byte offsets into the text.
        std::size_t begin = 0;
        std::size_t end = 0;
        // What a tap opens: the address, with "http://" before one that starts with "www.".
        std::string target;
        friend bool operator==(const Link&, const Link&) = default;
    };
    static std::vector<Link> find(std::string_view text);
};
