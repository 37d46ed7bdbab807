/*
 * Builds and fills the department row of the organisation chart. The constructor puts a folder
 * icon, a name label, a check image and a check button into the content view. setData binds an
 * RP_DptGrp_R, applies the shared check look and sets the name. layoutSubviews shifts the icon and
 * the name right while selection mode is on. A tap on the check button goes through toggleCheck to
 * the delegate's setCheck with the negated flag and the row, so the cell never changes the model's
 * check state itself.
 */
#include "organisation/chart/OrgDptCell.h"

#include "entity/models/OrganisationModels.h"
#include "platform/render/Image.h"

namespace {
const ui::Color checkedGrey = ui::Color::fromRGB255(238, 238, 238);
}  // namespace

// The button is disabled outside selection mode, so taps on the mark area do nothing there. With
// isCheck true, both the cell and its content view turn grey (238), so no white shows through.
void applyOrgCheckLook(ui::TableViewCell& cell, ui::ImageView& checkImageView, ui::Button& checkBoxButton,
                       bool isSelectMode, bool isCheck) {
    checkImageView.setHidden(!isSelectMode);
    checkBoxButton.setEnabled(isSelectMode);
    checkImageView.setImage(ui::Image::named(isCheck ? "checkbox_selected" : "checkbox_unselected"));
    cell.setBackgroundColor(isCheck ? checkedGrey : ui::Color::whiteColor());
    cell.contentView()->setBackgroundColor(isCheck ? checkedGrey : ui::Color::whiteColor());
}

OrgDptCell::OrgDptCell() : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, identifier) {
    lblGrpName = std::make_shared<ui::Label>();
    lblGrpName->setFont(ui::Font::named("Helvetica", 16));
    lblGrpName->setTextColor(ui::Color::blackColor());
    folderImageView = std::make_shared<ui::ImageView>(ui::Image::named("list_icon_folder1_yellow"));
    checkImageView = std::make_shared<ui::ImageView>();
    checkBoxButton = std::make_shared<ui::Button>();
    contentView()->addSubview(folderImageView);
    contentView()->addSubview(lblGrpName);
    contentView()->addSubview(checkImageView);
    contentView()->addSubview(checkBoxButton);
    awakeFromNib();
}

void OrgDptCell::awakeFromNib() {
    isCheck = false;
}

void OrgDptCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    setSelectionStyle(ui::TableViewCellSelectionStyle::defaultStyle);
}

void OrgDptCell::setData(const std::shared_ptr<RP_DptGrp_R>& data) {
    // setData runs again on every reuse. Without the flag, each reuse would add one more action,
    // and a single tap would then call setCheck several times.
    if (!wired_) {
        wired_ = true;
        // A weak capture avoids a cycle: the cell owns the button, and the button owns this
        // closure.
        std::weak_ptr<OrgDptCell> weak = std::static_pointer_cast<OrgDptCell>(sharedView());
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
    // A null model shows an empty name rather than the previous department's.
    lblGrpName->setText(data ? data->gNM().value_or("") : "");
    setNeedsLayout();
}

void OrgDptCell::onClickCheckBox() {
    toggleCheck();
}

void OrgDptCell::toggleCheck() {
    auto target = delegate.lock();
    if (!target || !__data)
        return;
    // When row was never set, the delegate is told row 0.
    target->setCheck(!__data->isCheck(), row.value_or(0));
}

void OrgDptCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Size size = contentView()->bounds().size;
    const bool selecting = isSelectMode.value_or(false);
    // The check mark is 24×24 at x 12, centred vertically. The button covers the left 48 points,
    // the whole height.
    checkImageView->setFrame({{12, (size.height - 24) / 2}, {24, 24}});
    checkBoxButton->setFrame({{0, 0}, {48, size.height}});
    // Example for a width of 375: in selection mode the icon sits at 48 and the label at 88 with
    // width 271. Otherwise the icon sits at 16 and the label at 56 with width 303. The label
    // always ends 16 points from the right edge.
    const double x = selecting ? 48 : 16;
    folderImageView->setFrame({{x, (size.height - 28) / 2}, {28, 28}});
    lblGrpName->setFrame({{x + 40, 0}, {size.width - x - 56, size.height}});
}
