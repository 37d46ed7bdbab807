/*
 * Builds and fills one member row. The constructor creates the check box, photo, name and group
 * labels and presence icon, places each through ControlHelper cell parameters, and attaches the
 * gestures. `setData` binds a member into `__data` and refreshes every subview from it. The
 * gesture handlers `changeCheck` and `openProfile` then act on that same `__data`, reporting to
 * whichever owner is still alive: the tree list, the search screen, or both.
 */
#include "organisation/tree/DptUserView.h"

#include "core/AppFunc.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/SearchViewController.h"
#include "organisation/tree/BuddyListBaseLayout.h"
#include "platform/render/Image.h"
#include "ui/layout/ControlHelper.h"

DptUserView::DptUserView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : DptRowBase(style, std::move(reuseIdentifier)) {
    checkBoxButton = std::make_shared<Checkbox>();
    ControlHelper::addCellParams(*this, false, false, false, false, 20, 20, 20, 10, 0, 0)->baseView =
        checkBoxButton;
    userImageView = std::make_shared<ProfileImageView>();
    userImageView->setClipsToBounds(true);
    userImageView->setContentMode(ui::ContentMode::aspectFit);
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 40, 0, 0)->baseView =
        userImageView;
    userNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 25, 10, 90, 60, 0, 14);
    groupNameTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false,
                                                       ui::Color::fromRGB255(59, 89, 152), std::nullopt,
                                                       matchParentSize, 15, 35, 90, 60, 0, 11);
    presenceImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addCellParams(*this, false, false, false, false, 20, 20, 35, 35, 0, 0)->baseView =
        presenceImageView;
    addSubview(checkBoxButton);
    addSubview(userImageView);
    addSubview(userNameTextView);
    addSubview(groupNameTextView);
    addSubview(presenceImageView);
    addGestures();
}

void DptUserView::setData(const std::shared_ptr<RP_DptUser_R>& user, bool showPresence) {
    __data = user;
    if (!user)
        return;
    checkBoxButton->setIsChecked(user->isCheck());
    setBackgroundColor(background(user->isCheck()));
    const auto& name = user->uNM();
    const auto& position = user->poz();
    // The position is shown only after a name: "Kim" and "Manager" give "Kim  Manager", and a
    // missing name gives an empty label even when a position exists.
    userNameTextView->setText(!name ? std::string() : (position ? *name + "  " + *position : *name));
    const std::string group = user->gNM().value_or("");
    // The duty follows the group with two spaces. With no group name, a duty "Sales" still shows
    // as "  Sales".
    groupNameTextView->setText(user->biz() ? group + "  " + *user->biz() : group);
    presenceImageView->setImage(AppFunc::presenceIconName(user->sta()));
    if (user->pic() && !user->pic()->empty()) {
        userImageView->setPic(user->pic());
    } else {
        // The manager is created on demand so that `cancel` always has an object; any download it
        // holds is stopped before the placeholder is set.
        if (!userImageView->FDM)
            userImageView->FDM = std::make_shared<FileDownLoadManager>();
        userImageView->FDM->cancel();
        // A reused row must not keep the previous member's photo.
        userImageView->setImage(ui::Image::named(ProfileImageView::placeholderImageName));
    }
    // The icon is set before this line even when hidden, so turning presence on later needs no new
    // data.
    presenceImageView->setHidden(!showPresence);
}

void DptUserView::changeCheck(ui::GestureRecognizer& sender) {
    if (!actsOn(sender) || !__data)
        return;
    // The mark lives on the shared model object, so every list holding that object sees the new
    // state.
    __data->setIsCheck(!__data->isCheck());
    auto data = __data;  // the reload may bind this row to another member
    // Both owners are asked if both are alive. Each reloads only its own row for the member, if it
    // finds one, and then recounts.
    if (auto layout = parentLayout.lock()) {
        if (auto row = layout->indexPathOfItem(data))
            layout->overScrollTableView->reloadRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::none);
        layout->onUserCheckChanged(data);
    }
    if (auto screen = parentVC.lock()) {
        if (auto row = screen->indexPathOfUser(data))
            screen->overScrollTableView->reloadRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::none);
        screen->updateCheckedCount();
    }
}

void DptUserView::openProfile() {
    if (!__data)
        return;
    // Kept locally, as in `changeCheck`, so both owners receive the same member even if the first
    // call rebinds this row.
    auto data = __data;
    if (auto layout = parentLayout.lock())
        layout->openProfile(data);
    if (auto screen = parentVC.lock())
        screen->openProfile(data);
}
