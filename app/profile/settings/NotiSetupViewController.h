/*
 * Declares the older push-notification settings screen: vibration, chatting and message rows built
 * on SetupOnOffCellBaseLayout, whose onOffAction overrides carry each tap, under a title bar and
 * beside a centre layout with an image and a label. The screen is also a TcpReceiverDelegate, so
 * the config requests it sends are answered through responseTcpData. Chatting and message each
 * keep their own queue of unanswered requests, so an answer is read against the request of its own
 * kind.
 */
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "profile/settings/NotiSetupTitleBar.h"
#include "profile/settings/SetupOnOffCellBaseLayout.h"
#include "ui/base/ScrollBaseViewController.h"
#include "ui/layout/UILinearLayout.h"

// The older generation's push-notification settings: switches for chat messages and for messages,
// each changed at the server first. It expects to be presented: its back button dismisses it.
class NotiSetupViewController : public ScrollBaseViewController, public TcpReceiverDelegate {
  public:
    class VibrationLayout : public SetupOnOffCellBaseLayout {
      public:
        VibrationLayout();
        void onOffAction() override;
    };
    class ChattingLayout : public SetupOnOffCellBaseLayout {
      public:
        ChattingLayout();
        void onOffAction() override;
    };
    class MessageLayout : public SetupOnOffCellBaseLayout {
      public:
        MessageLayout();
        void onOffAction() override;
    };

    NotiSetupViewController();

    std::shared_ptr<NotiSetupTitleBar> titleBar;
    std::shared_ptr<VibrationLayout> vibrationLayout;
    std::shared_ptr<ChattingLayout> chattingLayout;
    std::shared_ptr<MessageLayout> messageLayout;
    std::shared_ptr<UILinearLayout> centerLayout;
    std::shared_ptr<ui::ImageView> offNotiImageView;
    std::shared_ptr<ui::Label> offNotiTextView;

    virtual void refreshSwitches();
    virtual void requestChattingConfig();
    virtual void requestMessageConfig();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    // The queue is taken by reference, so chatting and message requests stay in their own deques
    // and never mix.
    void requestConfig(std::string_view key, const char* type, bool currentlyOn, std::deque<bool>& pending);
    // The state ("on") each unanswered request asks for, oldest first.
    std::deque<bool> requestedChatting_;
    // Kept apart from requestedChatting_ so a message answer is never matched with a chatting
    // request.
    std::deque<bool> requestedMessage_;
};
