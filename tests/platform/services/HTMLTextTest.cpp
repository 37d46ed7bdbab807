/*
 * Checks the three static services of HTMLText: plainText turns markup into readable text, resolve
 * joins a reference onto an optional base URL, and render builds a page with a title, attributed
 * text and link ranges. Each test is table-driven, with SCOPED_TRACE naming the input whenever a
 * comparison fails.
 */
#include "platform/services/HTMLText.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(HTMLTextTest, FormatsBlocksAsReadableText) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Block elements and whitespace: h1 and p are separated by a blank line, while div gives a
    // single newline. Runs of spaces and newlines collapse to one space except inside pre. List
    // items get a bullet or a running number. Table cells are joined by tabs and rows by newlines.
    // Images become their alt text in brackets, or their file name when they have no alt.
    const Case cases[] = {
        {"<h1>Title</h1><p>One</p><p>Two</p>", "Title\n\nOne\n\nTwo"},
        {"<p>  spaced   \n  words </p>", "spaced words"},
        {"a<br>b<br><br>c", "a\nb\n\nc"},
        {"<div>x</div><div>y</div>", "x\ny"},
        {"<ul><li>one</li><li> two </li></ul>", "\u2022 one\n\u2022 two"},
        {"<ol><li>first</li><li>second</li></ol>", "1. first\n2. second"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", "a\tb\nc\td"},
        {"<pre>  keep\n    this</pre>", "  keep\n    this"},
        {"<p>5 &lt; 6 &amp; &quot;q&quot; &#xD55C;</p>", "5 < 6 & \"q\" \uD55C"},
        {"<p>x<script>var a = '<p>no</p>';</script>y</p><style>p { color: red }</style>", "xy"},
        {"<p>See <img src=\"a/chart.png\" alt=\"Chart\"> and <img src=\"b/pie.png\"></p>",
         "See [Chart] and [pie.png]"},
        {"<div><span style=\"font-family:'\uAD74\uB9BC'; "
         "font-size:x-small;\">line</span></div><br><div>next</div>",
         "line\n\nnext"},
        {"<script>if (a</b) { document.write('<p>shown?</p>') }</SCRIPT >after", "after"},
        {"<p>unclosed<script>steal('</p>')", "unclosed"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(HTMLText::plainText(c.html), c.text);
    }
}

TEST(HTMLTextTest, ResolvesReferencesAgainstTheBase) {
    auto base = URL::fromString("https://example.com/notes/2024/index.html?x=1#top");
    struct Case {
        const char* reference;
        const char* resolved;
    };
    // Worked case: from .../notes/2024/index.html?x=1#top, "../img/a.png" drops index.html, climbs
    // out of 2024 and gives .../notes/img/a.png. A query-only reference keeps the path but
    // replaces the query. A fragment-only reference keeps the query x=1. A reference with its own
    // scheme comes back as it is.
    const Case cases[] = {
        {"guide.html", "https://example.com/notes/2024/guide.html"},
        {"../img/a.png", "https://example.com/notes/img/a.png"},
        {"./b/../c.html", "https://example.com/notes/2024/c.html"},
        {"/root.html", "https://example.com/root.html"},
        {"//cdn.example.com/x.js", "https://cdn.example.com/x.js"},
        {"?page=2", "https://example.com/notes/2024/index.html?page=2"},
        {"#part", "https://example.com/notes/2024/index.html?x=1#part"},
        {"mailto:kim@example.com", "mailto:kim@example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(HTMLText::resolve(base, c.reference), c.resolved);
    }
    EXPECT_EQ(HTMLText::resolve(URL::fromString("file:///opt/help/help1.html"), "img/logo.png"),
              "file:///opt/help/img/logo.png");
    // With no base at all, the reference is returned unchanged.
    EXPECT_EQ(HTMLText::resolve(std::nullopt, "guide.html"), "guide.html");
}

TEST(HTMLTextTest, LinksKeepTheirTargetAndScriptLinksAreText) {
    auto page = HTMLText::render(
        "<title> Help </title><p><a href=\"a.html\">same</a> <a href=\"b.html\" target=\"_blank\">new</a> "
        "<a href=\"javascript:steal()\">evil</a> <a href=\" JavaScript:x()\">evil2</a></p>",
        URL::fromString("file:///help/index.html"));
    // The title's surrounding spaces are trimmed.
    EXPECT_EQ(page.title, "Help");
    // Every anchor's words stay in the text, but a javascript: href yields no link, even with a
    // leading space or mixed case.
    EXPECT_EQ(page.text.text(), "same new evil evil2");
    ASSERT_EQ(page.links.size(), 2u);
    EXPECT_EQ(page.links[0].href, "file:///help/a.html");
    EXPECT_FALSE(page.links[0].newWindow);
    EXPECT_EQ(page.links[1].href, "file:///help/b.html");
    EXPECT_TRUE(page.links[1].newWindow);
    // Link ranges index page.text. In "same new evil evil2", "new" starts at 5 and has length 3.
    EXPECT_EQ(page.text.substring(page.links[1].range).text(), "new");
    EXPECT_EQ(page.text.attributesAt(page.links[1].range.location).link, "file:///help/b.html");
    // The text under a script anchor carries no link attribute.
    EXPECT_FALSE(page.text.attributesAt(page.text.text().find("evil")).link);
}

}  // namespace
}  // namespace ui
