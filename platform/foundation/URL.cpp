/*
 * Percent encoding plus a URL reference parser and builder. fromString requires printable ASCII
 * with well-formed escapes, splits the text with the generic URI regex, validates scheme and port,
 * and separates user info and host from the authority. Parts stay percent-encoded; the plain
 * getters decode and fall back to the raw text when decoding fails. string() reassembles the
 * parts, and URL keeps the original text beside them.
 */
#include "platform/foundation/URL.h"

#include <unicode/utf8.h>

#include <cctype>
#include <regex>

#include "platform/foundation/Hex.h"

namespace ui {
namespace {

bool isAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Sets nest: letters and digits pass every set, Alphanumeric stops there, the unreserved marks
// come next, then the sub-delimiters without ';', then each named set's extras. So '/' passes
// Path, Query and Fragment but is encoded for Host, User and Password.
bool isAllowed(unsigned char c, URLCharacters set) {
    if (isAlnum(c))
        return true;
    if (set == URLCharacters::Alphanumeric)
        return false;
    if (c == '-' || c == '.' || c == '_' || c == '~')
        return true;
    if (set == URLCharacters::Unreserved)
        return false;
    static constexpr std::string_view kSubDelims = "!$&'()*+,=";  // ';' differs per set
    if (kSubDelims.find(static_cast<char>(c)) != std::string_view::npos)
        return true;
    switch (set) {
        case URLCharacters::Query:
        case URLCharacters::Fragment:
            return c == ';' || c == ':' || c == '@' || c == '/' || c == '?';
        case URLCharacters::Path:
            return c == ':' || c == '@' || c == '/';
        case URLCharacters::Host:
            return c == ';' || c == ':' || c == '[' || c == ']';
        case URLCharacters::User:
        case URLCharacters::Password:
            return c == ';';
        default:
            return false;
    }
}

// U8_NEXT yields a negative code point for an ill-formed or truncated sequence; empty text is
// valid.
bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// Printable ASCII that may stand in a URL, with every '%' starting a valid escape.
bool isValidReference(std::string_view text) {
    // The range test already refuses controls, space, DEL and non-ASCII bytes; these are the
    // printable characters also refused. "a%2" and "%zz" fail.
    static constexpr std::string_view kRefused = " \"<>\\^`{|}";
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F || kRefused.find(static_cast<char>(c)) != std::string_view::npos)
            return false;
        if (c == '%' &&
            (i + 2 >= text.size() || Hex::digitValue(text[i + 1]) < 0 || Hex::digitValue(text[i + 2]) < 0))
            return false;
    }
    return true;
}

// A part whose escapes decode to non-UTF-8, such as "%FF", is returned still encoded rather than
// dropped.
std::optional<std::string> decodedOrRaw(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return percentDecode(*text).value_or(*text);
}

// The Query set passes '&', '=' and '+' as sub-delimiters, so they are escaped here to stay data;
// '#' is already escaped by that set.
std::string encodeQueryPart(std::string_view text) {
    std::string out;
    for (char c : percentEncode(text, URLCharacters::Query)) {
        switch (c) {
            case '&':
                out += "%26";
                break;
            case '=':
                out += "%3D";
                break;
            case '+':
                out += "%2B";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// Byte by byte, so "é" becomes "%C3%A9".
std::string percentEncode(std::string_view text, URLCharacters allowed) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAllowed(c, allowed)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            Hex::appendByte(out, c);
        }
    }
    return out;
}

// UTF-8 is checked on the decoded bytes: "%C3%A9" succeeds, while "%C3" alone or "%FF" gives none.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size() || Hex::digitValue(text[i + 1]) < 0 || Hex::digitValue(text[i + 2]) < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(Hex::digitValue(text[i + 1]) << 4 | Hex::digitValue(text[i + 2])));
        i += 2;
    }
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

std::optional<URLComponents> URLComponents::fromString(std::string_view text) {
    if (!isValidReference(text))
        return std::nullopt;
    // The generic split of a URI reference.
    static const std::regex kReference(R"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?$)");
    // Groups: 2 scheme, 3 the "//" marker with 4 its authority, 5 the always-matching path, 7 the
    // query and 9 the fragment, with 6 and 8 telling whether '?' and '#' appeared.
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, kReference))
        return std::nullopt;
    URLComponents parts;
    if (m[2].matched) {
        std::string scheme = m[2].str();
        if (!std::isalpha(static_cast<unsigned char>(scheme[0])))
            return std::nullopt;
        for (char c : scheme)
            if (!isAlnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
                return std::nullopt;
        parts.scheme = scheme;
    }
    if (m[3].matched) {
        std::string authority = m[4].str();
        // The last '@' ends the user info, so "a@b@host" has user info "a@b"; its first ':'
        // divides user from password.
        auto at = authority.rfind('@');
        if (at != std::string::npos) {
            std::string userInfo = authority.substr(0, at);
            authority.erase(0, at + 1);
            auto colon = userInfo.find(':');
            parts.percentEncodedUser = userInfo.substr(0, colon);
            if (colon != std::string::npos)
                parts.percentEncodedPassword = userInfo.substr(colon + 1);
        }
        std::size_t hostEnd = authority.size();
        // A bracketed host such as "[::1]" runs through ']' and only ':' may follow; otherwise the
        // first ':' ends the host.
        if (!authority.empty() && authority[0] == '[') {
            auto close = authority.find(']');
            if (close == std::string::npos)
                return std::nullopt;
            hostEnd = close + 1;
            if (hostEnd < authority.size() && authority[hostEnd] != ':')
                return std::nullopt;
        } else {
            auto colon = authority.find(':');
            if (colon != std::string::npos)
                hostEnd = colon;
        }
        // "host:" leaves no port, while "host:99999" or "host:8a" refuses the whole text; five
        // digits always fit stoi.
        if (hostEnd < authority.size()) {
            std::string port = authority.substr(hostEnd + 1);
            if (port.size() > 5)
                return std::nullopt;
            for (char c : port)
                if (c < '0' || c > '9')
                    return std::nullopt;
            if (!port.empty()) {
                int value = std::stoi(port);
                if (value > 65535)
                    return std::nullopt;
                parts.port = value;
            }
        }
        parts.percentEncodedHost = authority.substr(0, hostEnd);
    }
    parts.percentEncodedPath = m[5].str();
    if (m[6].matched)
        parts.percentEncodedQuery = m[7].str();
    if (m[8].matched)
        parts.percentEncodedFragment = m[9].str();
    return parts;
}

