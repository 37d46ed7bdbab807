// The picker's three bars: title, search and tabs.

#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "organisation/chart/OrgSearchRules.h"
#include "organisation/picker/SearchTitleBar.h"
#include "platform/foundation/Log.h"
#include "ui/layout/ControlHelper.h"

using Picker = ChatBuddyPopupViewController;

// --- title bar

Picker::ChatBuddyPopupTitleBar::ChatBuddyPopupTitleBar() {
    setBackgroundColor(::SearchTitleBar::barColor());
    backButton = ::SearchTitleBar::makeBackButton(*this);
    titleImage = std::make_shared<ui::ImageView>();
    titleImage->setImage(AppFunc::loadBundleImage("navigation_buddy.png"));
    ControlHelper::addParams(*this, false, false, false, false, 30, 30, 10, 50, 0, 0)->baseView = titleImage;
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 85, 50, 0, 18);
    searchButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_search.png", 0);
    // Hidden until selectTab shows it for tab 2.
    searchButton->setHidden(true);
    confirmButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_confirm_op30.png", 0);
    // Confirm starts disabled and hidden; setConfirmEnabled changes its image, enabled state and
    // visibility together.
    confirmButton->setEnabled(false);
    confirmButton->setHidden(true);
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{
             backButton, titleImage, titleTextView, searchButton, confirmButton})
        addSubview(child);
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    searchButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onSearchClick(); },
                            ui::ControlEvent::touchUpInside);
    confirmButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onConfirmClick(); },
                             ui::ControlEvent::touchUpInside);
}

void Picker::ChatBuddyPopupTitleBar::onBackClick() {
    // Back on the title bar closes the whole picker, animated; once the picker is gone it does
    // nothing.
    if (auto picker = parentVC.lock())
        picker->dismiss(true);
}

void Picker::ChatBuddyPopupTitleBar::onSearchClick() {
    if (auto picker = parentVC.lock()) {
        // Search mode is switched both in the picker, which swaps the title bar for the search
        // bar, and on the organogram page.
        picker->setSearchMode(true);
        picker->organogramPopupLayout->setSearchMode(true);
    }
}

void Picker::ChatBuddyPopupTitleBar::onConfirmClick() {
    if (auto picker = parentVC.lock())
        picker->onConfirm();
}

void Picker::ChatBuddyPopupTitleBar::setConfirmEnabled(bool on) {
    // When confirm shows, the search button moves 40 in from the right to make room for it; with
    // confirm hidden it goes back to the edge.
    if (auto params = findLayoutParams(this, searchButton.get()))
        params->rightMargin = on ? 40 : 0;
    confirmButton->setImage(
        AppFunc::loadBundleImage(on ? "navigation_confirm.png" : "navigation_confirm_op30.png"),
        ui::ControlState::normal);
    confirmButton->setEnabled(on);
    confirmButton->setHidden(!on);
    // Margin changes take effect only after this relayout.
    layoutRelativeChildren();
}

void Picker::ChatBuddyPopupTitleBar::updateCount(long count) {
    std::string title;
    // The title is titleBase, a space and the count, e.g. "Sales 3"; with no titleBase it is just
    // " 3".
    if (auto picker = parentVC.lock(); picker && picker->titleBase)
        title = *picker->titleBase;
    titleTextView->setText(title + " " + std::to_string(count));
}

// --- search bar

Picker::SearchTitleBar::SearchTitleBar() {
    setBackgroundColor(::SearchTitleBar::barColor());
    backButton = ::SearchTitleBar::makeBackButton(*this);
    searchTextView = ::SearchTitleBar::makeSearchField(*this, 50, 50);
    // The aliasing constructor gives the field a delegate handle that shares alive_'s ownership
    // instead of owning the bar.
    searchTextView->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    clearButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_clear.png", 0);
    addSubview(backButton);
    addSubview(searchTextView);
    addSubview(clearButton);
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    clearButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onClearClick(); },
                           ui::ControlEvent::touchUpInside);
}

void Picker::SearchTitleBar::onBackClick() {
    // Back on the search bar only leaves search mode, for the picker and the organogram page; it
    // does not close the picker.
    if (auto picker = parentVC.lock()) {
        picker->setSearchMode(false);
        picker->organogramPopupLayout->setSearchMode(false);
    }
}

void Picker::SearchTitleBar::onClearClick() {
    searchTextView->setText("");
}

bool Picker::SearchTitleBar::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                           const std::string& replacement) {
    // The clear button follows the text the edit would produce and is hidden exactly when that
    // text would be empty; the edit itself is always accepted.
    clearButton->setHidden(textAfterChange(textField.text(), range, replacement).empty());
    return true;
}

