/*
 * Builds the top bar's labels and bottom line once, then places them from the bar's size on each
 * layout. The title and subtitle share one inset frame, the line runs along the bottom edge, and
 * each listed button is pinned by its own size and margins. Button taps go through onClick to the
 * delegate, but only while it is still alive.
 */
#include "ui/layout/Titlebar.h"

namespace {

ui::Rect buttonFrame(const TitleButton& button, double barWidth) {
    // Unset fields count as 0. A right-aligned button ends its margin short of the right edge, so
    // a bar of 375 with width 44 and margin 8 gives x 323.
    double width = static_cast<double>(button.width.value_or(0));
    double height = static_cast<double>(button.height.value_or(0));
    double margin = static_cast<double>(button.leftRightMargin.value_or(0));
    double top = static_cast<double>(button.topMargin.value_or(0));
    double x = button.leftAlign.value_or(false) ? margin : barWidth - width - margin;
    return {x, top, width, height};
}

}  // namespace

Titlebar::Titlebar(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    auto makeLabel = [](const ui::Color& color, double size) {
        auto label = std::make_shared<ui::Label>();
        label->setTextColor(color);
        label->setTextAlignment(ui::TextAlignment::center);
        label->setNumberOfLines(1);
        label->setLineBreakMode(ui::LineBreakMode::truncateTail);
        label->setFont(ui::Font::named("Helvetica", size));
        return label;
    };
    titleTextView = makeLabel(ui::Color::fromRGB255(165, 165, 171), 20);
    subTitleTextView = makeLabel(ui::Color::fromRGB255(128, 128, 133), 13);
    subTitleTextView->setHidden(true);
    bottomLineView = std::make_shared<ui::View>();
    bottomLineView->setBackgroundColor(ui::Color::fromRGB255(165, 165, 171));
    addSubview(titleTextView);
    addSubview(subTitleTextView);
    addSubview(bottomLineView);
}

void Titlebar::layoutSubviews() {
    ui::View::layoutSubviews();
    auto size = frame().size;
    // A web-view bar insets the title 10 on the left and 50 on the right; otherwise the inset is
    // 50 on each side.
    ui::Rect titleFrame = forWebView.value_or(false) ? ui::Rect{10, 0, size.width - 60, size.height}
                                                     : ui::Rect{50, 0, size.width - 100, size.height};
    titleTextView->setFrame(titleFrame);
    subTitleTextView->setFrame(titleFrame);
    bottomLineView->setFrame({0, size.height - 0.5, size.width, 0.5});
    for (const auto& button : titleButtons) {
        button->setFrame(buttonFrame(*button, size.width));
    }
}

void Titlebar::onClick(const ui::View& sender) {
    if (auto delegate = titleBarButtonDelegate.lock()) {
        delegate->titleButtonTapped(sender.tag());
    }
}
