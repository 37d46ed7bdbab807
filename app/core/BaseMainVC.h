#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Layer.h"
#include "platform/uikit/TabBarController.h"

// The newer generation's tab controller: hotlist, chat list, notes, memo and settings, each in a
// navigation controller of its own, under a tab bar with a vertical colour gradient.
class BaseMainVC : public ui::TabBarController {
  public:
    // The raw value is the tab's index in the tab controller.
    enum class Tab { hotlist = 0, chatlist = 1, note = 2, memo = 3, setting = 4 };
    static constexpr int tabCount = 5;
    // None outside 0 to 4.
    static std::optional<Tab> tabFromRawValue(int rawValue);

    // The tab controller whose view loaded last (on a tablet, the one inside the newest split
    // screen); empty before any.
    static std::shared_ptr<BaseMainVC> current();

    BaseMainVC();

    std::shared_ptr<ui::GradientLayer> layer;

    virtual void setupGradient();
    virtual void setupTabImages();
    virtual void setupTabs();
    // Selects the tab at the index; entering the notes tab first tells the notes screen to show
    // its first inner tab.
    virtual void changeTab(int index);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void didSelectItem(ui::TabBar& tabBar, ui::TabBarItem& item) override;
};
