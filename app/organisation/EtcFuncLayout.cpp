/*
 * Builds the hub's strip of extra functions: a grey back view with four cells over it, the first
 * two carrying an icon, a caption and a tap action. A tap on the profile cell presents the
 * own-profile editor, and a tap on the message cell presents an empty message composer, each from
 * the controller in parentVC; once that controller is gone a tap does nothing. onChatBuddySelected
 * answers the buddy picker by opening a composer preset to the choice, a short message, or both,
 * as isMessage and isSMS say.
 */
#include "organisation/EtcFuncLayout.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "messagebox/SendMessageViewController.h"
#include "organisation/CommunicationViewController.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "profile/MyProfileEditViewController.h"
#include "ui/layout/ControlHelper.h"

EtcFuncLayout::EtcCellLayout::EtcCellLayout() {
    setBackgroundColor(ui::Color::whiteColor());
    imageView = std::make_shared<ui::ImageView>();
    ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 20, 0, 0)->baseView = imageView;
    textView = ControlHelper::createLabel(*this, false, false, false, false, false,
                                          ui::Color::fromRGB255(42, 65, 113), std::nullopt, matchParentSize,
                                          18, 55, 0, 0, 0, 13);
    textView->setTextAlignment(ui::TextAlignment::center);
    addSubview(imageView);
    addSubview(textView);
}

EtcFuncLayout::EtcFuncLayout() : EtcFuncLayout(ui::Rect{}) {}

EtcFuncLayout::EtcFuncLayout(const ui::Rect& frame) : UIRelativeLayout(frame) {
    backView = std::make_shared<ui::View>();
    backView->setBackgroundColor(ui::Color::fromRGB255(221, 221, 223));
    addParamsWithHeight(81)->baseView = backView;
    // Each cell gets a width, a height of 80 and a left margin in this layout's params. With
    // widths 79, 79, 79, 80 at lefts 0, 80, 160, 240, the cells end at 79, 159, 239 and 320,
    // leaving a one-point gap between neighbours where the 81-high back view shows. A null icon or
    // caption leaves that part of the cell blank.
    auto cell = [this](double width, double left, const char* icon, const char* caption) {
        auto layout = std::make_shared<EtcCellLayout>();
        auto params = std::make_shared<RelativeLayoutParams>(width, 80);
        params->leftMargin = left;
        params->baseView = layout;
        this->params.push_back(params);
        if (icon)
            layout->imageView->setImage(AppFunc::loadBundleImage(icon));
        if (caption)
            layout->textView->setText(localizedMessage(caption));
        return layout;
    };
    profileLayout = cell(79, 0, "list_color_icon_notice.png", "TEXTEXPANSIONMENUEDITPROFILE");
    sendMessageLayout = cell(79, 80, "list_color_icon_message.png", "TEXTEXPANSIONMENUSENDMESSAGE");
    dummy2Layout = cell(79, 160, nullptr, nullptr);
    dummy3Layout = cell(80, 240, nullptr, nullptr);
    // The back view is added first so that the cells lie over it.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             backView, profileLayout, sendMessageLayout, dummy2Layout, dummy3Layout})
        addSubview(view);
    auto* raw = this;
    profileLayout->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [raw](ui::GestureRecognizer&) { raw->openMyProfileEdit(); }));
    sendMessageLayout->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [raw](ui::GestureRecognizer&) { raw->openChatBuddyForNewMessage(); }));
}

void EtcFuncLayout::openMyProfileEdit() {
    auto hub = parentVC.lock();
    if (!hub)
        return;
    auto editor = std::make_shared<MyProfileEditViewController>();
    // The editor reports to this page itself, found through its shared view; its row reports land
    // in onProfileEdited, which does nothing.
    editor->cellEditDelegate = std::dynamic_pointer_cast<MyProfileEditCellVCDelegate>(sharedView());
    hub->present(editor, true);
}

void EtcFuncLayout::openChatBuddyForNewMessage() {
    auto hub = parentVC.lock();
    if (!hub)
        return;
    auto composer = std::make_shared<SendMessageViewController>();
    // The new-message composer starts with no preset groups or users.
    composer->__groups.reset();
    composer->__users.reset();
    hub->present(composer, true);
}

void EtcFuncLayout::onChatBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) {
    auto hub = parentVC.lock();
    if (!hub)
        return;
    // The flags are checked separately, and an unset one counts as false. With both true, the
    // composer is presented and a short message is also opened for the same users.
    if (isMessage.value_or(false)) {
        auto composer = std::make_shared<SendMessageViewController>();
        composer->__groups = groups;
        composer->__users = users;
        hub->present(composer, true);
    }
    if (isSMS.value_or(false))
        hub->openShortMessage(users);
}
