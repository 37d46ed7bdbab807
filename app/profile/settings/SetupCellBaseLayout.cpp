/*
 * Builds the older settings row with ControlHelper, which places each label in this relative
 * layout from its arguments. The separator gets its layout params first and has its view attached
 * afterwards. Every view is added as a subview. setTexts fills the title and the help text from
 * the text table, and subclasses call it with their own keys.
 */
#include "profile/settings/SetupCellBaseLayout.h"

#include "core/LocalizedMessage.h"
#include "platform/uikit/Label.h"
#include "ui/layout/ControlHelper.h"

SetupCellBaseLayout::SetupCellBaseLayout() {
    const ui::Color grey = ui::Color::fromRGB255(128, 128, 133);
    titleTextView = ControlHelper::createLabel(*this, false, false, false, false, true, std::nullopt,
                                               std::nullopt, matchParentSize, 30, 5, 20, 60, 0, 14);
    helpTextView = ControlHelper::createLabel(*this, false, false, false, false, false, grey, std::nullopt,
                                              matchParentSize, 30, 27, 20, 60, 0, 12);
    // Zero lines lets the help text wrap onto as many lines as it needs.
    helpTextView->setNumberOfLines(0);
    infoTextView = ControlHelper::createLabel(*this, false, false, false, true, false, grey, std::nullopt,
                                              150, 30, 20, 0, 15, 0, 12);
    infoTextView->setTextAlignment(ui::TextAlignment::right);
    auto lineParams =
        ControlHelper::addParams(*this, false, false, true, false, matchParentSize, 1, 0, 0, 0, 0);
    bottomView = std::make_shared<ui::View>();
    bottomView->setBackgroundColor(ui::Color::fromRGB255(221, 221, 221));
    // The params exist before the line is attached to them, and the line is only added as a
    // subview further down.
    lineParams->baseView = bottomView;
    addSubview(titleTextView);
    addSubview(helpTextView);
    addSubview(infoTextView);
    addSubview(bottomView);
}

void SetupCellBaseLayout::setTexts(const char* titleKey, const char* helpKey) {
    // No language is passed here, unlike the settings-tab cells, which pass
    // CommonFunc::getLanguage().
    titleTextView->setText(localizedMessage(titleKey));
    helpTextView->setText(localizedMessage(helpKey));
}
