/*
 * Scans a text byte by byte for addresses and returns each one with its byte span and the target a
 * tap opens. Addresses never overlap, because the scan resumes at the end of each one it finds.
 */
#include "chatroom/older/LinkFinder.h"

namespace {

bool endsLink(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case '<':
        case '>':
        case '"':
            return true;
        default:
            return false;
    }
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    // Callers keep at <= text.size(), so the subtraction cannot wrap. Only the text is lowered, so
    // prefix must be given in lowercase.
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[at + i]) != prefix[i])
            return false;
    return true;
}

// The length of the address start at `at`: "http://", "https://" or "www."; 0 for none.
std::size_t schemeLength(std::string_view text, std::size_t at) {
    for (std::string_view scheme : {"http://", "https://", "www."})
        if (startsWithIgnoringCase(text, at, scheme))
            return scheme.size();
    return 0;
}

}  // namespace

std::vector<LinkFinder::Link> LinkFinder::find(std::string_view text) {
    std::vector<Link> links;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t scheme = schemeLength(text, at);
        std::size_t end = at + scheme;
        // An address needs at least one character after its start.
        if (scheme == 0 || end >= text.size() || endsLink(text[end])) {
            ++at;
            continue;
        }
        while (end < text.size() && !endsLink(text[end]))
            ++end;
        std::string target(text.substr(at, end - at));
        if (target.starts_with("www.") || target.starts_with("WWW."))
            target.insert(0, "http://");
        links.push_back({at, end, std::move(target)});
        at = end;
    }
    return links;
}
