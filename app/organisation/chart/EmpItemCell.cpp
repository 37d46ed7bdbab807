/*
 * Shows one employee as four equal-width text columns filled from its RP_DptUser_R record;
 * configureCell reads __data, so set __data first, and a cell without data keeps its current
 * texts.
 */
#include "organisation/chart/EmpItemCell.h"

#include "entity/models/OrganisationModels.h"

EmpItemCell::EmpItemCell() : CommonCell(ui::TableViewCellStyle::defaultStyle, "EmpItemCell") {
    for (auto* label : {&lblName, &lblGrp, &lblpoz, &lblbiz}) {
        *label = std::make_shared<ui::Label>();
        (*label)->setFont(ui::Font::named("Helvetica", 14));
        contentView()->addSubview(*label);
    }
}

void EmpItemCell::configureCell() {
    if (!__data)
        return;
    // A label whose field is absent keeps what it shows.
    if (__data->uNM())
        lblName->setText(*__data->uNM());
    if (__data->gNM())
        lblGrp->setText(*__data->gNM());
    if (__data->poz())
        lblpoz->setText(*__data->poz());
    if (__data->biz())
        lblbiz->setText(*__data->biz());
}

void EmpItemCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const ui::Size size = contentView()->bounds().size;
    // Four equal columns inside 12 points of margin on each side: a 324-point-wide content view
    // gives w = 75, so the labels start at x 12, 87, 162 and 237.
    const double w = (size.width - 24) / 4;
    lblName->setFrame({{12, 0}, {w, size.height}});
    lblGrp->setFrame({{12 + w, 0}, {w, size.height}});
    lblpoz->setFrame({{12 + 2 * w, 0}, {w, size.height}});
    lblbiz->setFrame({{12 + 3 * w, 0}, {w, size.height}});
}
