#pragma once

#include <memory>

#include "platform/uikit/ViewController.h"
#include "platform/uikit/WindowBase.h"

namespace ui {

// The application's window: shows its root controller's view and knows the screen's safe area
// and status bar.
class Window : public WindowBase {
  public:
    // The screen of the device idiom in force: 390 x 844 for a phone, 820 x 1180 for a tablet.
    static Rect mainScreenBounds();

    // Safe area and status bar follow the device idiom in force.
    explicit Window(const Rect& frame);
    Window() : Window(mainScreenBounds()) {}

    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    // The old root's view and the views it presents leave the window with disappear calls; the
    // new root's view fills the window (under any other views of the window) with appear calls.
    // A root that comes back brings back what it presented.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;

    const EdgeInsets& safeAreaInsets() const { return safeArea_; }
    void setSafeAreaInsets(const EdgeInsets& insets);
    double statusBarHeight() const { return statusBarHidden_ ? 0 : statusBarHeight_; }
    void setStatusBarHeight(double height) { statusBarHeight_ = height; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }

    // The window takes a new size (a host window resized, a rotation): controllers hear
    // viewWillTransitionToSize first.
    void transitionToSize(Size size);

    // The application object.
    Responder* nextResponder() const override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ViewController> root_;
    EdgeInsets safeArea_;
    double statusBarHeight_ = 0;
    bool statusBarHidden_ = false;
};

}  // namespace ui
