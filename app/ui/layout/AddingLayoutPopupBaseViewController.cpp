/*
 * Keeps the chosen groups and users in selectedGroupOrUsers and mirrors them as a horizontal strip
 * of chips, one AddingIcon per entry, held in arrIcons in the same order. Adding pushes the
 * choice, calls selectionChanged, then builds a chip and appends it at the strip's end. Removing
 * takes out the first matching choice, calls selectionChanged, then drops the first matching chip
 * and re-packs the rest. A tap on a chip goes through its weak parentVC to the matching remove
 * method and then to the groupIconRemoved or userIconRemoved hook.
 */
#include "ui/layout/AddingLayoutPopupBaseViewController.h"

#include <algorithm>

#include "core/AppFunc.h"
#include "entity/models/OrganisationModels.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/ProfileImageView.h"

// --- one chip

AddingLayoutPopupBaseViewController::AddingIcon::AddingIcon(const ui::Rect& frame)
    : UIRelativeLayout(frame),
      removeImageView(std::make_shared<ui::ImageView>()),
      groupImageView(std::make_shared<ui::ImageView>()),
      userImageView(std::make_shared<ProfileImageView>(ui::Rect{})) {
    userImageView->setClipsToBounds(true);
    userImageView->setContentMode(ui::ContentMode::aspectFit);
    removeImageView->setImage(AppFunc::loadBundleImage("list_icon_deselect.png"));
    for (const auto& view :
         std::initializer_list<std::shared_ptr<ui::View>>{groupImageView, userImageView, removeImageView}) {
        // All three image views get the same 40 by 40 box at top 5, left 5, so they overlap;
        // setGroup and setUser hide one of the two pictures, and the remove mark is added after
        // them so it draws on top.
        ControlHelper::addParams(*this, false, false, false, false, 40, 40, 5, 5, 0, 0)->baseView = view;
    }
    // The name sits under the pictures: 25 high from 45 down, full chip width, 10-point regular
    // black text with no background.
    nameTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 25, 45, 0, 0, 0, 10);
    nameTextView->setTextAlignment(ui::TextAlignment::center);
    addSubview(groupImageView);
    addSubview(userImageView);
    addSubview(removeImageView);
    addSubview(nameTextView);
    // The chip lives in its strip; the recogniser's action goes with it.
    auto* raw = this;
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([raw](ui::GestureRecognizer&) { raw->removeThis(); }));
}

// Shows the folder picture chosen by folderImageName and the group's name, or empty text when gNM
// has none.
void AddingLayoutPopupBaseViewController::AddingIcon::setGroup(const std::shared_ptr<RP_DptGrp_R>& group) {
    __group = group;
    groupImageView->setHidden(false);
    userImageView->setHidden(true);
    groupImageView->setImage(AppFunc::loadBundleImage(folderImageName(*group)));
    nameTextView->setText(group->gNM().value_or(""));
}

void AddingLayoutPopupBaseViewController::AddingIcon::setUser(const std::shared_ptr<RP_DptUser_R>& user) {
    __user = user;
    groupImageView->setHidden(true);
    userImageView->setHidden(false);
    // The photo goes through ProfileImageView's setPic, and the name falls back to empty text when
    // uNM has none.
    userImageView->setPic(user->pic());
    nameTextView->setText(user->uNM().value_or(""));
}

// Does nothing once the controller is gone. The group is checked first, so a chip holding both a
// group and a user is removed as a group.
void AddingLayoutPopupBaseViewController::AddingIcon::removeThis() {
    auto parent = parentVC.lock();
    if (!parent) {
        return;
    }
    auto self = sharedView();  // leaving the strip drops the strip's reference
    if (__group) {
        auto group = __group;
        parent->removeGroupIcon(group);
        parent->groupIconRemoved(group);
    } else if (__user) {
        auto user = __user;
        parent->removeUserIcon(user);
        parent->userIconRemoved(user);
    }
}

// --- the picker base

AddingLayoutPopupBaseViewController::AddingLayoutPopupBaseViewController() {
    // The strip is a 70-high row 50 below the top of screenLayout, white, with no scroll
    // indicators or bounce, and it starts hidden.
    addingLayout = std::make_shared<ui::ScrollView>();
    auto params = screenLayout->addParamsWithHeight(chipHeight);
    params->topMargin = 50;
    params->baseView = addingLayout;
    addingLayout->setShowsHorizontalScrollIndicator(false);
    addingLayout->setShowsVerticalScrollIndicator(false);
    addingLayout->setBounces(false);
    addingLayout->setBackgroundColor(ui::Color::whiteColor());
    addingLayout->setHidden(true);
    screenLayout->addSubview(addingLayout);
}

