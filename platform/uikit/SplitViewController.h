#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/ViewController.h"

namespace ui {

enum class SplitDisplayMode {
    automatic = 0,
    secondaryOnly = 1,       // the primary column hidden
    oneBesideSecondary = 2,  // both columns side by side
    oneOverSecondary = 3,    // the primary column over the secondary
};

// A primary column beside a secondary one. Narrower than compactWidthLimit the controller is
// collapsed: only the primary is shown, and showDetailViewController pushes onto the primary
// navigation controller (or presents) instead of replacing the secondary.
class SplitViewController : public ViewController {
  public:
    static constexpr double compactWidthLimit = 600;
    static constexpr double defaultPrimaryColumnWidth = 320;

    SplitViewController() = default;

    // Primary first, then secondary.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    std::shared_ptr<ViewController> primaryViewController() const;
    std::shared_ptr<ViewController> secondaryViewController() const;

    SplitDisplayMode preferredDisplayMode() const { return preferredMode_; }
    void setPreferredDisplayMode(SplitDisplayMode mode);
    // What is shown now: automatic resolves to both columns when there is room.
    SplitDisplayMode displayMode() const;
    bool isCollapsed() const;
    std::optional<double> preferredPrimaryColumnWidthFraction() const { return primaryFraction_; }
    void setPreferredPrimaryColumnWidthFraction(std::optional<double> fraction);
    double primaryColumnWidth() const;

    void showDetailViewController(std::shared_ptr<ViewController> controller);

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() override;
    void layoutChildViews() override;

  private:
    // The controllers whose views belong on screen in the current mode.
    std::vector<std::shared_ptr<ViewController>> shownControllers() const;
    // Puts the shown controllers' views in and takes the others out, with appearance calls.
    void syncViews();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    SplitDisplayMode preferredMode_ = SplitDisplayMode::automatic;
    std::optional<double> primaryFraction_;
};

}  // namespace ui
