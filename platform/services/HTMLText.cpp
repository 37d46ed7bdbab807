/*
 * Turns HTML into an HTMLPage: styled text plus the link ranges, image placeholders and title
 * found in it. render() cuts the input at 16 MiB, empties script and style bodies with
 * withoutRawText, parses the result with libxml2's HTML parser with network access off, reads the
 * first title, and walks the tree with a Builder. The Builder keeps a current TextAttributes that
 * each element saves, changes for its children and restores. It owes line breaks lazily, so
 * neighbouring blocks share blank lines instead of stacking them. Relative link and image
 * addresses are resolved against the base URL by HTMLText::resolve.
 */
#include "platform/services/HTMLText.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <set>

namespace ui {

namespace {

// 16u << 20 is 16 MiB. Longer input is cut at that byte, which may split a tag or a UTF-8
// sequence.
constexpr std::size_t maxDocumentBytes = 16u << 20;

// xmlGetProp returns an allocated copy that must be freed with xmlFree. A missing attribute gives
// the same empty string as an empty value.
std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) {
        return {};
    }
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

// The cast to unsigned char keeps tolower defined for bytes above 127; the length never changes.
std::string lower(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n\f");
    if (begin == std::string_view::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n\f");
    return std::string(text.substr(begin, end - begin + 1));
}

// The scheme is a letter followed by letters, digits, '+', '-' or '.', up to a colon. "mailto:x"
// has a scheme; "a/b:c" has none because '/' comes first, and "page.html" has none because it has
// no colon.
bool hasScheme(std::string_view reference) {
    if (reference.empty() || !std::isalpha(static_cast<unsigned char>(reference[0]))) {
        return false;
    }
    for (std::size_t i = 1; i < reference.size(); ++i) {
        char c = reference[i];
        if (c == ':') {
            return true;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return false;
}

// Removes "." and ".." segments of a path.
std::string removeDotSegments(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    bool absolute = !path.empty() && path.front() == '/';
    // The loop runs while start <= size, so a path ending in '/' still yields its empty last
    // segment.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        std::string segment(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        bool last = slash == std::string_view::npos;
        if (segment == "..") {
            if (!out.empty()) {
                out.pop_back();
            }
            if (last) {
                out.emplace_back();
            }
        } else if (segment == ".") {
            if (last) {
                out.emplace_back();
            }
        } else {
            out.push_back(segment);
        }
        if (last) {
            break;
        }
        start = slash + 1;
    }
    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += out[i];
    }
    // Popping past the top can remove the leading empty segment: "/.." leaves only the trailing
    // empty one. This puts the leading slash back, giving "/".
    if (absolute && (result.empty() || result.front() != '/')) {
        result.insert(result.begin(), '/');
    }
    return result;
}

// The values are ordered so that max() keeps the stronger break when two are owed. paragraph ends
// up as one blank line, line as a single line end.
enum class Break { none = 0, line = 1, paragraph = 2 };

struct BlockInfo {
    Break before;
    Break after;
};

// The breaks each block element asks for before and after its content; tags not listed are inline.
const std::map<std::string, BlockInfo>& blocks() {
    static const std::map<std::string, BlockInfo> table = {
        {"p", {Break::paragraph, Break::paragraph}},
        {"h1", {Break::paragraph, Break::paragraph}},
        {"h2", {Break::paragraph, Break::paragraph}},
        {"h3", {Break::paragraph, Break::paragraph}},
        {"h4", {Break::paragraph, Break::paragraph}},
        {"h5", {Break::paragraph, Break::paragraph}},
        {"h6", {Break::paragraph, Break::paragraph}},
        {"ul", {Break::paragraph, Break::paragraph}},
        {"ol", {Break::paragraph, Break::paragraph}},
        {"dl", {Break::paragraph, Break::paragraph}},
        {"blockquote", {Break::paragraph, Break::paragraph}},
        {"pre", {Break::paragraph, Break::paragraph}},
        {"table", {Break::paragraph, Break::paragraph}},
        {"hr", {Break::line, Break::line}},
        {"div", {Break::line, Break::line}},
        {"li", {Break::line, Break::line}},
        {"tr", {Break::line, Break::line}},
        {"dt", {Break::line, Break::line}},
        {"dd", {Break::line, Break::line}},
        {"section", {Break::line, Break::line}},
        {"article", {Break::line, Break::line}},
        {"header", {Break::line, Break::line}},
        {"footer", {Break::line, Break::line}},
        {"nav", {Break::line, Break::line}},
        {"main", {Break::line, Break::line}},
        {"aside", {Break::line, Break::line}},
        {"address", {Break::line, Break::line}},
        {"figure", {Break::line, Break::line}},
        {"figcaption", {Break::line, Break::line}},
        {"caption", {Break::line, Break::line}},
        {"center", {Break::line, Break::line}},
        {"form", {Break::line, Break::line}},
        {"fieldset", {Break::line, Break::line}},
        {"body", {Break::line, Break::line}},
    };
    return table;
}

// Elements whose content is never shown: code, styles, and what would load or run something.
bool skipped(const std::string& name) {
    static const std::set<std::string> names = {"script",   "style",  "template", "head",   "iframe", "frame",
                                                "frameset", "object", "embed",    "applet", "svg",    "math",
                                                "canvas",   "audio",  "video",    "select", "noembed"};
    return names.count(name) > 0;
}

// Emits text into page_ in document order. element() saves attributes_ and pre_ before its
// children and restores them afterwards, so styles nest and never leak to siblings.
class Builder {
  public:
    explicit Builder(const std::optional<URL>& base) : base_(base) {
        attributes_.font = Font::systemFont(HTMLText::bodyFontSize);
    }

    void walk(xmlNode* node) {
        for (; node; node = node->next) {
            // Comments, processing instructions and other node kinds are dropped along with their
            // content.
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                text(reinterpret_cast<const char*>(node->content ? node->content : BAD_CAST ""));
            } else if (node->type == XML_ELEMENT_NODE) {
                element(node);
            }
        }
    }

    HTMLPage finish() { return std::move(page_); }
    void setTitle(std::optional<std::string> title) { page_.title = std::move(title); }

  private:
    void element(xmlNode* node) {
        std::string name = lower(reinterpret_cast<const char*>(node->name));
        if (skipped(name)) {
            return;
        }
        // A br is written at once rather than owed, so two of them give two line ends where owed
        // breaks would merge.
        if (name == "br") {
            flushBreaks();
            emit("\n");
            atLineStart_ = true;
            pendingSpace_ = false;
            return;
        }
        if (name == "img") {
            image(node);
            return;
        }
        // The before-break is only owed. It is written if content follows, and it merges with any
        // break already owed.
        auto block = blocks().find(name);
        if (block != blocks().end()) {
            requestBreak(block->second.before);
        }
        TextAttributes saved = attributes_;
        bool savedPre = pre_;
        std::optional<PageLink> link;
        // The digit indexes the sizes: "h3" gives sizes[2], 19 points bold.
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            static const double sizes[] = {26, 22, 19, 17, 15, 13};
            attributes_.font = Font::systemFont(sizes[name[1] - '1'], FontWeight::bold);
        } else if (name == "b" || name == "strong" || name == "th" || name == "dt") {
            // Only the weight changes and the size is kept, so bold inside an h2 stays at 22
            // points.
            attributes_.font = Font::systemFont(attributes_.font->pointSize(), FontWeight::bold);
        } else if (name == "u" || name == "ins") {
            attributes_.underlineStyle = UnderlineStyle::single;
        } else if (name == "pre" || name == "code" || name == "tt" || name == "kbd" || name == "samp") {
            attributes_.font = Font::named("Courier", attributes_.font->pointSize());
            // pre_ stays true for the whole pre subtree. code and its kind only change the font
            // and keep whitespace collapsing.
            pre_ = pre_ || name == "pre";
        } else if (name == "a") {
            link = startLink(node);
        }
        if (name == "ul" || name == "ol") {
            lists_.push_back({name == "ol", 0});
        } else if (name == "li") {
            listItem();
        } else if (name == "td" || name == "th") {
            // Every cell after the first in a row is preceded by a tab; the tr's own line break
            // separates rows.
            if (!firstCell_) {
                flushBreaks();
                emit("\t");
                pendingSpace_ = false;
            }
            firstCell_ = false;
        } else if (name == "tr") {
            firstCell_ = true;
        } else if (name == "blockquote" || name == "dd") {
            ++indent_;
        } else if (name == "hr") {
            // A rule: a row of box-drawing lines.
            flushBreaks();
            std::string rule;
            for (int i = 0; i < 20; ++i) {
                rule += "\u2500";
            }
            emit(rule);
            atLineStart_ = false;
        }

        walk(node->children);

        // The range's length is measured after the children are emitted. An anchor that produced
        // no characters adds no link.
        if (link) {
            link->range.length = page_.text.length() - link->range.location;
            if (link->range.length > 0) {
                page_.links.push_back(*link);
            }
        }
        if (name == "ul" || name == "ol") {
            lists_.pop_back();
        } else if (name == "blockquote" || name == "dd") {
            --indent_;
        }
        // Restoring the saved attributes ends the element's link, bold or underline at its end.
        attributes_ = saved;
        pre_ = savedPre;
        if (block != blocks().end()) {
            requestBreak(block->second.after);
        }
    }

