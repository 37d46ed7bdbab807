/*
 * Draws the reconnecting pill, a rounded translucent black view: placeIn sets its frame, and
 * layoutSubviews puts the spinner at the left and the label after it.
 */
#include "ui/popup/ReconnectingView.h"

#include <algorithm>

#include "platform/render/Font.h"

ReconnectingView::ReconnectingView(const std::string& text) : ui::View(ui::Rect{}) {
    setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0.75));
    layer().cornerRadius = height / 2;
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
    spinner = std::make_shared<ui::ActivityIndicatorView>();
    spinner->setColor(ui::Color::whiteColor());
    addSubview(spinner);
    label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(ui::Color::whiteColor());
    label->setNumberOfLines(1);
    label->setText(text);
    addSubview(label);
}

void ReconnectingView::placeIn(const ui::Rect& bounds, double top) {
    const double margin = 16;
    const double textWidth = label->sizeThatFits({bounds.size.width, height}).width;
    // Content width is 52 plus the text: on 375-point bounds a 120-point text gives 172, placed at
    // x = 101.5; narrow bounds cap it at their width less 32.
    const double width =
        std::min(bounds.size.width - 2 * margin, padding + spinnerSize + 8 + textWidth + padding);
    setFrame({bounds.origin.x + (bounds.size.width - width) / 2, top, width, height});
}

void ReconnectingView::layoutSubviews() {
    ui::View::layoutSubviews();
    const auto size = bounds().size;
    spinner->setFrame({padding, (size.height - spinnerSize) / 2, spinnerSize, spinnerSize});
    const double labelX = padding + spinnerSize + 8;
    // max keeps a pill that is too narrow from giving the label a negative width.
    label->setFrame({labelX, 0, std::max(0.0, size.width - labelX - padding), size.height});
}