const char* AddingLayoutPopupBaseViewController::folderImageName(const RP_DptGrp_R& group) {
    // Checked in order: rgID of 1 or more gives green whatever cCnt is, then cCnt below 1 gives
    // grey, else yellow; rgID 0 with cCnt 3 is yellow.
    if (group.rgID() >= 1) {
        return "list_icon_folder1_green.png";
    }
    if (group.cCnt() < 1) {
        return "list_icon_folder1_grey.png";
    }
    return "list_icon_folder1_yellow.png";
}

void AddingLayoutPopupBaseViewController::appendChip(const std::shared_ptr<AddingIcon>& chip) {
    // The chip holds its controller only weakly, so chips never keep the controller alive.
    chip->parentVC = std::static_pointer_cast<AddingLayoutPopupBaseViewController>(sharedController());
    // The x comes from the count before the push: with two chips already present the new one lands
    // at 100 and the content becomes 150 wide.
    chip->setFrame({static_cast<double>(arrIcons.size()) * chipWidth, 0, chipWidth, chipHeight});
    addingLayout->addSubview(chip);
    arrIcons.push_back(chip);
    // The strip's content follows its chips, whatever they hold.
    addingLayout->setContentSize({static_cast<double>(arrIcons.size()) * chipWidth, chipHeight});
}

void AddingLayoutPopupBaseViewController::addGroupIcon(const std::shared_ptr<RP_DptGrp_R>& group) {
    // selectionChanged runs before the chip exists, so a hook sees the new choice while arrIcons
    // is still one short.
    selectedGroupOrUsers.emplace_back(group);
    selectionChanged();
    auto chip = std::make_shared<AddingIcon>(ui::Rect{});
    chip->setGroup(group);
    appendChip(chip);
}

void AddingLayoutPopupBaseViewController::addUserIcon(const std::shared_ptr<RP_DptUser_R>& user) {
    selectedGroupOrUsers.emplace_back(user);
    selectionChanged();
    auto chip = std::make_shared<AddingIcon>(ui::Rect{});
    chip->setUser(user);
    appendChip(chip);
}

template <class Matches>
void AddingLayoutPopupBaseViewController::removeFirstChip(Matches matches) {
    // Only the first match goes, so a choice added twice keeps its second chip.
    auto found = std::find_if(arrIcons.begin(), arrIcons.end(), matches);
    if (found != arrIcons.end()) {
        (*found)->removeFromSuperview();
        arrIcons.erase(found);
    }
    // Re-packs even when nothing matched; with chips at 0, 50 and 100, removing the middle one
    // moves the last to 50 and shrinks the content to 100.
    for (std::size_t i = 0; i < arrIcons.size(); ++i) {
        arrIcons[i]->setFrame({static_cast<double>(i) * chipWidth, 0, chipWidth, chipHeight});
    }
    addingLayout->setContentSize({static_cast<double>(arrIcons.size()) * chipWidth, chipHeight});
}

// One removal takes out one entry and its one chip, so the strip and the selection stay in step
// even when the same choice was added twice.
void AddingLayoutPopupBaseViewController::removeGroupIcon(const std::shared_ptr<RP_DptGrp_R>& group) {
    // Matches by gID rather than by pointer, so another object for the same group still matches;
    // user entries and null entries are skipped.
    auto sameGroup = [&](const Choice& choice) {
        auto* chosen = std::get_if<std::shared_ptr<RP_DptGrp_R>>(&choice);
        return chosen && *chosen && (*chosen)->gID() == group->gID();
    };
    auto entry = std::find_if(selectedGroupOrUsers.begin(), selectedGroupOrUsers.end(), sameGroup);
    if (entry != selectedGroupOrUsers.end()) {
        selectedGroupOrUsers.erase(entry);
    }
    // Called whether or not an entry was found, and before the chip is taken out.
    selectionChanged();
    removeFirstChip([&](const std::shared_ptr<AddingIcon>& chip) {
        return chip->__group && chip->__group->gID() == group->gID();
    });
}

void AddingLayoutPopupBaseViewController::removeUserIcon(const std::shared_ptr<RP_DptUser_R>& user) {
    // The id is read once and used for both the selection entry and the chip.
    const auto id = user->getUserId();
    auto entry =
        std::find_if(selectedGroupOrUsers.begin(), selectedGroupOrUsers.end(), [&](const Choice& choice) {
            auto* chosen = std::get_if<std::shared_ptr<RP_DptUser_R>>(&choice);
            return chosen && *chosen && (*chosen)->getUserId() == id;
        });
    if (entry != selectedGroupOrUsers.end()) {
        selectedGroupOrUsers.erase(entry);
    }
    selectionChanged();
    removeFirstChip([&](const std::shared_ptr<AddingIcon>& chip) {
        return chip->__user && chip->__user->getUserId() == id;
    });
}
