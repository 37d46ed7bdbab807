/*
 * Checks the text codecs against fixed values: Base64 with and without line breaks, random
 * version-4 UUID strings, bounded random numbers, percent-encoding per character set, and URL
 * parsing and building. Each test is table-driven where it can be, with SCOPED_TRACE naming the
 * failing row.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"

namespace {

using ui::Base64;
using ui::URL;
using ui::URLCharacters;
using ui::URLComponents;
using ui::URLQueryItem;

TEST(Base64Test, EncodesAndDecodesKnownValues) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"한글", "7ZWc6riA"}, {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each pair must hold both ways: encoding gives the text and decoding that text gives back
        // the bytes, including empty input and bytes with a zero and high values.
        EXPECT_EQ(Base64::encode(c.bytes), c.text);
        EXPECT_EQ(Base64::decode(c.text), c.bytes);
    }
}

TEST(Base64Test, SeventySixCharacterLinesWithCrLf) {
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes.push_back(static_cast<char>(i));
    const std::string text = Base64::encode(bytes, Base64::Lines::Length76);
    // 200 bytes make 67 groups of four characters, 268 in all; three lines of 76 plus a CRLF after
    // each put the lines at 0, 78 and 156, and the last 40 characters at 234.
    const auto lines = std::vector<std::string>{text.substr(0, 76), text.substr(78, 76), text.substr(156, 76),
                                                text.substr(234)};
    EXPECT_EQ(text.substr(76, 2), "\r\n");
    EXPECT_EQ(text.substr(154, 2), "\r\n");
    EXPECT_EQ(text.substr(232, 2), "\r\n");
    EXPECT_EQ(lines[3].size(), 268u - 3 * 76);
    EXPECT_EQ(text.find('\r', 235), std::string::npos);
    EXPECT_EQ(lines[0] + lines[1] + lines[2] + lines[3], Base64::encode(bytes));

    // Strict decoding refuses the CR and LF; only the skipping mode reads the broken lines back.
    EXPECT_EQ(Base64::decode(text), std::nullopt);
    EXPECT_EQ(Base64::decode(text, true), bytes);
}

TEST(Base64Test, MalformedTextAndSkippedCharacters) {
    struct Case {
        const char* text;
        std::optional<std::string> strict;
        std::optional<std::string> skipping;
    };
    // Characters outside the alphabet fail strictly but are skipped in skipping mode; missing
    // padding is accepted in both, while a lone character, wrong padding or padding before more
    // data fail in both. Text with only non-alphabet characters skips down to an empty string.
    const Case cases[] = {
        {"Zm9v!", std::nullopt, "foo"},
        {"Zm 9v\n", std::nullopt, "foo"},
        {"Zg", "f", "f"},  // padding missing
        {"Z", std::nullopt, std::nullopt},
        {"Zg=", std::nullopt, std::nullopt},
        {"Zg===", std::nullopt, std::nullopt},
        {"Zg==Zg==", std::nullopt, std::nullopt},
        {"한글", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::decode(c.text), c.strict);
        EXPECT_EQ(Base64::decode(c.text, true), c.skipping);
    }
}

TEST(UUIDTest, RandomVersionFourInUpperCaseText) {
    // The third group must start with 4 and the fourth with 8, 9, A or B, all upper-case hex.
    const std::regex form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        ui::UUID uuid;
        EXPECT_TRUE(std::regex_match(uuid.uuidString(), form)) << uuid.uuidString();
        EXPECT_EQ(ui::UUID::fromString(uuid.uuidString()), uuid);
        seen.insert(uuid.uuidString());
    }
    // Eight draws must all differ.
    EXPECT_EQ(seen.size(), 8u);
    // Lower-case text is accepted and shown back in upper case.
    EXPECT_EQ(ui::UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->uuidString(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Refused: empty text, no dashes, a non-hex digit, and an underscore where a dash belongs.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                            "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"}) {
        EXPECT_EQ(ui::UUID::fromString(bad), std::nullopt) << bad;
    }
}

TEST(RandomTest, UniformStaysBelowTheBound) {
    // Bounds of 0 and 1 both leave only 0.
    EXPECT_EQ(ui::randomUniform(0), 0u);
    EXPECT_EQ(ui::randomUniform(1), 0u);
    for (int i = 0; i < 100; ++i)
        EXPECT_LT(ui::randomUniform(6), 6u);
}

TEST(PercentEncodingTest, EncodeBySetAndDecode) {
    struct Case {
        std::string text;
        URLCharacters set;
        std::string encoded;
    };
    // Each set keeps its own characters and escapes the rest as UTF-8 bytes; a percent sign itself
    // always becomes %25 so decoding gives it back.
    const Case cases[] = {
        {"a b&c=d", URLCharacters::Query, "a%20b&c=d"},
        {"a/b?c#d", URLCharacters::Path, "a/b%3Fc%23d"},
        {"한", URLCharacters::Alphanumeric, "%ED%95%9C"},
        {"a-b_c.d~e", URLCharacters::Unreserved, "a-b_c.d~e"},
        {"user@x:y", URLCharacters::User, "user%40x%3Ay"},
        {"100%", URLCharacters::Query, "100%25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::percentEncode(c.text, c.set), c.encoded);
        EXPECT_EQ(ui::percentDecode(c.encoded), c.text);
    }
    // A plus sign stays a plus; it is not read as a space.
    EXPECT_EQ(ui::percentDecode("a+b"), "a+b");
    for (const char* bad : {"%E", "%zz", "%FF", "abc%"})
        EXPECT_EQ(ui::percentDecode(bad), std::nullopt) << bad;
}

TEST(URLTest, PartsOfValidURLs) {
    // A custom scheme with a host and no path, as used for replies to the program.
    auto agent = URL::fromString("kavro6://response?command=login&result=0");
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->scheme(), "kavro6");
    EXPECT_EQ(agent->host(), "response");
    EXPECT_EQ(agent->path(), "");
    EXPECT_EQ(agent->components().queryItems(),
              (std::vector<URLQueryItem>{{"command", "login"}, {"result", "0"}}));

    auto file = URL::fromString("https://me:pw@files.example.com:8443/down%20load/%ED%95%9C.txt?x=1#top");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->host(), "files.example.com");
    EXPECT_EQ(file->port(), 8443);
    // The path is given decoded, while the user part stays as written.
    EXPECT_EQ(file->path(), "/down load/한.txt");
    EXPECT_EQ(file->lastPathComponent(), "한.txt");
    EXPECT_EQ(file->pathExtension(), "txt");
    EXPECT_EQ(file->query(), "x=1");
    EXPECT_EQ(file->fragment(), "top");
    EXPECT_EQ(file->components().percentEncodedUser, "me");

    auto ipv6 = URL::fromString("http://[::1]:8080/");
    ASSERT_TRUE(ipv6);
    // An IPv6 host keeps its brackets.
    EXPECT_EQ(ipv6->host(), "[::1]");
    EXPECT_EQ(ipv6->port(), 8080);

    EXPECT_EQ(URL::fileURL("/tmp/a b.txt").absoluteString(), "file:///tmp/a%20b.txt");
}

TEST(URLTest, RefusesInvalidText) {
    // Refused: empty text, a space in the host, a port past 65535 or with a letter, a scheme
    // starting with a digit, a bad escape, a non-ASCII host, an unclosed bracket and a bar in the
    // path.
    for (const char* bad : {"", "http://exa mple.com", "http://host:99999/", "http://host:8x/", "1http://x",
                            "http://host/%zz", "http://한.com", "http://[::1/", "http://host/a|b"}) {
        EXPECT_EQ(URL::fromString(bad), std::nullopt) << bad;
    }
}

TEST(URLTest, QueryItemsKeepDelimitersInsideValues) {
    URLComponents parts;
    parts.scheme = "kavrooffice";
    parts.setHost("login");
    parts.setQueryItems(
        std::vector<URLQueryItem>{{"empId", "A&B=C"}, {"encPw", "x+y/= z"}, {"flag", std::nullopt}});
    // The ampersand, equals sign, plus and space inside values are escaped so they cannot split
    // items, the slash is left as it is, and an item without a value is written as its bare name.
    EXPECT_EQ(parts.string(), "kavrooffice://login?empId=A%26B%3DC&encPw=x%2By/%3D%20z&flag");
    auto url = parts.url();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->components().queryItems(), parts.queryItems());
    EXPECT_EQ(parts.queryItems()->at(1).value, "x+y/= z");
    EXPECT_EQ(parts.queryItems()->at(2).value, std::nullopt);

    // No question mark gives no items at all, while an empty query gives an empty list.
    EXPECT_EQ(URLComponents::fromString("x://h")->queryItems(), std::nullopt);
    EXPECT_EQ(URLComponents::fromString("x://h?")->queryItems(), std::vector<URLQueryItem>{});
}

}  // namespace
