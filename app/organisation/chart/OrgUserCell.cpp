/*
 * Builds and fills the member row of the organisation chart. Its check button is wired once, with
 * a weak capture, to toggleCheck, which hands the negated flag and the row to the delegate's
 * setCheck, as the department row does. setData writes the name with the position and the
 * department with the duty. It shows the photo, its mask and the presence badge only when a
 * picture path exists; otherwise it cancels the download manager and shows the placeholder.
 * layoutSubviews places the photo after the check area, with the two text lines beside it.
 */
#include "organisation/chart/OrgUserCell.h"

#include "core/_Utils.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/chart/OrgDptCell.h"
#include "platform/render/Image.h"
#include "ui/layout/ViewExtensions.h"

OrgUserCell::OrgUserCell() : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, identifier) {
    lblUserName = std::make_shared<ui::Label>();
    lblUserName->setFont(ui::Font::named("Helvetica-Bold", 15));
    lblUserName->setTextColor(ui::Color::blackColor());
    lblGrpName = std::make_shared<ui::Label>();
    lblGrpName->setFont(ui::Font::named("Helvetica", 13));
    lblGrpName->setTextColor(ui::Color::fromRGB255(120, 120, 120));
    userImageView = std::make_shared<ProfileImageView>(ui::Rect{{0, 0}, {40, 40}});
    state = std::make_shared<ui::ImageView>();
    checkImageView = std::make_shared<ui::ImageView>();
    checkBoxButton = std::make_shared<ui::Button>();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             userImageView, state, lblUserName, lblGrpName, checkImageView, checkBoxButton})
        contentView()->addSubview(v);
}

void OrgUserCell::setData(const std::shared_ptr<RP_DptUser_R>& data) {
    // Guards against adding a second check action when a reused cell gets new data.
    if (!wired_) {
        wired_ = true;
        std::weak_ptr<OrgUserCell> weak = std::static_pointer_cast<OrgUserCell>(sharedView());
        checkBoxButton->addAction(
            [weak](ui::Control&, const ui::Event*) {
                if (auto cell = weak.lock())
                    cell->onClickCheckBox();
            },
            ui::ControlEvent::touchUpInside);
    }
    __data = data;
    applyOrgCheckLook(*this, *checkImageView, *checkBoxButton, isSelectMode.value_or(false),
                      data && data->isCheck());
    if (!data)
        return;
    const auto& name = data->uNM();
    const auto& poz = data->poz();
    // With name "N" and position "P" the line reads "N  P" (two spaces). Without a position it
    // reads just "N", and without a name it is empty, even if a position exists.
    lblUserName->setText(name ? (poz ? *name + "  " + *poz : *name) : std::string());
    const std::string group = data->gNM().value_or("");
    // The duty follows the department after two spaces. A missing department leaves the duty after
    // a leading double space.
    lblGrpName->setText(data->biz() ? group + "  " + *data->biz() : group);
    // Hidden first, so a row with no picture shows no badge left over from an earlier member.
    state->setHidden(true);
    if (data->pic() && !data->pic()->empty()) {
        userImageView->setPic(data->pic());
        setImageMask(*userImageView, "profile_empty");
        state->setImage(_Utils::shared().presenceImage(data->sta()));
        state->setHidden(false);
    } else {
        // Created on demand so that cancel always has a manager to act on.
        if (!userImageView->FDM)
            userImageView->FDM = std::make_shared<FileDownLoadManager>();
        // The cancel comes before the placeholder is set, so the placeholder is the last image
        // this call leaves.
        userImageView->FDM->cancel();
        // A reused row must not keep the previous member's photo.
        userImageView->setImage(ui::Image::named(ProfileImageView::placeholderImageName));
    }
    setNeedsLayout();
}

void OrgUserCell::onClickCheckBox() {
    toggleCheck();
}

void OrgUserCell::toggleCheck() {
    auto target = delegate.lock();
    if (!target || !__data)
        return;
    target->setCheck(!__data->isCheck(), row.value_or(0));
}

void OrgUserCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Size size = contentView()->bounds().size;
    const bool selecting = isSelectMode.value_or(false);
    checkImageView->setFrame({{12, (size.height - 24) / 2}, {24, 24}});
    checkBoxButton->setFrame({{0, 0}, {48, size.height}});
    const double x = selecting ? 48 : 16;
    // The 40×40 photo starts at x 16, or at 48 in selection mode, and is centred vertically.
    userImageView->setFrame({{x, (size.height - 40) / 2}, {40, 40}});
    // The 14×14 badge overlaps the photo's lower-right corner: it starts 28 points in and runs 2
    // points past the edge.
    state->setFrame({{x + 28, (size.height - 40) / 2 + 28}, {14, 14}});
    // Text starts 12 points after the photo. For a height of 60, the name takes y 9 to 29 and the
    // department y 32 to 50, on either side of the middle.
    const double textX = x + 52;
    lblUserName->setFrame({{textX, size.height / 2 - 21}, {size.width - textX - 12, 20}});
    lblGrpName->setFrame({{textX, size.height / 2 + 2}, {size.width - textX - 12, 18}});
}
