#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "organisation/picker/OrganogramPopupLayout.h"
#include "organisation/picker/OrganogramPopupTitleBar.h"
#include "organisation/picker/OrganogramPopupVCDelegate.h"
#include "organisation/picker/SearchTitleBar.h"
#include "ui/layout/AddingLayoutPopupBaseViewController.h"

// The full-screen organisation picker: the department tree (or a search of it) under a title bar,
// the chosen members and departments as chips, and confirm or cancel. The opener sets `delegate`,
// `canGroupSelect` and `titleBase` and presents it.
class OrganogramPopupViewController : public AddingLayoutPopupBaseViewController {
  public:
    // How long the list takes to move under or out from under the chip strip.
    static constexpr double relayoutDuration = 0.35;

    OrganogramPopupViewController();

    std::optional<bool> canGroupSelect;
    std::weak_ptr<OrganogramPopupVCDelegate> delegate;
    std::optional<std::string> titleBase;
    std::shared_ptr<OrganogramPopupTitleBar> titleBar;
    std::shared_ptr<SearchTitleBar> searchTitleBar;
    std::shared_ptr<OrganogramPopupLayout> organogramPopupLayout;
    std::optional<std::vector<std::shared_ptr<RP_DptUser_R>>> prevSelectedUsers;

    virtual void showSearchBar(bool on);
    void switchSearchMode(bool on);
    // Hands the chosen entries to the delegate (after the confirm dismissal).
    void confirmSelection();

    void groupIconRemoved(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void userIconRemoved(const std::shared_ptr<RP_DptUser_R>& user) override;
    void selectionChanged() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    bool prevSelectedAdded_ = false;
};
