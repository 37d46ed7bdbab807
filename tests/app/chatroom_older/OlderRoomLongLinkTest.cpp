#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "chatroom/ImotiTextView.h"
#include "entity/EntityHandler.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/Painter.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

using namespace olderroomtest;

std::string repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

struct LinkCase {
    const char* name;
    std::string url;
    const char* sender;
    // What the address repeats after its host.
    std::string unit;
};

class OlderRoomLongLinkTest : public OlderRoomTest, public ::testing::WithParamInterface<LinkCase> {
  protected:
    std::shared_ptr<ChatView> row() {
        auto m = EntityHandler::forClass<RP_ChatMessageItem_R>().convert<RP_ChatMessageItem_R>(
            message(1, GetParam().sender, 1, GetParam().url).dump());
        auto view = std::make_shared<ChatView>(ui::TableViewCellStyle::defaultStyle, "chatView");
        view->setFrame({0, 0, 390, ChatView::heightForMessage(*m)});
        view->setData(m);
        view->layoutIfNeeded();
        return view;
    }
};

TEST_P(OlderRoomLongLinkTest, TheLinkFillsItsLinesInsideTheBubble) {
    const auto view = row();
    const bool own = std::string(GetParam().sender) == "jiwoo.han";
    const auto& text = own ? view->myChatTextView : view->otherChatTextView;
    const auto& back = own ? view->myChatBackView : view->otherChatBackView;
    // Twice the size where the picture can be that tall.
    const double scale = view->frame().height() * 2 <= ui::ImageRenderer::kMaxPixelSide ? 2 : 1;
    ASSERT_TRUE(ui::writeSnapshot(
        *view,
        uitest::screensFolder() / (std::string("chatroom_older_long_link_") + GetParam().name + ".png"),
        scale));

    // The whole address is one link and the text is the address itself.
    EXPECT_EQ(text->attributedText().text(), GetParam().url);
    ui::TextRange linked;
    EXPECT_EQ(text->attributedText().attributesAt(0, &linked).link, GetParam().url);
    EXPECT_EQ(linked.length, text->attributedText().length());
    // The text lies inside its bubble, and so does every line's ink.
    const auto textFrame = text->frame();
    EXPECT_TRUE(back->frame().contains(textFrame));
    auto layout = text->layoutForWidth(textFrame.width());
    EXPECT_LE(layout.size().width, textFrame.width());
    // The bubble holds every line, but of a text taller than a row's measure (9999 points) the
    // lines it takes: it cuts the rest.
    const double shown = std::min(layout.size().height, 9999.0);
    EXPECT_GE(textFrame.height(), shown - 0.5);

    // Every line but the last is full: the next character would not have fitted. Within a line each
    // character follows the one before by that one's own width (kerned to the next): no gap, nothing
    // put in.
    const auto font = ui::Font::named("Helvetica", 11);
    std::map<std::string, double> widths;
    auto measured = [&](std::size_t i, std::size_t n) {
        const std::string part = GetParam().url.substr(i, n);
        if (!widths.contains(part))
            widths[part] = ui::TextLayout::measure(part, font).width;
        return widths[part];
    };
    auto widthOf = [&](std::size_t i) { return measured(i, 1); };
    auto widthBefore = [&](std::size_t i) { return measured(i - 1, 2) - measured(i, 1); };
    // The link's ink in a picture of the row: rightmost column of link colour in a band of rows.
    const auto picture = ui::renderImage(*view);
    ASSERT_TRUE(picture);
    auto isInk = [&](int x, int y) {
        const auto p = picture->pixel(x, y);
        return p.b > p.r + 80 && p.b > 150;
    };
    auto inkEnd = [&](double top, double bottom) {
        int right = -1;
        for (int y = static_cast<int>(std::ceil(top)); y < static_cast<int>(bottom); ++y)
            for (int x = picture->pixelWidth() - 1; x > right; --x)
                if (isInk(x, y)) {
                    right = x;
                    break;
                }
        return right;
    };
    // Which columns hold ink above the underline, in the upper half of a line.
    auto inkColumns = [&](int from, int to, const ui::Rect& caret) {
        std::vector<bool> columns;
        for (int x = from; x < to; ++x) {
            bool ink = false;
            for (int y = static_cast<int>(std::ceil(textFrame.minY() + caret.minY()));
                 !ink && y < static_cast<int>(textFrame.minY() + caret.minY() + caret.height() / 2); ++y)
                ink = isInk(x, y);
            columns.push_back(ink);
        }
        return columns;
    };
    const double unitWidth = ui::TextLayout::measure(GetParam().unit, font).width;
    EXPECT_LT(inkEnd(0, picture->pixelHeight()), back->frame().maxX());
    const auto utf16 = text->attributedText().length();
    int lines = 0;
    for (std::size_t at = 0; at < utf16; ++lines) {
        const auto caret = layout.caretRect(at);
        if (caret.maxY() > shown + 0.5)
            break;
        const auto line = layout.lineRangeAt(at);
        ASSERT_GT(line.length, 0u) << at;
        const std::size_t end = line.location + line.length;
        const double lineEnd = layout.caretRect(end - 1).minX() + widthOf(end - 1);
        EXPECT_LE(lineEnd, textFrame.width() + 0.5) << "line " << lines;
        // Nothing drawn after the line's last character (no hyphen where a line breaks).
        EXPECT_LE(inkEnd(textFrame.minY() + caret.minY(), textFrame.minY() + caret.maxY()),
                  textFrame.minX() + lineEnd + 1)
            << "line " << lines;
        if (end < utf16) {
            EXPECT_GT(lineEnd + widthOf(end), textFrame.width() - 0.5)
                << "line " << lines << " ends early at " << end;
        }
        // (Character by character on the first hundred lines: each caret is found by a walk along the
        // text from its start.)
        for (std::size_t i = line.location + 1; i < end && lines < 100; ++i) {
            const double step = layout.caretRect(i).minX() - layout.caretRect(i - 1).minX();
            EXPECT_NEAR(step, widthBefore(i), 0.01) << "before " << i << " on line " << lines;
        }
        // Past the host every line is the unit over and over, and each repeat is drawn as the one
        // before it: no glyph lands a pixel off, which reads as a gap.
        if (line.location > 0) {
            const int period = static_cast<int>(std::lround(unitWidth));
            const auto columns = inkColumns(static_cast<int>(std::ceil(textFrame.minX() + caret.minX())),
                                            static_cast<int>(textFrame.minX() + lineEnd), caret);
            int uneven = 0;
            for (std::size_t x = 0; x + period < columns.size(); ++x)
                uneven += columns[x] != columns[x + period];
            EXPECT_EQ(uneven, 0) << "line " << lines;
        }
        at = end;
    }
    EXPECT_GT(lines, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, OlderRoomLongLinkTest,
    ::testing::Values(
        LinkCase{"slashes_other", "https://example.com/" + repeated("a/", 200), "minsu.kim", "a/"},
        LinkCase{"slashes_own", "https://example.com/" + repeated("a/", 200), "jiwoo.han", "a/"},
        LinkCase{"plain_other", "https://example.com/" + std::string(300, 'q'), "minsu.kim", "q"},
        LinkCase{"plain_own", "https://example.com/" + std::string(300, 'q'), "jiwoo.han", "q"},
        // 40,000 characters: many times the text the layout takes in one piece.
        LinkCase{"slashes_40000_other", "https://example.com/" + repeated("a/", 19990), "minsu.kim", "a/"},
        LinkCase{"plain_40000_own", "https://example.com/" + std::string(39980, 'q'), "jiwoo.han", "q"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class OlderRoomLongLinkScreenTest : public OlderRoomTest {};

// The room as a person sees it: both long addresses stay inside their bubbles.
TEST_F(OlderRoomLongLinkScreenTest, LongLinksStayInsideTheirBubblesInTheRoom) {
    open(12, 10);
    answer("roomInfo", roomJson(12));
    answer("tinyUserInfoList", {{"users", Json::array()}});
    Json list = Json::array();
    list.push_back(message(10, "minsu.kim", 1, "https://example.com/" + repeated("a/", 200)));
    list.push_back(message(11, "jiwoo.han", 1, "https://example.com/" + std::string(280, 'q')));
    list.push_back(message(12, "minsu.kim", 1, "링크 확인 부탁드립니다"));
    answer("chatList", {{"chatList", list}});
    harness->settle();
    const auto rows = harness->findAll<ChatView>();
    ASSERT_FALSE(rows.empty());
    int checked = 0;
    for (const auto& row : rows) {
        if (!row->window() || !row->__data || row->__data->chatContent().value_or("").size() < 200)
            continue;
        const bool own = !row->myChatBackView->isHidden();
        const auto& back = own ? row->myChatBackView : row->otherChatBackView;
        const auto& text = own ? row->myChatTextView : row->otherChatTextView;
        EXPECT_TRUE(back->frame().contains(text->frame()));
        EXPECT_LE(text->layoutForWidth(text->frame().width()).size().width, text->frame().width());
        ++checked;
    }
    EXPECT_GE(checked, 1);
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / "chatroom_older_long_links_phone.png"));
}

}  // namespace
