#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/_Utils.h"
#include "platform/foundation/Notification.h"
#include "platform/render/Color.h"
#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/ViewController.h"
#include "ui/layout/UIRelativeLayout.h"

class CommonDialogDelegate;

// The base of the older, code-built screens: a root relative layout that fills the window below the
// status bar and above the keyboard, keyboard and application-state hooks, and the common ways to
// tell the user something (dialog, error dialog, toast, loading overlay).
class BaseViewController : public ui::ViewController, public ui::GestureRecognizerDelegate {
  public:
    // The toast view is the one the core's toasts draw.
    using MessagePopup = _Utils::MessagePopup;

    // Used where the status bar reports no height, and as the content's top when the view sits at 0.
    static constexpr double defaultStatusBarHeight = 20;
    // The application window's size (the main screen's without one) and its status bar's height
    // (the default where it reports none).
    static ui::Size appWindowSize();
    static double appStatusBarHeight();

    BaseViewController();
    ~BaseViewController() override;

    std::shared_ptr<UIRelativeLayout> screenLayout;
    bool isKeyboardVisible = false;
    double keyboardHeight = 0;
    std::optional<std::vector<std::shared_ptr<ui::View>>> exceptHideKeyboard;

    virtual void initScreenLayout();
    virtual ui::Rect contentFrame();
    virtual void keyboardWillShow(const ui::Notification& notification);
    virtual void keyboardWillHide(const ui::Notification& notification);
    virtual void keyboardShown(const ui::Notification& notification) {}
    virtual void keyboardHidden(const ui::Notification& notification) {}
    virtual void innerAppDidBecomeActive(const ui::Notification& notification) {}
    virtual void addExceptHideKeyboard(std::shared_ptr<ui::View> view);
    virtual bool isTouchOutsideExceptViews(ui::GestureRecognizer& recognizer);
    virtual void hideKeyboard() {}
    // From any thread: the work is queued on the main queue.
    virtual void showDialog(const std::string& message, const std::shared_ptr<CommonDialogDelegate>& delegate,
                            int tag);
    virtual void showErrorDialog(std::int32_t code);
    virtual void showErrorDialogWithDelegate(std::int32_t code,
                                             const std::shared_ptr<CommonDialogDelegate>& delegate, int tag);
    // Duration 0 means 5 seconds.
    virtual void showToast(const std::string& message, const ui::Color& backgroundColor,
                           const ui::Color& textColor, float duration);
    // The text of a failed transport's status, in the current language.
    static std::string errorMessageKey(std::int32_t code);
    // The shared loading overlay: one more waiter, or the end of every wait.
    void startLoadingView();
    void stopLoadingView();

    // Where the toast for a message of measured text height `textHeight` goes on a view of `viewSize`.
    static ui::Rect toastFrame(double textHeight, ui::Size viewSize, double bottomInset);

    // Subclasses that make their own view call this one first: it holds the screen layout.
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  protected:
    // This controller as a recogniser's delegate (none while it is being constructed).
    std::weak_ptr<ui::GestureRecognizerDelegate> asGestureDelegate();
    std::shared_ptr<BaseViewController> sharedBase();

  private:
    void appDidBecomeActive(const ui::Notification& notification);
    void appDidEnterBackground(const ui::Notification& notification);
};
