#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"

// Receives the tag of the chosen search period.
class PeriodMenuVCDelegate {
  public:
    virtual ~PeriodMenuVCDelegate() = default;
    virtual void onSelectPeriod(int tag) = 0;
};

// The storage box's period menu: six narrow dark-blue buttons at the top right, one year down to
// today. A period closes the menu and then reports its tag; a tap elsewhere only closes.
class PeriodMenuViewController : public BaseViewController {
  public:
    static constexpr double entryWidth = 60;
    static constexpr double entryHeight = 45;

    PeriodMenuViewController();

    virtual void addMenu(const std::optional<std::string>& title, std::optional<int> tag);
    void closeThis();
    void onMenuClick(const ui::View& sender);

    std::shared_ptr<PeriodMenuVCDelegate> delegate;
    std::optional<std::vector<std::shared_ptr<ui::Button>>> arrMenuButtons;
    std::optional<std::vector<std::shared_ptr<ui::Label>>> arrTextViews;
    std::optional<std::vector<std::shared_ptr<ui::View>>> arrMenuBars;

    void viewDidLoad() override;
    // Escape closes it, as a tap elsewhere does.
    std::vector<ui::KeyCommand> keyCommands() override;
};
