#include "chatroom/ChatInputFit.h"

#include <algorithm>
#include <cmath>

double ChatInputFit::textHeight(const ui::TextView& field, double width) {
    const ui::EdgeInsets inset = field.textContainerInset();
    return field.sizeThatFits({width, 0}).height - inset.top - inset.bottom;
}

double ChatInputFit::height(const ui::TextView& field, double width) const {
    // At the most, whole lines of the text between the margins, so none shows cut. Its lines are
    // measured as laid out: a Korean line, drawn in the fallback face, is taller than the font's.
    const ui::EdgeInsets inset = field.textContainerInset();
    ui::TextLayout lines = field.layoutForWidth(
        std::max(0.0, width - inset.left - inset.right - 2 * field.lineFragmentPadding()));
    lines.setMaxHeight(most - 2 * margin);
    const double wholeLines = field.text().empty() ? field.font().lineHeight() : lines.size().height;
    return std::clamp(textHeight(field, width) + 2 * margin, least, std::max(least, wholeLines + 2 * margin));
}

void ChatInputFit::place(ui::TextView& field) const {
    const ui::Size size = field.bounds().size;
    const double text = textHeight(field, size.width);
    // Whole points above, so a line is not drawn between two rows of pixels.
    const double above = std::max(margin, std::floor((size.height - text) / 2));
    ui::EdgeInsets inset = field.textContainerInset();
    if (inset.top != above || inset.bottom != margin) {
        inset.top = above;
        inset.bottom = margin;
        field.setTextContainerInset(inset);
    }
    // The field may have grown or shrunk under an offset set for its old height.
    const double furthest = std::max(0.0, text + above + margin - size.height);
    const ui::Point offset = field.contentOffset();
    if (offset.y > furthest || offset.y < 0)
        field.setContentOffset({offset.x, std::clamp(offset.y, 0.0, furthest)});
}
