/*
 * Declares the group name editor, which is its own TCP receiver and text field delegate. Before
 * presenting it, the opener sets isCreate, the delegate, and either parentGroupId or the current
 * group's fields.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "organisation/privateaddr/PrivateAddrGrpEditVCDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/EditBaseViewController.h"

// Names a new group of the private address book, or renames one, at the server; then closes and
// hands the saved group to its delegate.
class PrivateAddrGrpEditViewController : public EditBaseViewController,
                                         public TcpReceiverDelegate,
                                         public ui::TextFieldDelegate {
  public:
    // The group type every new group is sent with, and the fallback type for a rename when
    // currentGroupType is unset.
    static constexpr std::int32_t addressBookType = 3;

    PrivateAddrGrpEditViewController();
    ~PrivateAddrGrpEditViewController() override;

    // Unset reads as editing in the title and in saveGroup, but viewDidAppear fills in the current
    // name only for an explicit false.
    std::optional<bool> isCreate;
    std::optional<std::int32_t> currentGroupId;
    std::optional<std::int32_t> currentGroupType;
    std::optional<std::string> currentGroupName;
    std::optional<std::int32_t> parentGroupId;
    // Weak, so the editor keeps no list or other listener alive.
    std::weak_ptr<PrivateAddrGrpEditVCDelegate> delegate;

    virtual void saveGroup();
    void confirmButtonClick() { saveGroup(); }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    void finishSave(const std::string& requestKey, const std::shared_ptr<RP_DptGrp_R>& group);

    // Only the owner that the aliasing delegate pointer given to the text field shares. It ends
    // with the screen.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
