/*
 * Builds the section header in code; `loadFromNib` only constructs one. The header stacks a title,
 * an arrow, a bottom line and two half-width buttons, and `layoutSubviews` places them from the
 * bounds. The left button reports `prevDepth` to the delegate, but only for the header tagged 2.
 * The right button reports `toggleSection` with the header's tag. `updateArrow` swaps the arrow
 * and shows the line when the section is closed.
 */
#include "profile/HolistSectionView.h"

#include "core/AppFunc.h"

HolistSectionView::HolistSectionView() {
    setBackgroundColor(ui::Color::whiteColor());
    sectionTitle = std::make_shared<ui::Label>();
    sectionTitle->setFont(ui::Font::named("Helvetica-Bold", 15));
    sectionTitle->setTextColor(ui::Color::fromRGB255(51, 51, 51));
    // The header starts in the open look: up arrow here, line hidden below.
    arrowImage = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("arrow_up.png"));
    arrowImage->setContentMode(ui::ContentMode::aspectFit);
    sectionLine = std::make_shared<ui::View>();
    sectionLine->setBackgroundColor(ui::Color::fromRGB255(221, 221, 221));
    sectionLine->setHidden(true);
    prevDepthBtn = std::make_shared<ui::Button>();
    hideButton = std::make_shared<ui::Button>();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             sectionTitle, arrowImage, sectionLine, prevDepthBtn, hideButton})
        addSubview(v);
    // The buttons belong to the header, so their actions may hold it plainly.
    prevDepthBtn->addAction([this](ui::Control&, const ui::Event*) { onClickPrevDepth(); },
                            ui::ControlEvent::touchUpInside);
    hideButton->addAction([this](ui::Control&, const ui::Event*) { onClickHideBtn(); },
                          ui::ControlEvent::touchUpInside);
}

std::shared_ptr<HolistSectionView> HolistSectionView::loadFromNib() {
    return std::make_shared<HolistSectionView>();
}

void HolistSectionView::onClickPrevDepth() {
    // Only the header tagged 2 can go back a level; taps on the left half of any other header are
    // ignored.
    if (tag() != 2)
        return;
    if (auto d = delegate.lock())
        d->prevDepth();
}

void HolistSectionView::onClickHideBtn() {
    if (auto d = delegate.lock())
        d->toggleSection(tag());
}

void HolistSectionView::updateArrow(bool open) {
    arrowImage->setImage(AppFunc::loadBundleImage(open ? "arrow_up.png" : "arrow_down.png"));
    sectionLine->setHidden(open);
}

void HolistSectionView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    sectionTitle->setFrame({16, 0, w - 80, h});
    // The arrow is vertically centred: with the 35-point height, a 14-point arrow sits at y 10.5,
    // 34 points from the right edge.
    arrowImage->setFrame({w - 34, (h - 14) / 2, 14, 14});
    sectionLine->setFrame({0, h - 1, w, 1});
    // The two buttons split the width. At 320 points the back button covers 0 to 160 and the
    // toggle covers 160 to 320, including the arrow.
    prevDepthBtn->setFrame({0, 0, w / 2, h});
    hideButton->setFrame({w / 2, 0, w / 2, h});
}
