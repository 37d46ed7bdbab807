/*
 * Declares the composer's nested bars, which are defined in SendMessageBars.cpp: a title bar with
 * four actions, a receiver bar that serves for both To and CC, and an attachment bar. Every bar
 * reaches its controller through a weak `parentVC`, which must be set after construction for any
 * of its actions to do something.
 */
#pragma once

#include <memory>
#include <string>

#include "messagebox/SendMessageViewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"

class SendMessageViewController::SendMessageTitleBar : public UIRelativeLayout {
  public:
    SendMessageTitleBar();
    // Weak, so the bar does not keep its controller alive. While it is unset, all four actions do
    // nothing.
    std::weak_ptr<SendMessageViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Button> emergencyButton;
    std::shared_ptr<ui::Button> addPhotoButton;
    std::shared_ptr<ui::Button> sendButton;
    void onBackClick();
    void toggleEmergency();
    void onAddPhotoClick();
    void onSendClick();
};

// A caption, the names and a button at the right; the whole bar answers a tap.
class SendMessageViewController::SendMessageTabBar : public UIRelativeLayout {
  public:
    // The default key gives the To caption. The CC bar passes its own key.
    explicit SendMessageTabBar(const std::string& captionKey = "TEXTMESSAGELOGDETAILRECEIVER");
    std::weak_ptr<SendMessageViewController> parentVC;
    std::shared_ptr<ui::Label> recvTitleTextView;
    std::shared_ptr<ui::Label> receiversTextView;
    std::shared_ptr<ui::Button> detailButton;
    // Virtual, so the bar-wide tap and the detail button both reach the CC override.
    virtual void onDetailClick();
};

class SendMessageViewController::SendMessageCCTabBar : public SendMessageViewController::SendMessageTabBar {
  public:
    SendMessageCCTabBar() : SendMessageTabBar("TEXTMESSAGELOGDETAILCCRECEIVER") {}
    void onDetailClick() override;
};

class SendMessageViewController::SendImageTabBar : public UIRelativeLayout {
  public:
    SendImageTabBar();
    std::weak_ptr<SendMessageViewController> parentVC;
    std::shared_ptr<ui::Label> attachTitleTextView;
    std::shared_ptr<ui::Label> attachsTextView;
    std::shared_ptr<ui::Button> clearButton;
    void onClearClick();
};
