/*
 * Reads keyboard height, duration and curve from a notification, each defaulting to 0. Between
 * appearing and disappearing, `BaseVC` observes the keyboard show and hide notifications. It turns
 * each one into a call to `onKeyboardShow` or `onKeyboardHide` with those values. A touch on the
 * screen ends editing in its view.
 */
#include "ui/base/BaseVC.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Keyboard.h"

double keyboardEndFrameHeight(const ui::Notification& notification) {
    auto frame = ui::Keyboard::endFrame(notification);
    return frame ? frame->size.height : 0;
}

double keyboardAnimationDuration(const ui::Notification& notification) {
    return ui::Keyboard::duration(notification).value_or(0);
}

int keyboardAnimationCurve(const ui::Notification& notification) {
    return ui::Keyboard::curve(notification).value_or(0);
}

BaseVC::~BaseVC() {
    // Drops every registration of this object, including any left if the view never disappeared.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

void BaseVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The closures hold only a weak reference, so the notification center does not keep the screen
    // alive; a notification after release is ignored.
    std::weak_ptr<BaseVC> weak = std::static_pointer_cast<BaseVC>(sharedController());
    auto& center = ui::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::Keyboard::willShowNotification,
                       [weak](const ui::Notification& notification) {
                           if (auto self = weak.lock()) {
                               self->keyboardWillShow2(notification);
                           }
                       });
    center.addObserver(this, ui::Keyboard::willHideNotification,
                       [weak](const ui::Notification& notification) {
                           if (auto self = weak.lock()) {
                               self->keyboardWillHide2(notification);
                           }
                       });
}

void BaseVC::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    auto& center = ui::NotificationCenter::defaultCenter();
    center.removeObserver(this, ui::Keyboard::willShowNotification);
    center.removeObserver(this, ui::Keyboard::willHideNotification);
}

void BaseVC::keyboardWillShow2(const ui::Notification& notification) {
    auto curve = static_cast<unsigned>(keyboardAnimationCurve(notification));
    onKeyboardShow(keyboardEndFrameHeight(notification), keyboardAnimationDuration(notification),
                   static_cast<ui::AnimationOptions>(curve << 16));
}

void BaseVC::keyboardWillHide2(const ui::Notification& notification) {
    auto curve = static_cast<unsigned>(keyboardAnimationCurve(notification));
    onKeyboardHide(keyboardEndFrameHeight(notification), keyboardAnimationDuration(notification),
                   static_cast<ui::AnimationOptions>(curve << 16));
}

void BaseVC::touchesBegan(const ui::TouchSet&, const ui::Event*) {
    // Does nothing before the view is loaded, so a touch does not force the view to load.
    if (auto view = viewIfLoaded()) {
        view->endEditing(true);
    }
}
