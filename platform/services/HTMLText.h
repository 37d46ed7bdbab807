#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/render/AttributedString.h"
#include "platform/render/Font.h"

namespace ui {

// A link of a page: where it points (resolved against the base URL) and whether it asks for a new
// window (target="_blank").
struct PageLink {
    TextRange range;
    std::string href;
    bool newWindow = false;
};

// A picture of a page, shown by reference (its alternative text or file name in brackets).
struct PageImage {
    TextRange range;
    std::string src;
    std::string alt;
};

struct HTMLPage {
    AttributedString text;
    std::optional<std::string> title;
    std::vector<PageLink> links;
    std::vector<PageImage> images;
};

// An HTML document as formatted text: headings, paragraphs, line breaks, lists, block quotes,
// preformatted text, tables as tab-separated rows, links and pictures by reference. Parsed with
// libxml2's HTML parser without network access. Nothing of a page runs: scripts, styles, frames,
// embedded objects and event attributes are left out, and javascript: links are plain text.
class HTMLText {
  public:
    static constexpr double bodyFontSize = 15;

    static HTMLPage render(std::string_view html, const std::optional<URL>& baseURL = std::nullopt);
    // The text alone (what a reader would copy).
    static std::string plainText(std::string_view html);
    // A reference resolved against a base: absolute references stay, "//host", "/path", "?query",
    // "#fragment" and relative paths take the base's parts; "." and ".." segments are removed.
    static std::string resolve(const std::optional<URL>& base, std::string_view reference);
};

}  // namespace ui
