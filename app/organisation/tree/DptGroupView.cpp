/*
 * Builds the group row: a check box, an image and the group's name, bound to one group entity by
 * setData and to the layout through parentLayout. Gestures from DptRowBase call changeCheck, which
 * flips the entity's mark, reloads its row and has the layout recount; a caption tap calls
 * openGroup, which descends into the group.
 */
#include "organisation/tree/DptGroupView.h"

#include "entity/models/OrganisationModels.h"
#include "organisation/tree/BuddyListBaseLayout.h"
#include "ui/layout/ControlHelper.h"

DptGroupView::DptGroupView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : DptRowBase(style, std::move(reuseIdentifier)) {
    checkBoxButton = std::make_shared<Checkbox>();
    ControlHelper::addCellParams(*this, false, false, false, false, 20, 20, 20, 10, 0, 0)->baseView =
        checkBoxButton;
    groupImageView = std::make_shared<ui::ImageView>();
    groupImageView->setUserInteractionEnabled(true);
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 40, 0, 0)->baseView =
        groupImageView;
    groupNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 40, 10, 90, 10, 0, 14);
    addSubview(checkBoxButton);
    addSubview(groupImageView);
    addSubview(groupNameTextView);
    addGestures();
}

bool DptGroupView::canSelect() const {
    auto layout = parentLayout.lock();
    // With no layout, groups are selectable; otherwise canGroupSelect decides, and an unset value
    // counts as true.
    return !layout || layout->canGroupSelect.value_or(true);
}

void DptGroupView::setData(const std::shared_ptr<RP_DptGrp_R>& group) {
    __data = group;
    const bool selectable = canSelect();
    checkBoxButton->setHidden(!selectable);
    // Without a check box the image moves from 40 to 10 and the name from 90 to 60, closing the
    // 30-point gap.
    if (auto params = findLayoutParams(this, groupImageView.get()))
        params->leftMargin = selectable ? 40 : 10;
    if (auto params = findLayoutParams(this, groupNameTextView.get()))
        params->leftMargin = selectable ? 90 : 60;
    layoutRelativeChildren();
    if (!group)
        return;
    auto layout = parentLayout.lock();
    groupImageView->setImage(layout ? layout->groupRowImage(group->rgID(), group->cCnt()) : nullptr);
    checkBoxButton->setIsChecked(group->isCheck());
    setBackgroundColor(background(group->isCheck()));
    groupNameTextView->setText(group->gNM().value_or(""));
}

void DptGroupView::changeCheck(ui::GestureRecognizer& sender) {
    if (!actsOn(sender) || !__data)
        return;
    auto layout = parentLayout.lock();
    // When groups may not be selected, the mark is forced off with no reload and no recount.
    if (!canSelect()) {
        __data->setIsCheck(false);
        return;
    }
    __data->setIsCheck(!__data->isCheck());
    if (!layout)
        return;
    auto data = __data;  // the reload may bind this row to another group
    // The row is found again by gID, so the first row with that id is the one reloaded.
    if (auto row = layout->indexPathOfItem(data))
        layout->overScrollTableView->reloadRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::none);
    layout->onGroupCheckChanged(data);
}

void DptGroupView::openGroup() {
    if (auto layout = parentLayout.lock(); layout && __data)
        layout->pushParentGroup(__data);
}
