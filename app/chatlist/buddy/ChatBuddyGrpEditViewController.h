/*
 * Declares the buddy group editor. Its optional fields describe the group to create or rename, and
 * saveGroup starts the save. The answer reaches it as a TcpReceiverDelegate. finishSave takes the
 * request key and the saved group, and that group is handed to the weakly held delegate once the
 * editor closes.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chatlist/buddy/ChatBuddyGrpEditVCDelegate.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/EditBaseViewController.h"

// Names a new buddy group or renames one at the server, then closes and hands the saved group to
// its delegate.
class ChatBuddyGrpEditViewController : public EditBaseViewController,
                                       public TcpReceiverDelegate,
                                       public ui::TextFieldDelegate {
  public:
    ChatBuddyGrpEditViewController();
    ~ChatBuddyGrpEditViewController() override;

    // Weak, so the editor does not keep its listener alive.
    std::weak_ptr<ChatBuddyGrpEditVCDelegate> delegate;
    std::optional<bool> isCreate;
    std::optional<std::int32_t> currentGroupId;
    std::optional<std::int32_t> currentGroupType;
    std::optional<std::string> currentGroupName;
    std::optional<std::int32_t> parentGroupId;

    virtual void saveGroup();
    virtual void finishSave(const std::string& requestKey, const std::shared_ptr<RP_DptGrp_R>& group);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    // A shared token owned only by this controller; weak copies of it can tell whether the
    // controller still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
