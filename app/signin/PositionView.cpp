#include "signin/PositionView.h"

#include <algorithm>
#include <cmath>

#include "core/AppFunc.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"

namespace {

const ui::Color bandColor = ui::Color::fromRGB255(221, 221, 223);
const ui::Color chosenBand = ui::Color::fromRGB255(59, 89, 152);
const ui::Color chosenBlock = ui::Color::fromRGB255(226, 232, 244);

}  // namespace

PositionView::PositionView() {
    build();
}

PositionView::PositionView(const ui::Rect& frame) : UIRelativeLayout(frame) {
    build();
}

void PositionView::build() {
    // Behind the main post: tinted while it is the chosen one.
    mainBlock_ = std::make_shared<ui::View>();
    mainBlock_->setUserInteractionEnabled(false);
    ControlHelper::addParams(*this, false, false, false, false, -1, mainBlockHeight, 0, 0, 0, 0)->baseView =
        mainBlock_;
    addSubview(mainBlock_);
    imageView = std::make_shared<ui::ImageView>();
    ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView = imageView;
    addSubview(imageView);
    for (auto* label : {&pozTextView, &userNameTextView, &telephoneTextView}) {
        const double top = label == &pozTextView ? 10 : label == &userNameTextView ? 30 : 50;
        *label = ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                            std::nullopt, -1, 16, top, 60, 10, 0, 12);
        addSubview(*label);
    }
}

std::string PositionView::nameAndTitle(const RP_Login_AdditionalPosition_R& position) {
    return position.userName().value_or(position.userId().value_or("")) + position.poz().value_or("");
}

void PositionView::setPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position) {
    LAP = position;
    imageView->setImage(AppFunc::loadBundleImage("presence_online.png"));
    pozTextView->setText(position->deptName().value_or(""));
    userNameTextView->setText(nameAndTitle(*position));
    telephoneTextView->setText(position->tel().value_or(""));
    selected_ = position;
    showSelection();
    if (!chooses_) {
        chooses_ = true;
        addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>(weak_from_this(), [this](ui::GestureRecognizer& tap) {
                if (auto chosen = positionAt(tap.locationInView(this)))
                    select(chosen);
            }));
    }
}

void PositionView::addSubPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position) {
    if (!subLAP) {
        subLAP.emplace();
        auto band = std::make_shared<ui::View>();
        band->setBackgroundColor(bandColor);
        band->setUserInteractionEnabled(false);
        ControlHelper::addParams(*this, false, false, false, false, -1, 30, 80, 0, 0, 0)->baseView = band;
        addSubview(band);
        auto header = ControlHelper::createLabel(*this, false, false, false, false, false,
                                                 ui::Color::fromRGB255(59, 89, 152), std::nullopt, -1, 16, 87,
                                                 10, 10, 0, 12);
        header->setText("겸직 정보");
        addSubview(header);
    }
    const double n = static_cast<double>(subLAP->size());
    auto band = std::make_shared<ui::View>();
    band->setBackgroundColor(bandColor);
    // Bands only paint: a tap goes through them to the page, which chooses the row.
    band->setUserInteractionEnabled(false);
    ControlHelper::addParams(*this, false, false, false, false, -1, rowHeight, n * rowHeight + firstRowTop, 0,
                             0, 0)
        ->baseView = band;
    addSubview(band);
    auto row =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, -1, 16, n * rowHeight + firstRowTop + 7, 10, 10, 0, 12);
    row->setText(nameAndTitle(*position));
    addSubview(row);
    subLAP->push_back(position);
    rowBands_.push_back(band);
    rowLabels_.push_back(row);
}

std::shared_ptr<RP_Login_AdditionalPosition_R> PositionView::positionAt(const ui::Point& point) const {
    if (point.y >= 0 && point.y < mainBlockHeight)
        return LAP;
    if (!subLAP || point.y < firstRowTop)
        return nullptr;
    const auto row = static_cast<std::size_t>(std::floor((point.y - firstRowTop) / rowHeight));
    return row < subLAP->size() ? (*subLAP)[row] : nullptr;
}

void PositionView::select(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position) {
    const bool own =
        position &&
        (position == LAP || (subLAP && std::find(subLAP->begin(), subLAP->end(), position) != subLAP->end()));
    if (!own)
        return;
    selected_ = position;
    showSelection();
}

void PositionView::showSelection() {
    mainBlock_->setBackgroundColor(selected_ && selected_ == LAP ? chosenBlock : ui::Color::whiteColor());
    for (std::size_t i = 0; i < rowBands_.size(); ++i) {
        const bool chosen = subLAP && i < subLAP->size() && (*subLAP)[i] == selected_;
        rowBands_[i]->setBackgroundColor(chosen ? chosenBand : bandColor);
        rowLabels_[i]->setTextColor(chosen ? ui::Color::whiteColor() : ui::Color::blackColor());
    }
}
