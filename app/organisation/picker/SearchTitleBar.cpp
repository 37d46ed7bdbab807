/*
 * Provides the builders both blue bars use for their colour, keyword field and buttons, plus the
 * search-mode bar itself. The bar is its own text field delegate. Each edit shows or hides the
 * clear button according to what the text would become. The return key sends the keyword to the
 * picker's list through the weak parentVC, and back returns the picker to tree mode.
 */
#include "organisation/picker/SearchTitleBar.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "organisation/chart/OrgSearchRules.h"
#include "organisation/picker/OrganogramPopupLayout.h"
#include "organisation/picker/OrganogramPopupViewController.h"
#include "platform/render/AttributedString.h"
#include "ui/layout/ControlHelper.h"

ui::Color SearchTitleBar::barColor() {
    return ui::Color::fromRGB255(59, 89, 152);
}

std::shared_ptr<InsetTextField> SearchTitleBar::makeSearchField(UIRelativeLayout& bar, double left,
                                                                double right) {
    auto field = ControlHelper::createTextField(bar, false, false, false, false, false,
                                                ui::Color::whiteColor(), std::nullopt, matchParentSize, 30,
                                                10, left, right, 0, 18, std::nullopt);
    ui::TextAttributes grey;
    grey.foregroundColor = ui::Color::fromRGB255(199, 199, 205);
    // The placeholder text is drawn in a light grey, while typed text stays white.
    field->setAttributedPlaceholder(ui::AttributedString(localizedMessage("PLACEHOLDERSEARCHINPUT"), grey));
    field->traits().returnKeyType = ui::ReturnKeyType::search;
    field->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    return field;
}

std::shared_ptr<ui::Button> SearchTitleBar::makeEdgeButton(UIRelativeLayout& bar, const std::string& image,
                                                           double right) {
    auto button = ControlHelper::createButton(bar, false, false, false, true, false, std::nullopt,
                                              std::nullopt, AppFunc::loadBundleImage(image), nullptr, nullptr,
                                              nullptr, 40, 50, 0, 0, right, 0, 14, std::nullopt);
    // Insets of 10 above and below and 5 at the sides shrink the image inside the 40 by 50 button.
    button->setImageEdgeInsets({10, 5, 10, 5});
    return button;
}

std::shared_ptr<ui::Button> SearchTitleBar::makeBackButton(UIRelativeLayout& bar) {
    auto button =
        ControlHelper::createButton(bar, false, false, false, false, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_prev.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    button->setImageEdgeInsets({10, 10, 10, 10});
    return button;
}

SearchTitleBar::SearchTitleBar() {
    setBackgroundColor(barColor());
    backButton = makeBackButton(*this);
    searchTextView = makeSearchField(*this, 50, 50);
    // The aliasing constructor makes this pointer share ownership only of alive_, never of the
    // bar. Releasing it can never delete the bar, and a weak copy of it expires once the bar, and
    // alive_ with it, is destroyed.
    searchTextView->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    clearButton = makeEdgeButton(*this, "navigation_clear.png", 0);
    addSubview(backButton);
    addSubview(searchTextView);
    addSubview(clearButton);
    // The actions capture a plain pointer, so the buttons the bar owns keep no shared reference to
    // it.
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    clearButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onClearClick(); },
                           ui::ControlEvent::touchUpInside);
}

void SearchTitleBar::onBackClick() {
    if (auto screen = parentVC.lock())
        screen->switchSearchMode(false);
}

void SearchTitleBar::onClearClick() {
    // Only the text is cleared. The list is not asked again until return is pressed.
    searchTextView->setText("");
}

bool SearchTitleBar::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                   const std::string& replacement) {
    // Decides from the text as it would be after the edit. Deleting the only character of "a"
    // leaves "" and hides clear. Every edit is accepted.
    clearButton->setHidden(textAfterChange(textField.text(), range, replacement).empty());
    return true;
}

bool SearchTitleBar::textFieldShouldReturn(ui::TextField& textField) {
    // The keyboard goes away first, then the whole current text is searched. The search runs only
    // on return, never while typing.
    textField.resignFirstResponder();
    if (auto screen = parentVC.lock())
        screen->organogramPopupLayout->requestSearch(textField.text());
    return true;
}