    std::optional<PageLink> startLink(xmlNode* node) {
        // A missing or blank href makes no link, and the anchor's content becomes plain text.
        std::string href = trim(attribute(node, "href"));
        if (href.empty()) {
            return std::nullopt;
        }
        // A javascript: link would run code; it stays plain text.
        std::string scheme = hasScheme(href) ? lower(href.substr(0, href.find(':'))) : std::string();
        if (scheme == "javascript" || scheme == "vbscript" || scheme == "data") {
            return std::nullopt;
        }
        PageLink link;
        link.href = HTMLText::resolve(base_, href);
        link.newWindow = lower(attribute(node, "target")) == "_blank";
        // pendingLength writes owed breaks and any pending space first, so the range starts at the
        // link's first visible character.
        link.range.location = pendingLength();
        attributes_.link = link.href;
        attributes_.foregroundColor = Color::fromRGB255(0, 102, 204);
        attributes_.underlineStyle = UnderlineStyle::single;
        return link;
    }

    void listItem() {
        flushBreaks();
        // Indents four spaces for each enclosing blockquote or dd and for each list level beyond
        // the first: an item of a list nested in another gets 4 spaces. A li outside any list gets
        // a bullet.
        std::string prefix(4 * (indent_ + (lists_.empty() ? 0 : lists_.size() - 1)), ' ');
        if (!lists_.empty() && lists_.back().ordered) {
            // The counter lives on the list, so numbering starts again at 1 for each ol, and an
            // inner list leaves the outer count alone.
            prefix += std::to_string(++lists_.back().counter) + ". ";
        } else {
            prefix += "\u2022 ";
        }
        emit(prefix);
        atLineStart_ = true;  // the item's own leading blanks are dropped
        pendingSpace_ = false;
    }

