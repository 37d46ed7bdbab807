/*
 * Declares the screen that writes one short message of the IP-phone system and sends it to
 * receivers picked beforehand, together with its title bar and receiver bar. The bars hold only
 * weak links back to the controller. The controller owns them and the text view, and keeps the
 * receivers in three optional properties that setReceivers fills together.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/OrganisationModels.h"
#include "entity/models/ShortMessageCallModels.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Composer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

// A short message of the IP-phone system to receivers chosen before the screen opened.
class SendIPTMsgViewController : public BaseViewController, public TcpReceiverDelegate, public ui::Composer {
  public:
    // Back and send buttons around the title; both forward to the controller through parentVC.
    class SendIPTMsgTitleBar : public UIRelativeLayout {
      public:
        SendIPTMsgTitleBar();
        // Set by the controller's viewDidLoad; while it is empty the buttons do nothing.
        std::weak_ptr<SendIPTMsgViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> sendButton;
        void onBackClick();
        void onSendClick();
    };
    class SendIPTMsgTabBar : public UIRelativeLayout {
      public:
        SendIPTMsgTabBar();
        std::weak_ptr<SendIPTMsgViewController> parentVC;
        std::shared_ptr<ui::Label> recvTitleTextView;
        // Filled from dispUserNames on each appearance.
        std::shared_ptr<ui::Label> receiversTextView;
        std::shared_ptr<ui::Button> detailButton;
        void onDetailClick();
    };

    SendIPTMsgViewController();

    // Receiver names joined by ", " for the receiver bar.
    std::optional<std::string> dispUserNames;
    // Receiver user ids in pick order, handed to the receiver list screen.
    std::optional<std::vector<std::string>> userIds;
    // Name and number of each receiver, in the form the send request carries them.
    std::optional<entity::ModelList<RP_SendShortMessage_To_S>> sendTo;
    std::shared_ptr<SendIPTMsgTitleBar> titleBar;
    std::shared_ptr<SendIPTMsgTabBar> tabBar;
    std::shared_ptr<ui::TextView> messageEditText;

    // Fills the three receiver properties from picked members, in pick order.
    void setReceivers(const entity::ModelList<RP_DptUser_R>& members);

    virtual void sendShortMessage();
    virtual void openReceiverList();
    // Back.
    void close() override;
    // Typed text: the body opens empty.
    bool holdsTypedText() const override;
    // Only the escape command.
    std::vector<ui::KeyCommand> keyCommands() override;

    // Now as the server reads it, "yyyy-MM-dd HH:mm:ss" in the device's zone.
    static std::string sendingTime();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    bool isSending() const { return sending_; }

  private:
    std::shared_ptr<SendIPTMsgViewController> self();
    // True from a send request until its answer arrives; a second send is refused in between.
    bool sending_ = false;
};
