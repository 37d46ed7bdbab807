#pragma once

#include <utility>
#include <vector>

#include "platform/services/WebView.h"

// The notes' pages are shown with their text at 150%. No script runs in the web view, so the scale
// is set on the page's text once it is shown, run by run, keeping each run's own face.
inline constexpr double noteBodyTextScale = 1.5;

inline void scaleNoteBody(ui::WebView& webView, double scale = noteBodyTextScale) {
    auto& text = *webView.textView();
    ui::AttributedString styled = text.attributedText();
    std::vector<std::pair<ui::TextRange, ui::Font>> fonts;
    styled.enumerateAttributes({0, styled.length()},
                               [&](const ui::TextAttributes& attributes, ui::TextRange range, bool&) {
                                   const ui::Font& font = attributes.font ? *attributes.font : text.font();
                                   fonts.emplace_back(range, font.withSize(font.pointSize() * scale));
                               });
    for (const auto& [range, font] : fonts)
        styled.addAttributes(range, ui::TextAttributes{.font = font});
    text.setAttributedText(std::move(styled));
}