    // The placeholder is labelled with alt, else the last path segment of src, else "image": src
    // "a/cat.png" with no alt shows "[cat.png]".
    void image(xmlNode* node) {
        std::string src = trim(attribute(node, "src"));
        std::string alt = trim(attribute(node, "alt"));
        std::string label = alt;
        if (label.empty() && !src.empty()) {
            auto cut = src.find_last_of('/');
            label = src.substr(cut == std::string::npos ? 0 : cut + 1);
        }
        flushBreaks();
        if (pendingSpace_ && !atLineStart_) {
            emit(" ");
        }
        pendingSpace_ = false;
        std::size_t start = page_.text.length();
        emit("[" + (label.empty() ? std::string("image") : label) + "]");
        atLineStart_ = false;
        // The range covers the whole bracketed label. An empty src stays empty instead of
        // resolving to the base address.
        page_.images.push_back({{start, page_.text.length() - start},
                                src.empty() ? std::string() : HTMLText::resolve(base_, src),
                                alt});
    }

    void text(const char* content) {
        std::string_view input(content);
        // Inside pre the text is copied unchanged, and atLineStart_ follows its last character so
        // a later break counts the line ends already there.
        if (pre_) {
            if (!input.empty()) {
                flushBreaks();
                emit(std::string(input));
                atLineStart_ = input.back() == '\n';
            }
            return;
        }
        std::string out;
        for (char c : input) {
            // A run of whitespace collapses into one pending space, which is written only before
            // the next visible character and only if it is not at a line start.
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                pendingSpace_ = true;
                continue;
            }
            if (out.empty()) {
                // Owed breaks are written just before the first visible character, so text that is
                // all whitespace never writes them.
                flushBreaks();
            }
            // The empty-page check keeps a space off the very first position of the page.
            if (pendingSpace_ && !atLineStart_ && !(out.empty() && page_.text.empty())) {
                out.push_back(' ');
            }
            pendingSpace_ = false;
            atLineStart_ = false;
            out.push_back(c);
        }
        if (!out.empty()) {
            emit(out);
        }
    }

    // Where the next character will go, counting the breaks still owed.
    std::size_t pendingLength() {
        flushBreaks();
        if (pendingSpace_ && !atLineStart_) {
            emit(" ");
            pendingSpace_ = false;
        }
        return page_.text.length();
    }

    void requestBreak(Break level) {
        if (page_.text.empty()) {
            return;  // no blank lines at the top
        }
        owed_ = std::max(owed_, static_cast<int>(level));
        // A break replaces any pending whitespace, so no new line starts with a space.
        pendingSpace_ = false;
    }

    void flushBreaks() {
        if (owed_ == 0) {
            return;
        }
        // Count the line ends already at the end of the text.
        int have = 0;
        const auto& t = page_.text.text();
        for (auto it = t.rbegin(); it != t.rend() && *it == '\n'; ++it) {
            ++have;
        }
        // Line ends already written count toward what is owed. A paragraph owes 2, so text ending
        // in one line end from a br gets only one more.
        for (int i = have; i < owed_; ++i) {
            emit("\n");
        }
        owed_ = 0;
        atLineStart_ = true;
        // Indentation is written along with the breaks, so each new line in a blockquote starts
        // with four spaces per level.
        if (indent_ > 0) {
            emit(std::string(4 * indent_, ' '));
        }
    }

    // Each piece takes the attributes current at that moment, which is how nested styles reach the
    // text.
    void emit(const std::string& piece) { page_.text.append(piece, attributes_); }

    struct List {
        bool ordered;
        int counter;
    };

    std::optional<URL> base_;
    HTMLPage page_;
    TextAttributes attributes_;
    std::vector<List> lists_;
    // The strongest Break still owed, held as an int; 0 when none is owed.
    int owed_ = 0;
    int indent_ = 0;
    bool pre_ = false;
    bool pendingSpace_ = false;
    // Starts true so the document's leading whitespace is dropped.
    bool atLineStart_ = true;
    // Also true before any tr, so the first cell of a table without rows gets no tab.
    bool firstCell_ = true;
};