bool Picker::SearchTitleBar::textFieldShouldReturn(ui::TextField& textField) {
    // Return hides the keyboard and sends the whole current text as a search to the organogram
    // page.
    textField.resignFirstResponder();
    if (auto picker = parentVC.lock())
        picker->organogramPopupLayout->requestSearch(textField.text());
    return true;
}

// --- tab bar

Picker::ChatBuddyPopupTabBar::ChatBuddyPopupTabBar() {
    // The indicator colour also fills the divider between the two tabs.
    const auto indicator = ui::Color::fromRGB255(28, 44, 77);
    backView = std::make_shared<ui::View>();
    backView->setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    // The addSubview order below stacks the background, the indicator, the buttons and then the
    // line, so the indicator shows through the clear buttons layout.
    addMatchParentParams()->baseView = backView;
    backButtonView = std::make_shared<ui::View>();
    backButtonView->setBackgroundColor(indicator);
    // The indicator is one tab wide and slides by its leftMargin in moveIndicator.
    addParamsWithWidth(tabWidth)->baseView = backButtonView;
    buttonsLayout = std::make_shared<UILinearLayout>();
    buttonsLayout->setBackgroundColor(ui::Color::clearColor());
    addMatchParentParams()->baseView = buttonsLayout;
    const double height = ChatBuddyPopupViewController::tabBarHeight;
    button1 = ControlHelper::createLinearButton(*buttonsLayout, false, ui::Color::whiteColor(), std::nullopt,
                                                nullptr, nullptr, nullptr, nullptr, tabWidth, height, 0, 0, 0,
                                                0, 12, localizedMessage("CHAT_TITLE_SECTION2"));
    bar1 = ControlHelper::createLinearView(*buttonsLayout, indicator, 1, 15, 15, 0, 0, 0);
    button2 = ControlHelper::createLinearButton(*buttonsLayout, false, ui::Color::whiteColor(), std::nullopt,
                                                nullptr, nullptr, nullptr, nullptr, tabWidth, height, 0, 0, 0,
                                                0, 12, localizedMessage("CHAT_TITLE_SECTION3"));
    buttonsLayout->addSubview(button1);
    buttonsLayout->addSubview(bar1);
    buttonsLayout->addSubview(button2);
    backButtonLineView = std::make_shared<ui::View>();
    backButtonLineView->setBackgroundColor(ui::Color::whiteColor());
    auto lineParams = ControlHelper::addParams(*this, false, false, true, false, tabWidth, 2, 0, 0, 0, 0);
    lineParams->baseView = backButtonLineView;
    addSubview(backView);
    addSubview(backButtonView);
    addSubview(buttonsLayout);
    addSubview(backButtonLineView);
    auto* raw = this;
    // Both tabs share one action, and moveToTab tells them apart by identity.
    for (const auto& button : {button1, button2})
        button->addAction([raw](ui::Control& sender, const ui::Event*) { raw->moveToTab(sender); },
                          ui::ControlEvent::touchUpInside);
}

void Picker::ChatBuddyPopupTabBar::moveToTab(const ui::Control& sender) {
    int page = 0;
    // button1 is page 1 and button2 is page 2; any other sender is ignored.
    if (&sender == button1.get())
        page = 1;
    else if (&sender == button2.get())
        page = 2;
    else
        return;
    if (auto picker = parentVC.lock())
        picker->moveToPage(page);
}

void Picker::ChatBuddyPopupTabBar::moveIndicator(double x) {
    // Indicator and line move at half the scroll offset, capped at maxIndicatorMargin: x 300 gives
    // 150 when the cap is above 150.
    const double margin = x > maxIndicatorMargin ? maxIndicatorMargin : x * 0.5;
    for (const auto& view : {backButtonView, backButtonLineView})
        if (auto params = findLayoutParams(this, view.get()))
            params->leftMargin = margin;
    layoutRelativeChildren();
}

void Picker::ChatBuddyPopupTabBar::setSelectedTab(int tab) {
    // Both tabs are first reset to regular 12, so only the chosen one ends bold 16; any other tab
    // value leaves both regular and logs.
    button1->titleLabel()->setFont(ControlHelper::font(false, 12));
    button2->titleLabel()->setFont(ControlHelper::font(false, 12));
    if (tab == 1)
        button1->titleLabel()->setFont(ControlHelper::font(true, 16));
    else if (tab == 2)
        button2->titleLabel()->setFont(ControlHelper::font(true, 16));
    else
        ui::log("default");
}
