#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/uikit/NavigationItem.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/View.h"

namespace ui {

class NavigationController;
class SplitViewController;
class TabBarController;

enum class ModalPresentationStyle {
    fullScreen = 0,
    pageSheet = 1,
    formSheet = 2,
    currentContext = 3,
    custom = 4,
    overFullScreen = 5,
    overCurrentContext = 6,
};

enum class StatusBarStyle { defaultStyle = 0, lightContent = 1, darkContent = 3 };

enum class AppearanceState { disappeared, appearing, appeared, disappearing };

// One screen: owns its view (made on first use by loadView, then viewDidLoad), hears of the view
// appearing and disappearing and of its layout passes, holds child controllers, and presents
// other controllers over itself.
//
// Appearance calls come in the platform's order:
// - push B on [A]:       A willDisappear, B willAppear, A didDisappear, B didAppear
// - pop B from [A, B]:   B willDisappear, A willAppear, B didDisappear, A didAppear
// - present B over A:    A willDisappear, B willAppear, B didAppear, A didDisappear
// - dismiss B:           B willDisappear, A willAppear, A didAppear, B didDisappear
// - tab from A to B:     B willAppear, A willDisappear, A didDisappear, B didAppear
// Over-full-screen and over-current-context presentations leave A on screen and send it nothing.
// Animated, the did-calls (and completions) come on the run loop after `transitionDuration`.
//
// A view that enters or leaves a window outside such a transition (a screen adding a child's
// view itself) gives its controller will- and did-calls right away.
class ViewController : public Responder {
  public:
    static constexpr double transitionDuration = 0.35;

    ViewController();
    ~ViewController() override;

    // --- the view
    // Loads the view on first use.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { view(); }
    // Makes the view (setView); the default is a plain view of the main screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The window changes size; the default passes it on to the children and the presented controller.
    virtual void viewWillTransitionToSize(Size size);

    AppearanceState appearanceState() const { return appearance_; }
    // Appeared or appearing.
    bool isVisible() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }
    // A container drives its children's appearance with these pairs; repeated calls in the same
    // direction are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // --- what bars show for this controller
    const std::optional<std::string>& title() const { return title_; }
    // Also the title of the navigation item and of the tab bar item.
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<NavigationItem>& navigationItem();
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate() { DisplayTracker::markDirty(); }

    // --- family
    // Null while the parent is still being constructed (use parentPointer there).
    std::shared_ptr<ViewController> parent() const;
    ViewController* parentPointer() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    // Calls child->willMoveToParent(this); the caller adds the view and then calls didMoveToParent.
    void addChild(std::shared_ptr<ViewController> child);
    // Calls didMoveToParent(nullptr); the caller has called willMoveToParent(nullptr) and removed the view.
    void removeFromParent();
    virtual void willMoveToParent(ViewController* parent) {}
    virtual void didMoveToParent(ViewController* parent) {}
    // The nearest container of the kind above this controller.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SplitViewController> splitViewController() const;

    // --- presentation
    ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalStyle_ = style; }
    // Over-current-context presentations from inside cover this controller's view only.
    bool definesPresentationContext() const { return definesContext_; }
    void setDefinesPresentationContext(bool defines) { definesContext_ = defines; }
    bool providesPresentationContextTransitionStyle() const { return providesContextStyle_; }
    void setProvidesPresentationContextTransitionStyle(bool provides) { providesContextStyle_ = provides; }
    // The presenting controller is the top of this controller's family (for context styles, the
    // nearest that defines the context). Refused, without completion, when it already presents or
    // its view is not in a window. The completion runs after the presented controller appeared.
    // On a desktop the presented controller has the keys until it is dismissed (ModalKeys).
    void present(std::shared_ptr<ViewController> controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller (or its family) presents, with everything above it; or, when
    // nothing is presented, this controller's own presentation. The completion runs after the
    // dismissed controller disappeared (at once when there was nothing to dismiss).
    void dismiss(bool animated, std::function<void()> completion = {});
    // What this controller or a controller of its family presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    // Who presented this controller (or the presented controller it belongs to).
    std::shared_ptr<ViewController> presentingViewController() const;

    // --- responder chain: the presenting controller, else the view's superview
    Responder* nextResponder() const override;

    // The top of the parent chain.
    std::shared_ptr<ViewController> rootAncestor();
    // Empty while this controller is being constructed.
    std::shared_ptr<ViewController> sharedController() const;

    // Runs now what an animated transition of this controller still owes.
    void finishPendingTransition();

  protected:
    // The children that follow this controller's appearance; by default those whose views lie in
    // this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance();
    // A container places its children's views here, after viewWillLayoutSubviews.
    virtual void layoutChildViews() {}
    // Runs `finish` after transitionDuration on the run loop, or at once without animation; a
    // transition still owed is finished first.
    void runTransition(bool animated, std::function<void()> finish);

    void ownedViewWillMoveToWindow(View* window) override;
    void ownedViewDidMoveToWindow() override;
    void ownedViewWillLayoutSubviews() override;
    void ownedViewDidLayoutSubviews() override;

  public:
    // While one lives, views entering or leaving a window do not drive appearance: the code that
    // moves them calls the appearance methods itself.
    class AppearanceSuppression {
      public:
        AppearanceSuppression();
        ~AppearanceSuppression();
        AppearanceSuppression(const AppearanceSuppression&) = delete;
        AppearanceSuppression& operator=(const AppearanceSuppression&) = delete;
    };

  private:
    friend class Window;

    void forwardAppearance(bool appearing, bool animated);
    // Every controller presented from this controller's family, and from theirs, lowest first.
    void collectPresented(std::vector<std::shared_ptr<ViewController>>& out);
    void dismissPresented(bool animated, std::function<void()> completion);
    std::shared_ptr<ViewController> presentationContextFor(ModalPresentationStyle style);
    // The presented controller this controller belongs to (itself or an ancestor), if any.
    std::shared_ptr<ViewController> presentedAncestor() const;

    std::shared_ptr<View> view_;
    std::optional<std::string> title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;

    // Owns nothing; cleared when the parent lets go of this controller or is destroyed, so
    // children may be added in a constructor.
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;

    AppearanceState appearance_ = AppearanceState::disappeared;
    bool appearanceAnimated_ = false;
    std::vector<std::weak_ptr<ViewController>> forwarded_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::fullScreen;
    bool definesContext_ = false;
    bool providesContextStyle_ = false;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // The presenter's view taken off screen by a full-screen presentation, and where it was.
    std::shared_ptr<View> coveredView_;
    std::weak_ptr<View> coveredSuperview_;
    std::size_t coveredIndex_ = 0;
    // Taken off the window with this controller as its root, put back when it is the root again.
    std::vector<std::shared_ptr<View>> detachedWindowViews_;

    std::shared_ptr<Timer> transitionTimer_;
    std::function<void()> pendingFinish_;

    friend class NavigationController;
    friend class TabBarController;
    friend class SplitViewController;
    friend class PageViewController;
};

}  // namespace ui
