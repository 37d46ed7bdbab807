/*
 * Draws one chooser page: a presence icon and three stacked labels for department, name with
 * title, and telephone, filled by setPosition from the main post. addSubPosition appends grey
 * bands below them, opening with a "겸직 정보" header on the first call, and keeps the additional
 * posts in subLAP in the order they arrive. Both constructors run the same build, so every page
 * has the same controls.
 */
#include "signin/PositionView.h"

#include "core/AppFunc.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Grey shared by the header band and every row band.
const ui::Color bandColor = ui::Color::fromRGB255(221, 221, 223);

}  // namespace

PositionView::PositionView() {
    build();
}

PositionView::PositionView(const ui::Rect& frame) : UIRelativeLayout(frame) {
    build();
}

void PositionView::build() {
    imageView = std::make_shared<ui::ImageView>();
    ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView = imageView;
    addSubview(imageView);
    for (auto* label : {&pozTextView, &userNameTextView, &telephoneTextView}) {
        // The labels sit 20 apart from the top: department at 10, name and title at 30, telephone
        // at 50, all right of the 40-wide icon.
        const double top = label == &pozTextView ? 10 : label == &userNameTextView ? 30 : 50;
        *label = ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                            std::nullopt, -1, 16, top, 60, 10, 0, 12);
        addSubview(*label);
    }
}

std::string PositionView::nameAndTitle(const RP_Login_AdditionalPosition_R& position) {
    // Each missing part becomes empty: no name and no user id leaves just the title, and nothing
    // at all gives "".
    return position.userName().value_or(position.userId().value_or("")) + position.poz().value_or("");
}

void PositionView::setPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position) {
    LAP = position;
    imageView->setImage(AppFunc::loadBundleImage("presence_online.png"));
    pozTextView->setText(position->deptName().value_or(""));
    userNameTextView->setText(nameAndTitle(*position));
    telephoneTextView->setText(position->tel().value_or(""));
}

void PositionView::addSubPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position) {
    // The first additional post creates the list and the header band, so a page without additional
    // posts shows neither.
    if (!subLAP) {
        subLAP.emplace();
        auto band = std::make_shared<ui::View>();
        band->setBackgroundColor(bandColor);
        ControlHelper::addParams(*this, false, false, false, false, -1, 30, 80, 0, 0, 0)->baseView = band;
        addSubview(band);
        auto header = ControlHelper::createLabel(*this, false, false, false, false, false,
                                                 ui::Color::fromRGB255(59, 89, 152), std::nullopt, -1, 16, 87,
                                                 10, 10, 0, 12);
        header->setText("겸직 정보");
        addSubview(header);
    }
    // Taken before push_back, so n is the new post's index: the first row's band sits at 110 with
    // its label at 117, the second at 140 and 147.
    const double n = static_cast<double>(subLAP->size());
    auto band = std::make_shared<ui::View>();
    band->setBackgroundColor(bandColor);
    ControlHelper::addParams(*this, false, false, false, false, -1, 30, n * 30 + 110, 0, 0, 0)->baseView =
        band;
    addSubview(band);
    auto row = ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                          std::nullopt, -1, 16, n * 30 + 117, 10, 10, 0, 12);
    row->setText(nameAndTitle(*position));
    addSubview(row);
    subLAP->push_back(position);
}
