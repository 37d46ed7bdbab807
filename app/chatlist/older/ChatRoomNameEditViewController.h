/*
 * Declares the rename screen. roomId and roomName are set before it is shown, and the name
 * prefills the text field once the screen appears. After a good answer the server's reply goes to
 * delegate. The controller is both the text field's delegate and the TCP receiver for its own
 * request.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chatlist/older/ChatRoomNameEditVCDelegate.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/EditBaseViewController.h"

// Renames one room at the server, then closes and tells its delegate the new name. An empty name
// closes it without asking.
class ChatRoomNameEditViewController : public EditBaseViewController,
                                       public TcpReceiverDelegate,
                                       public ui::TextFieldDelegate {
  public:
    ChatRoomNameEditViewController();
    ~ChatRoomNameEditViewController() override;

    std::optional<std::string> roomId;
    std::optional<std::string> roomName;
    // Held weakly, so the editor never keeps its listener alive; once it has expired, a good
    // answer goes unreported.
    std::weak_ptr<ChatRoomNameEditVCDelegate> delegate;

    virtual void changeRoomName();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    // This is the ownership token for the aliasing pointers built in the constructor. They point
    // at the controller while sharing only this int's count.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