std::optional<std::string> URLComponents::host() const {
    return decodedOrRaw(percentEncodedHost);
}

std::string URLComponents::path() const {
    return percentDecode(percentEncodedPath).value_or(percentEncodedPath);
}

std::optional<std::string> URLComponents::query() const {
    return decodedOrRaw(percentEncodedQuery);
}

std::optional<std::string> URLComponents::fragment() const {
    return decodedOrRaw(percentEncodedFragment);
}

void URLComponents::setHost(std::optional<std::string> host) {
    percentEncodedHost = host ? std::optional(percentEncode(*host, URLCharacters::Host)) : std::nullopt;
}

void URLComponents::setPath(std::string_view path) {
    percentEncodedPath = percentEncode(path, URLCharacters::Path);
}

// "a=1&b&c=" gives a="1", b with no value and c=""; an empty query gives an empty list.
// Undecodable names and values stay encoded, and '+' stays '+'.
std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    if (!percentEncodedQuery)
        return std::nullopt;
    std::vector<URLQueryItem> items;
    if (percentEncodedQuery->empty())
        return items;
    std::string_view query = *percentEncodedQuery;
    for (std::size_t start = 0;;) {
        auto end = query.find('&', start);
        std::string_view pair = query.substr(start, end == std::string_view::npos ? end : end - start);
        auto equals = pair.find('=');
        URLQueryItem item;
        std::string_view name = pair.substr(0, equals);
        item.name = percentDecode(name).value_or(std::string(name));
        if (equals != std::string_view::npos) {
            std::string_view value = pair.substr(equals + 1);
            item.value = percentDecode(value).value_or(std::string(value));
        }
        items.push_back(std::move(item));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return items;
}

// An empty list still leaves a present, empty query, which string() writes as a lone '?'.
void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        percentEncodedQuery.reset();
        return;
    }
    std::string query;
    for (const auto& item : *items) {
        if (!query.empty())
            query.push_back('&');
        query += encodeQueryPart(item.name);
        if (item.value)
            query += "=" + encodeQueryPart(*item.value);
    }
    percentEncodedQuery = query;
}

// "//" is written when host, user or port is present, and a relative path then gets a '/': host
// "h", path "p" gives "//h/p". Stored parts are joined without further encoding.
std::string URLComponents::string() const {
    std::string out;
    if (scheme)
        out += *scheme + ":";
    if (percentEncodedHost || percentEncodedUser || port) {
        out += "//";
        if (percentEncodedUser) {
            out += *percentEncodedUser;
            if (percentEncodedPassword)
                out += ":" + *percentEncodedPassword;
            out += "@";
        }
        if (percentEncodedHost)
            out += *percentEncodedHost;
        if (port)
            out += ":" + std::to_string(*port);
        if (!percentEncodedPath.empty() && percentEncodedPath[0] != '/')
            out += "/";
    }
    out += percentEncodedPath;
    if (percentEncodedQuery)
        out += "?" + *percentEncodedQuery;
    if (percentEncodedFragment)
        out += "#" + *percentEncodedFragment;
    return out;
}

std::optional<URL> URLComponents::url() const {
    return URL::fromString(string());
}

// Empty text is refused here although the component parser would accept it.
std::optional<URL> URL::fromString(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    auto parts = URLComponents::fromString(text);
    if (!parts)
        return std::nullopt;
    return URL(std::string(text), std::move(*parts));
}

URL URL::fileURL(std::string_view path) {
    URLComponents parts;
    parts.scheme = "file";
    parts.percentEncodedHost = "";
    parts.setPath(path);
    auto text = parts.string();
    return URL(text, *URLComponents::fromString(text));
}

// On the decoded path, trailing slashes go except a lone "/": "/a/b/" gives "b", "/" gives "/",
// and an empty path gives empty.
std::string URL::lastPathComponent() const {
    std::string path = this->path();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    auto slash = path.rfind('/');
    if (slash == std::string::npos || path.size() == 1)
        return path;
    return path.substr(slash + 1);
}

// A dot first or last gives no extension: "a.tar.gz" gives "gz", while ".profile" and "name." give
// empty.
std::string URL::pathExtension() const {
    std::string last = lastPathComponent();
    auto dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return {};
    return last.substr(dot + 1);
}

}  // namespace ui
