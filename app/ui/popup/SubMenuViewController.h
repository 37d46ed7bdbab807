#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"

// Receives the tag of the chosen sub-menu entry.
class SubMenuVCDelegate {
  public:
    virtual ~SubMenuVCDelegate() = default;
    virtual void selectSubMenu(int tag) = 0;
};

// The older screens' drop-down menu from the title bar: dark-blue entries at the top right over a
// transparent screen. An entry closes the menu and then reports its tag; a tap elsewhere only closes.
class SubMenuViewController : public BaseViewController {
  public:
    class SubMenu {
      public:
        std::optional<std::string> imageName;
        std::optional<std::string> menuName;
        std::optional<int> menuTag;
    };

    static constexpr double entryWidth = 160;
    static constexpr double entryHeight = 40;
    static constexpr double entryStep = 41;

    SubMenuViewController();

    virtual void clearMenus();
    virtual void addMenu(const std::optional<std::string>& imageName,
                         const std::optional<std::string>& menuName, std::optional<int> tag);
    void closeThis();
    void onMenuClick(const ui::View& sender);

    std::shared_ptr<SubMenuVCDelegate> delegate;
    std::optional<std::vector<SubMenu>> arrSubMenus;
    std::optional<std::vector<std::shared_ptr<ui::Button>>> arrMenuButtons;
    std::optional<std::vector<std::shared_ptr<ui::ImageView>>> arrImageViews;
    std::optional<std::vector<std::shared_ptr<ui::Label>>> arrTextViews;
    std::optional<std::vector<std::shared_ptr<ui::View>>> arrMenuBars;

    void viewDidLoad() override;
    // Escape closes it, as a tap elsewhere does.
    std::vector<ui::KeyCommand> keyCommands() override;
};
