#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigationController,
                                        ViewController& controller, bool animated) {}
    virtual void didShowViewController(NavigationController& navigationController, ViewController& controller,
                                       bool animated) {}
};

// A stack of controllers of which the top one is shown, under a navigation bar (unless hidden)
// with the top controller's navigation item and a back button that pops.
class NavigationController : public ViewController {
  public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    // Replaces the stack; the new top is shown with a transition when it changed.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    // A controller already in the stack is not pushed again.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // None when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // The controllers taken off, lowest first.
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);
    std::shared_ptr<ViewController> topViewController() const {
        return stack_.empty() ? nullptr : stack_.back();
    }
    // What the top controller presents, else the top controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return bar_->isHidden(); }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void loadView() override;

    // Whether a controller above the root asks the tab bar to hide.
    bool hidesBottomBar() const;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() override;
    void layoutChildViews() override;

  private:
    void changeStack(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    void updateBarItems();
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
};

}  // namespace ui