// Empties the raw text of every <script> and <style> element. A script ends only at "</script" (as
// browsers read it), while the HTML parser would end it at the first "</" and show the rest.
std::string withoutRawText(std::string_view html) {
    // Tags are searched for in a lowered copy of the same length, so the positions found index
    // both strings and "<SCRIPT>" matches.
    std::string lowered = lower(html);
    std::string out;
    out.reserve(html.size());
    std::size_t pos = 0;
    while (pos < html.size()) {
        std::size_t open = std::string::npos;
        std::string name;
        for (const char* candidate : {"<script", "<style"}) {
            std::size_t at = pos;
            // A match must be followed by '>', '/', whitespace or the end, so "<scripts>" or
            // "<styled>" is not taken for a tag.
            while ((at = lowered.find(candidate, at)) != std::string::npos) {
                std::size_t after = at + std::string_view(candidate).size();
                char c = after < lowered.size() ? lowered[after] : '>';
                if (c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c))) {
                    break;
                }
                at = after;
            }
            // Of the two tag kinds, the earlier one found is handled first.
            if (at < open) {
                open = at;
                name = candidate + 1;
            }
        }
        if (open == std::string::npos) {
            break;
        }
        std::size_t tagEnd = lowered.find('>', open);
        if (tagEnd == std::string::npos) {
            break;
        }
        out.append(html.substr(pos, tagEnd + 1 - pos));
        // The body up to the first "</script" or "</style" after the open tag is left out, so the
        // parser sees an empty element.
        std::size_t close = lowered.find("</" + name, tagEnd + 1);
        if (close == std::string::npos) {
            // An unclosed script swallows the rest of the document.
            out.append("</" + name + ">");
            return out;
        }
        pos = close;
        // The closing tag itself is copied with the text after it.
        out.append(html.substr(pos, name.size() + 2));
        pos += name.size() + 2;
    }
    // When no open tag is left, the rest of the input is copied unchanged; min keeps pos within
    // the string.
    out.append(html.substr(std::min(pos, html.size())));
    return out;
}

