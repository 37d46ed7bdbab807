#pragma once

#include "platform/foundation/Notification.h"
#include "platform/uikit/AnimationOptions.h"
#include "platform/uikit/ViewController.h"

// Keyboard values of a keyboard notification; 0 when missing.
double keyboardEndFrameHeight(const ui::Notification& notification);
double keyboardAnimationDuration(const ui::Notification& notification);
int keyboardAnimationCurve(const ui::Notification& notification);

// The base of the newer screens: keyboard hooks with height, duration and animation options, a tap
// on the screen itself ends editing, and the hook the core uses to make a lock screen sign in again.
class BaseVC : public ui::ViewController {
  public:
    ~BaseVC() override;

    virtual void onKeyboardShow(double height, double duration, ui::AnimationOptions options) {}
    virtual void onKeyboardHide(double height, double duration, ui::AnimationOptions options) {}
    virtual void reLoginWithSavedSecret() {}

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;

  private:
    void keyboardWillShow2(const ui::Notification& notification);
    void keyboardWillHide2(const ui::Notification& notification);
};
