#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Which characters percent encoding leaves as they are (the platform's URL character sets).
enum class URLCharacters { Query, Path, Host, Fragment, User, Password, Unreserved, Alphanumeric };

// Encodes every byte outside `allowed` as %XX (upper-case hex).
std::string percentEncode(std::string_view text, URLCharacters allowed);
// None when an escape is malformed or the result is not UTF-8. '+' stays '+'.
std::optional<std::string> percentDecode(std::string_view text);

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;  // none for "?flag", empty for "?flag="
    bool operator==(const URLQueryItem&) const = default;
};

class URL;

// The parts of a URL, kept percent-encoded; the plain getters decode.
class URLComponents {
  public:
    URLComponents() = default;
    // None when the text is not a valid URL reference (spaces, non-ASCII, bad escapes or port).
    static std::optional<URLComponents> fromString(std::string_view text);

    std::optional<std::string> scheme;
    std::optional<std::string> percentEncodedUser;
    std::optional<std::string> percentEncodedPassword;
    std::optional<std::string> percentEncodedHost;
    std::optional<int> port;
    std::string percentEncodedPath;
    std::optional<std::string> percentEncodedQuery;
    std::optional<std::string> percentEncodedFragment;

    std::optional<std::string> host() const;
    std::string path() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;
    void setHost(std::optional<std::string> host);
    void setPath(std::string_view path);

    // Decoded name/value pairs of the query, in order; none without a query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    // Encodes names and values so that '&', '=', '+' and '#' inside them stay data.
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

    std::string string() const;
    std::optional<URL> url() const;
};

// An absolute or relative URL reference, as its text.
class URL {
  public:
    static std::optional<URL> fromString(std::string_view text);
    // A file URL for an absolute path.
    static URL fileURL(std::string_view path);

    const std::string& absoluteString() const { return text_; }
    std::optional<std::string> scheme() const { return parts_.scheme; }
    std::optional<std::string> host() const { return parts_.host(); }
    std::optional<int> port() const { return parts_.port; }
    std::string path() const { return parts_.path(); }
    std::optional<std::string> query() const { return parts_.percentEncodedQuery; }
    std::optional<std::string> fragment() const { return parts_.percentEncodedFragment; }
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    bool isFileURL() const { return parts_.scheme == "file"; }
    const URLComponents& components() const { return parts_; }

    bool operator==(const URL& other) const { return text_ == other.text_; }

  private:
    URL(std::string text, URLComponents parts) : text_(std::move(text)), parts_(std::move(parts)) {}
    std::string text_;
    URLComponents parts_;
};

}  // namespace ui
