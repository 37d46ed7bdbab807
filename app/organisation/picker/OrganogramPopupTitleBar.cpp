/*
 * Builds the picker's tree-mode bar and turns its three buttons into calls on the picker screen,
 * which it reaches through the weak parentVC; once that screen is gone, each handler does nothing.
 * The confirm button starts out disabled and hidden. setConfirmEnabled shows it and pushes the
 * search button left to make room for it. setTitleCount writes the screen's titleBase followed by
 * the number chosen.
 */
#include "organisation/picker/OrganogramPopupTitleBar.h"

#include "core/AppFunc.h"
#include "organisation/picker/OrganogramPopupViewController.h"
#include "organisation/picker/SearchTitleBar.h"
#include "ui/layout/ControlHelper.h"

OrganogramPopupTitleBar::OrganogramPopupTitleBar() {
    setBackgroundColor(SearchTitleBar::barColor());
    backButton = SearchTitleBar::makeBackButton(*this);
    titleImage = std::make_shared<ui::ImageView>();
    titleImage->setImage(AppFunc::loadBundleImage("navigation_buddy.png"));
    ControlHelper::addParams(*this, false, false, false, false, 30, 30, 10, 50, 0, 0)->baseView = titleImage;
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 85, 50, 0, 18);
    searchButton = SearchTitleBar::makeEdgeButton(*this, "navigation_search.png", 0);
    confirmButton = SearchTitleBar::makeEdgeButton(*this, "navigation_confirm_op30.png", 0);
    confirmButton->setEnabled(false);
    confirmButton->setHidden(true);
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{
             backButton, titleImage, titleTextView, searchButton, confirmButton})
        addSubview(child);
    // The actions capture the bar by plain pointer, so the buttons the bar owns hold no shared
    // reference back to it.
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    searchButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onSearchClick(); },
                            ui::ControlEvent::touchUpInside);
    confirmButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onConfirmClick(); },
                             ui::ControlEvent::touchUpInside);
}

void OrganogramPopupTitleBar::onBackClick() {
    if (auto screen = parentVC.lock())
        screen->dismiss(true);
}

void OrganogramPopupTitleBar::onSearchClick() {
    if (auto screen = parentVC.lock())
        screen->switchSearchMode(true);
}

void OrganogramPopupTitleBar::onConfirmClick() {
    auto screen = parentVC.lock();
    if (!screen)
        return;
    // Nobody else holds the picker once it is off screen: the completion keeps it until it has told.
    screen->dismiss(false, [screen] { screen->confirmSelection(); });
}

void OrganogramPopupTitleBar::setConfirmEnabled(bool on) {
    // Both edge buttons sit at the right edge with a right margin of 0. A 40-point margin moves
    // the search button clear of the 40-wide confirm button; with confirm hidden, the margin goes
    // back to 0.
    if (auto params = findLayoutParams(this, searchButton.get()))
        params->rightMargin = on ? 40 : 0;
    confirmButton->setImage(
        AppFunc::loadBundleImage(on ? "navigation_confirm.png" : "navigation_confirm_op30.png"),
        ui::ControlState::normal);
    confirmButton->setEnabled(on);
    confirmButton->setHidden(!on);
    // Margins only take effect on relayout, so this runs after the margin and visibility changes.
    layoutRelativeChildren();
}

void OrganogramPopupTitleBar::setTitleCount(long count) {
    std::string title;
    // Without a screen or a titleBase the title is just the number: a count of 3 shows "3", or
    // "Invite 3" when titleBase is "Invite".
    if (auto screen = parentVC.lock(); screen && screen->titleBase)
        title = *screen->titleBase + " ";
    titleTextView->setText(title + std::to_string(count));
}
