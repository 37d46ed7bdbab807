/*
 * Shows the secure keypad's input as a label of dots, one per typed character, or the hint when
 * there are none, with a thin caret view. Each setter stores its value and calls update, which
 * sets the label and the caret's visibility and asks for layout; layoutSubviews then places the
 * caret.
 */
#include "frameworks/securekeypad/SecureInputView.h"

#include <algorithm>

namespace {

constexpr double padding = 8;
constexpr double cursorWidth = 2;

}  // namespace

SecureInputView::SecureInputView() : ui::View(ui::Rect{0, 0, 200, 35}) {
    setBackgroundColor(ui::Color::clearColor());
    // The box takes no touches, so they go to whatever holds it.
    setUserInteractionEnabled(false);
    label_ = std::make_shared<ui::Label>();
    addSubview(label_);
    cursor_ = std::make_shared<ui::View>();
    cursor_->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    addSubview(cursor_);
    update();
}

void SecureInputView::setCount(std::size_t count) {
    count_ = count;
    update();
}

void SecureInputView::setHint(std::string hint, const ui::Font& font) {
    hint_ = std::move(hint);
    hintFont_ = font;
    update();
}

void SecureInputView::setEditing(bool editing) {
    editing_ = editing;
    update();
}

void SecureInputView::setShowsCursor(bool shows) {
    showsCursor_ = shows;
    update();
}

void SecureInputView::setCentered(bool centered) {
    centered_ = centered;
    update();
}

void SecureInputView::update() {
    label_->setTextAlignment(centered_ ? ui::TextAlignment::center : ui::TextAlignment::left);
    if (count_ == 0) {
        label_->setText(hint_);
        label_->setFont(hintFont_);
        label_->setTextColor(ui::Color::fromRGB255(191, 191, 205));
    } else {
        std::string dots;
        for (std::size_t i = 0; i < count_; ++i) {
            dots += dot;
        }
        label_->setText(std::move(dots));
        // The dots use the system font at the hint's size, so the hint font sets their height too.
        label_->setFont(ui::Font::systemFont(hintFont_.pointSize()));
        label_->setTextColor(ui::Color::blackColor());
    }
    cursor_->setHidden(!(editing_ && showsCursor_));
    setNeedsLayout();
}

void SecureInputView::layoutSubviews() {
    ui::Rect area = bounds().inset(padding, 0);
    label_->setFrame(area);
    // The caret follows the dots; with only the hint showing it stands where typing begins.
    double textWidth = count_ == 0 ? 0 : std::min(area.width(), label_->sizeThatFits(area.size).width);
    // Centered dots end at midX plus half their width: in an area from 8 to 108 with 40 points of
    // dots, x is 78 centered or 48 left-aligned, then 1 more.
    double x = centered_ ? area.midX() + textWidth / 2 : area.minX() + textWidth;
    // Before the hint, after the dots.
    x = count_ == 0 ? x - cursorWidth - 2 : x + 1;
    double height = std::min(area.height(), hintFont_.pointSize() * 1.3);
    // The caret never passes the area's right edge, even when the dots fill it.
    cursor_->setFrame(
        {std::min(x, area.maxX() - cursorWidth), area.midY() - height / 2, cursorWidth, height});
}