// Depth-first in document order, so the first matching element anywhere in the tree wins.
xmlNode* findElement(xmlNode* node, const char* name) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && lower(reinterpret_cast<const char*>(node->name)) == name) {
            return node;
        }
        if (auto found = findElement(node->children, name)) {
            return found;
        }
    }
    return nullptr;
}

// Only text nodes are collected; CDATA, comments and other node kinds are left out.
std::string textOf(xmlNode* node) {
    std::string result;
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE && node->content) {
            result += reinterpret_cast<const char*>(node->content);
        } else if (node->type == XML_ELEMENT_NODE) {
            result += textOf(node->children);
        }
    }
    return result;
}

}  // namespace

std::string HTMLText::resolve(const std::optional<URL>& base, std::string_view reference) {
    std::string ref = trim(reference);
    // A reference that has a scheme, or any reference when there is no base, is returned trimmed
    // but otherwise unchanged.
    if (hasScheme(ref) || !base) {
        return ref;
    }
    const std::string& b = base->absoluteString();
    auto colon = b.find(':');
    if (colon == std::string::npos) {
        return ref;
    }
    std::string scheme = b.substr(0, colon);
    std::string rest = b.substr(colon + 1);
    std::string authority;
    if (rest.rfind("//", 0) == 0) {
        auto end = rest.find_first_of("/?#", 2);
        authority = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    auto pathEnd = rest.find_first_of("?#");
    std::string path = rest.substr(0, pathEnd);
    std::string query;
    // The query keeps its '?' and stops at a fragment. The base's own fragment is never carried
    // over.
    if (pathEnd != std::string::npos && rest[pathEnd] == '?') {
        query = rest.substr(pathEnd, rest.find('#', pathEnd) - pathEnd);
    }
    std::string prefix = scheme + ":" + authority;
    // An empty reference names the base without its fragment.
    if (ref.empty()) {
        return prefix + path + query;
    }
    if (ref.rfind("//", 0) == 0) {
        return scheme + ":" + ref;
    }
    if (ref.front() == '#') {
        return prefix + path + query + ref;
    }
    if (ref.front() == '?') {
        return prefix + path + ref;
    }
    auto refPathEnd = ref.find_first_of("?#");
    std::string refPath = ref.substr(0, refPathEnd);
    std::string refRest = refPathEnd == std::string::npos ? std::string() : ref.substr(refPathEnd);
    // A relative path is joined to the base's directory, which is everything up to and including
    // its last '/'. When there is an authority but no path, the directory is "/".
    if (refPath.front() != '/') {
        auto slash = path.find_last_of('/');
        std::string directory =
            slash == std::string::npos ? (authority.empty() ? "" : "/") : path.substr(0, slash + 1);
        refPath = directory + refPath;
    }
    return prefix + removeDotSegments(refPath) + refRest;
}

// Empty input gives an empty page with no title.
HTMLPage HTMLText::render(std::string_view html, const std::optional<URL>& baseURL) {
    Builder builder(baseURL);
    if (html.empty()) {
        return builder.finish();
    }
    std::string source = withoutRawText(html.substr(0, std::min(html.size(), maxDocumentBytes)));
    // NONET keeps the parser from fetching anything, and the two quiet flags stop libxml2 from
    // printing complaints about malformed markup.
    htmlDocPtr document = htmlReadMemory(source.data(), static_cast<int>(source.size()),
                                         baseURL ? baseURL->absoluteString().c_str() : nullptr, "UTF-8",
                                         HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!document) {
        return builder.finish();
    }
    xmlNode* root = xmlDocGetRootElement(document);
    // head is skipped by the walk, so a title inside it reaches the page only through this step.
    if (auto title = findElement(root, "title")) {
        auto text = trim(textOf(title->children));
        if (!text.empty()) {
            builder.setTitle(text);
        }
    }
    builder.walk(root);
    // The document is freed only after the walk, which reads its nodes.
    xmlFreeDoc(document);
    return builder.finish();
}

// The attributes, links and images are dropped, and only the characters remain.
std::string HTMLText::plainText(std::string_view html) {
    return render(html).text.text();
}

}  // namespace ui
