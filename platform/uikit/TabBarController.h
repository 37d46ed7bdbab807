#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/uikit/TabBar.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked when the user taps an item; false keeps the current tab.
    virtual bool shouldSelectViewController(TabBarController& tabBarController, ViewController& controller) {
        return true;
    }
    virtual void didSelectViewController(TabBarController& tabBarController, ViewController& controller) {}
};

// Controllers shown one at a time, chosen by the items of a tab bar at the bottom. The bar hides
// while the selected navigation controller shows a controller that hides the bottom bar.
class TabBarController : public ViewController {
  public:
    static constexpr std::size_t noSelection = static_cast<std::size_t>(-1);

    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    // Keeps the selected index when it is still valid, else selects the first controller.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::size_t selectedIndex() const { return selected_; }
    // Programmatic selection: no delegate calls. An index out of range changes nothing.
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The tab bar's delegate call for a tapped item, made before the selection changes (the
    // selected index is still the old one here); subclasses may override it.
    virtual void didSelectItem(TabBar& tabBar, TabBarItem& item) {}

    // The bar shows the controllers' current tab bar items.
    void refreshTabBarItems();

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() override;
    void layoutChildViews() override;

  private:
    void userSelected(const std::shared_ptr<TabBarItem>& item);
    bool barShown() const;

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::size_t selected_ = noSelection;
    std::shared_ptr<TabBar> tabBar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
