/*
 * A table cell for a profile row: a title column, an optional call-status icon, the content text
 * and two optional image buttons. setData binds a ProfileData and shows the icon and the buttons
 * only when the row provides them. fitTitleColumn widens the title column to fit the longest title
 * in a list and moves the icon and the content right by the same amount. A button tap runs the
 * row's callback only while parentVC still points to a live controller.
 */
#include "profile/ProfileCellBaseView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/AppFunc.h"
#include "platform/render/TextLayout.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"

ProfileCellBaseView::ProfileCellBaseView() {
    const auto grey = ui::Color::fromRGB255(128, 128, 133);
    titleTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, 60, 40, 10, 30, 10, 0, 14);
    telStatusImageView = std::make_shared<ui::ImageView>();
    // fitTitleColumn later shifts this icon's left margin together with the content's.
    auto statusParams = ControlHelper::addCellParams(*this, false, false, false, false, 18, 18, 21, 80, 0, 0);
    statusParams->baseView = telStatusImageView;
    contentTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false, grey,
                                                     std::nullopt, matchParentSize, 40, 10, 110, 10, 0, 11);
    button1 = ControlHelper::createCellButton(*this, false, false, false, true, false, std::nullopt,
                                              std::nullopt, nullptr, nullptr, nullptr, nullptr, 40, 40, 10, 0,
                                              10, 0, 14, std::nullopt);
    button2 = ControlHelper::createCellButton(*this, false, false, false, true, false, std::nullopt,
                                              std::nullopt, nullptr, nullptr, nullptr, nullptr, 40, 40, 10, 0,
                                              50, 0, 14, std::nullopt);
    // Both buttons get rounded corners, with their contents clipped to them.
    for (const auto& button : {button1, button2}) {
        button->layer().cornerRadius = 4;
        button->setClipsToBounds(true);
    }
    contentView()->setBackgroundColor(ui::Color::clearColor());
    addSubview(titleTextView);
    addSubview(telStatusImageView);
    addSubview(contentTextView);
    addSubview(button1);
    addSubview(button2);
    auto* raw = this;
    button1->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->onButton1Click(); },
        ui::ControlEvent::touchUpInside);
    button2->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->onButton2Click(); },
        ui::ControlEvent::touchUpInside);
    // Hidden until setData supplies an image.
    button1->setHidden(true);
    button2->setHidden(true);
}

void ProfileCellBaseView::setData(const std::shared_ptr<ProfileData>& data) {
    // Kept for the button handlers, which read the callbacks from it.
    __data = data;
    titleTextView->setText(data && data->title ? *data->title : std::string());
    contentTextView->setText(data && data->content ? *data->content : std::string());
    // A null row or a row without telStatus hides the icon.
    if (!data || !data->telStatus) {
        telStatusImageView->setHidden(true);
    } else {
        telStatusImageView->setImage(AppFunc::callStatusIconName(*data->telStatus));
        telStatusImageView->setHidden(false);
    }
    // Every part is set on every binding, so a reused row keeps nothing of the row it showed before.
    const std::pair<const std::shared_ptr<ui::Button>&, std::shared_ptr<ui::Image>> buttons[] = {
        {button1, data ? data->button1Image : nullptr}, {button2, data ? data->button2Image : nullptr}};
    // A button is hidden whenever its image is null.
    for (const auto& [button, image] : buttons) {
        button->setImage(image, ui::ControlState::normal);
        button->setHidden(!image);
    }
}

void ProfileCellBaseView::fitTitleColumn(const ListRowsPtr& rows) {
    // The three constants give the layout at the narrowest title column. With a widest title of
    // 73.2, width is ceil(73.2)+10 = 84, so the icon moves to 80+24 = 104 and the content to
    // 110+24 = 134. A widest title of 30 gives 40, which is raised to 60 and leaves both in place.
    constexpr double narrowest = 60, iconLeft = 80, contentLeft = 110;
    double widest = 0;
    // The pointer form of any_cast returns null for an entry that is not a ProfileData pointer, so
    // such entries, null rows and rows without a title are skipped.
    if (rows)
        for (const auto& row : *rows)
            if (const auto* data = std::any_cast<std::shared_ptr<ProfileData>>(&row);
                data && *data && (*data)->title)
                widest =
                    std::max(widest, ui::TextLayout::measure(*(*data)->title, titleTextView->font()).width);
    // The status icon covers the column's last 10 points: a title ends before it.
    const double width = std::max(narrowest, std::ceil(widest) + 10);
    const std::pair<const ui::View*, double> moved[] = {{telStatusImageView.get(), iconLeft},
                                                        {contentTextView.get(), contentLeft}};
    for (const auto& [view, left] : moved)
        if (auto params = findLayoutParams(this, view))
            params->leftMargin = left + width - narrowest;
    if (auto params = findLayoutParams(this, titleTextView.get()))
        params->width = width;
    // The new margins and width take effect on the next layout pass.
    setNeedsLayout();
}

void ProfileCellBaseView::onButton1Click() {
    // Runs the callback only when a row is bound, it has a callback and parentVC has not expired.
    if (__data && __data->button1Func && !parentVC.expired())
        __data->button1Func();
}

void ProfileCellBaseView::onButton2Click() {
    if (__data && __data->button2Func && !parentVC.expired())
        __data->button2Func();
}
