#pragma once

#include <memory>

#include "organisation/tree/OrganogramBaseLayout.h"

class AddingLayoutPopupBaseViewController;

// The organisation tree inside a picker popup: its check marks follow the popup's chips both ways,
// it tells the user through the popup, and it opens no profile.
class OrganogramPopupLayout : public OrganogramBaseLayout {
  public:
    using OrganogramBaseLayout::OrganogramBaseLayout;

    // The popup whose chips the list follows; whoever creates the list also makes it `parentVC`.
    std::weak_ptr<AddingLayoutPopupBaseViewController> parentPopupVC;

    void goToParentGroup() override;
    void onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>& user) override;
    void pushParentGroup(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void openProfile(const std::shared_ptr<RP_DptUser_R>& user) override {}
    void startLoadingView() override;
    void stopLoadingView() override;
    void showErrorDialog(std::int32_t code) override;
    void showToast(const std::string& message) override;
    void handleDptListResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                               const std::optional<std::string>& data,
                               const std::string& requestKey) override;
    void setSearchMode(bool on) override;
    // A chip taken back clears the person's mark in the search result too, not only in the tree.
    void uncheckUser(const std::shared_ptr<RP_DptUser_R>& user) override;

    // Sets the marks of these rows from the popup's chosen entries.
    void markChosen(const ListRowsPtr& rows);
    bool isChosen(const RP_DptGrp_R& group) const;
    bool isChosen(const RP_DptUser_R& user) const;
};
