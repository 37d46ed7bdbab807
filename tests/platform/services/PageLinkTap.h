#pragma once

#include "platform/services/WebView.h"
#include "tests/support/Harness.h"

namespace ui::test {

// A tap on the first character of the page's link, found through the text's own layout.
inline bool tapPageLink(Harness& harness, WebView& webView, const PageLink& link) {
    auto text = webView.textView();
    auto layout = text->layoutForWidth(text->bounds().width() - 26);
    Point origin = text->textOrigin();
    for (double y = 0; y < layout.size().height; y += 2) {
        for (double x = 0; x < layout.size().width; x += 2) {
            auto index = layout.characterIndexAt({x, y});
            if (index && *index >= link.range.location && *index < link.range.end()) {
                Point p = text->convertPointTo({origin.x + x, origin.y + y}, nullptr);
                return harness.tap(p);
            }
        }
    }
    return false;
}

}  // namespace ui::test
