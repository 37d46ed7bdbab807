/*
 * Builds the composer's bars: the title bar with back, emergency, add-photo and send buttons, the
 * To and CC receiver bars, and the attachment bar. Each bar forwards its taps through its weak
 * `parentVC`, so the controller must set that pointer before the taps reach it; if the pointer is
 * unset or the controller is gone, a tap does nothing. The CC bar reuses the To bar's layout and
 * only changes the caption key and the picker its taps open.
 */
#include "messagebox/compose/SendMessageBars.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "messagebox/BarCaption.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/Palette.h"

namespace {

// Makes an image button, sets its image insets and adds it to `bar`. The title bar calls it with
// right margins 0, 40 and 80, so the send, add-photo and emergency buttons stand in that order
// from the right edge.
std::shared_ptr<ui::Button> rightButton(UIRelativeLayout& bar, const std::string& image, double rightMargin) {
    auto button = ControlHelper::createButton(bar, false, false, false, true, false, std::nullopt,
                                              std::nullopt, AppFunc::loadBundleImage(image), nullptr, nullptr,
                                              nullptr, 40, 50, 0, 0, rightMargin, 0, 14, std::nullopt);
    button->setImageEdgeInsets({10, 5, 10, 5});
    bar.addSubview(button);
    return button;
}

// Wires a bar member function to touch-up-inside. The lambda keeps a raw `bar` pointer, so the
// call goes to whatever bar was passed at wiring time.
template <class Bar>
void onTap(ui::Button& button, Bar* bar, void (Bar::*action)()) {
    button.addAction([bar, action](ui::Control&, const ui::Event*) { (bar->*action)(); },
                     ui::ControlEvent::touchUpInside);
}

}  // namespace

SendMessageViewController::SendMessageTitleBar::SendMessageTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 100, 0, 18);
    titleTextView->setText(localizedMessage("TITLETEXTSENDMESSAGE"));
    addSubview(titleTextView);
    emergencyButton = rightButton(*this, "navigation_emergency_dis.png", 80);
    // Clears the insets that `rightButton` set, so the emergency images fill the button.
    emergencyButton->setImageEdgeInsets({});
    // The normal state keeps the "dis" image and the selected state shows the "active" one.
    // `toggleEmergency` only flips the selected state, which is what swaps the picture.
    emergencyButton->setImage(AppFunc::loadBundleImage("navigation_emergency_active.png"),
                              ui::ControlState::selected);
    addPhotoButton = rightButton(*this, "navigation_add_image.png", 40);
    sendButton = rightButton(*this, "icon_send_active.png", 0);
    onTap(*backButton, this, &SendMessageTitleBar::onBackClick);
    onTap(*emergencyButton, this, &SendMessageTitleBar::toggleEmergency);
    onTap(*addPhotoButton, this, &SendMessageTitleBar::onAddPhotoClick);
    onTap(*sendButton, this, &SendMessageTitleBar::onSendClick);
}

// Closes the controller when back is tapped. Does nothing when the controller is gone.
void SendMessageViewController::SendMessageTitleBar::onBackClick() {
    if (auto parent = parentVC.lock())
        parent->close();
}
void SendMessageViewController::SendMessageTitleBar::toggleEmergency() {
    emergencyButton->setSelected(!emergencyButton->isSelected());
}
// Hands the add-photo tap to the controller's camera opening.
void SendMessageViewController::SendMessageTitleBar::onAddPhotoClick() {
    if (auto parent = parentVC.lock())
        parent->openCamera();
}
// Only forwards the tap. `sendMessage` does its own checks and ignores a tap while an exchange is
// running.
void SendMessageViewController::SendMessageTitleBar::onSendClick() {
    if (auto parent = parentVC.lock())
        parent->sendMessage();
}

SendMessageViewController::SendMessageTabBar::SendMessageTabBar(const std::string& captionKey) {
    setBackgroundColor(palette::navy);
    recvTitleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, 50, 16, 7, 7, 0, 0, 12);
    recvTitleTextView->setText(localizedMessage(captionKey));
    // Applied after the localized caption is set, so it works on the final text.
    barcaption::fit(*recvTitleTextView, 7, 50);
    receiversTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 7, 50, 30, 0, 12);
    detailButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_circle_add.png"), nullptr, nullptr,
                                    nullptr, 30, 30, 0, 0, 0, 0, 14, std::nullopt);
    detailButton->setImageEdgeInsets({5, 5, 5, 5});
    addSubview(recvTitleTextView);
    addSubview(receiversTextView);
    addSubview(detailButton);
    // Both the detail button and a tap anywhere on the bar call `onDetailClick` through this
    // pointer. Because the call is virtual, a CC bar runs its own override and opens the CC picker
    // instead of the To picker.
    auto* raw = this;
    detailButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onDetailClick(); },
                            ui::ControlEvent::touchUpInside);
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([raw](ui::GestureRecognizer&) { raw->onDetailClick(); }));
}

void SendMessageViewController::SendMessageTabBar::onDetailClick() {
    if (auto parent = parentVC.lock())
        parent->openToReceiverPicker();
}
// Same bar as the To bar; only the picker it opens differs.
void SendMessageViewController::SendMessageCCTabBar::onDetailClick() {
    if (auto parent = parentVC.lock())
        parent->openCcReceiverPicker();
}

SendMessageViewController::SendImageTabBar::SendImageTabBar() {
    setBackgroundColor(palette::navy);
    attachTitleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, 60, 16, 7, 7, 0, 0, 12);
    attachTitleTextView->setText(localizedMessage("TEXTMESSAGELOGDETAILATTACHFILE"));
    attachsTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 7, 60, 60, 0, 12);
    // Placed at right margin 0. `SendMessageViewController2` later moves this button inward to fit
    // a second button.
    clearButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_clear.png"), nullptr, nullptr,
                                    nullptr, 30, 30, 0, 0, 0, 0, 14, std::nullopt);
    addSubview(attachTitleTextView);
    addSubview(attachsTextView);
    addSubview(clearButton);
    onTap(*clearButton, this, &SendImageTabBar::onClearClick);
}

// Asks the controller to drop the attached pictures; the bar's own labels are not touched here.
void SendMessageViewController::SendImageTabBar::onClearClick() {
    if (auto parent = parentVC.lock())
        parent->clearImages();
}
