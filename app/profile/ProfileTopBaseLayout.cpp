/*
 * The coloured head block of the older profile screens lays out a back button, photo, presence
 * icon and name through the relative-layout parameters of ControlHelper. A back tap, or Escape
 * through escapeGoesBack, asks the weakly held parentVC to dismiss. A tap on the photo opens a
 * full-screen ImageViewer on parentVC, but only when the photo descriptor names a real photo. Taps
 * reach the block through a raw pointer that is registered together with the alive_ token.
 */
#include "profile/ProfileTopBaseLayout.h"

#include "core/AppFunc.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/ImageViewer.h"

ProfileTopBaseLayout::ProfileTopBaseLayout() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));

    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    backButton->layer().cornerRadius = 4;
    backButton->setClipsToBounds(true);

    profileImageView = std::make_shared<ProfileImageView>(ui::Rect{});
    profileImageView->setContentMode(ui::ContentMode::aspectFit);
    profileImageView->setClipsToBounds(true);
    profileImageView->setUserInteractionEnabled(true);
    // The photo's view is attached to the layout parameters only after they are created; the block
    // lays it out through these parameters.
    auto photoParams = ControlHelper::addParams(*this, false, true, false, false, 65, 90, 20, 0, 0, 0);
    photoParams->baseView = profileImageView;

    presenseImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("presence_online.png"));
    auto presenceParams = ControlHelper::addParams(*this, false, false, false, false, 20, 20, 85, 165, 0, 0);
    presenceParams->baseView = presenseImageView;

    userNameTextView =
        ControlHelper::createLabel(*this, false, false, false, false, true, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 18, 110, 0, 0, 0, 14);
    userNameTextView->setTextAlignment(ui::TextAlignment::center);

    addSubview(backButton);
    addSubview(profileImageView);
    addSubview(presenseImageView);
    addSubview(userNameTextView);

    // A raw pointer is captured rather than a shared one; the alive_ token handed over alongside
    // it is what ties the action to this block's life.
    auto* raw = this;
    backButton->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
        ui::ControlEvent::touchUpInside);
    profileImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        alive_, [raw](ui::GestureRecognizer&) { raw->onProfileImageViewClick(); }));
}

void ProfileTopBaseLayout::onBackClick() {
    // Nothing happens once the owning screen is gone.
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

ui::KeyCommand ProfileTopBaseLayout::escapeGoesBack() {
    // The key command keeps only a weak reference to this block, so the screen's commands do not
    // keep it alive; the cast assumes that sharedView returns this block.
    std::weak_ptr<ProfileTopBaseLayout> head = std::static_pointer_cast<ProfileTopBaseLayout>(sharedView());
    return {ui::keyInputEscape, ui::keyModifierNone, [head](ui::Responder&) {
                if (auto h = head.lock())
                    h->onBackClick();
            }};
}

bool ProfileTopBaseLayout::hasPhoto(const std::optional<std::string>& descriptor) {
    if (!descriptor)
        return false;
    // The descriptor is read as comma-separated parts: "a,b,c" has three parts and counts as a
    // photo unless its first part is the no-photo file name, while "a,b" never counts.
    const auto parts = ui::Text::split(*descriptor, ",");
    return parts.size() >= 3 && parts[0] != ProfileImageView::noPhotoFileName;
}

void ProfileTopBaseLayout::onProfileImageViewClick() {
    auto parent = parentVC.lock();
    // Without an owning screen, or when there is no real photo, the tap does nothing.
    if (!parent || !hasPhoto(profileImageView->sPic))
        return;
    auto viewer = std::make_shared<ImageViewer>(profileImageView, ui::Color::blackColor());
    parent->present(viewer, true);
    // The viewer's own way back: the block's back button dismisses what the screen presented.
    auto back = std::make_shared<ui::Button>();
    back->setFrame({0, 0, 50, 50});
    back->setImage(AppFunc::loadBundleImage("navigation_prev.png"), ui::ControlState::normal);
    auto* raw = this;
    back->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
        ui::ControlEvent::touchUpInside);
    // The button is added to the viewer's view after presenting, and it uses the same alive_ token
    // as the block's own back button.
    viewer->view()->addSubview(back);
}
