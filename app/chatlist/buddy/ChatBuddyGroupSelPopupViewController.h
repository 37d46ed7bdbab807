#pragma once

#include <memory>
#include <optional>
#include <string>

#include "chatlist/buddy/ChatBuddyGroupSelPopupLayout.h"
#include "chatlist/buddy/ChatBuddyGroupSelPopupVCDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

// The full-screen chooser of the own buddy group that takes the members being added. The ids it
// was given go back to the delegate unchanged, with the chosen group's id.
class ChatBuddyGroupSelPopupViewController : public BaseViewController {
  public:
    class ChatBuddyGroupSelPopupTitleBar : public UIRelativeLayout {
      public:
        ChatBuddyGroupSelPopupTitleBar();
        void onBackClick();
        void onConfirmClick();
        // Shown and usable only while a group of the level is checked.
        void setConfirmEnabled(bool on);

        std::weak_ptr<ChatBuddyGroupSelPopupViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::ImageView> titleImage;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> confirmButton;
    };

    ChatBuddyGroupSelPopupViewController();

    std::weak_ptr<ChatBuddyGroupSelPopupVCDelegate> delegate;
    std::optional<std::string> groupIds;
    std::optional<std::string> userIds;
    std::shared_ptr<ChatBuddyGroupSelPopupTitleBar> titleBar;
    std::shared_ptr<ChatBuddyGroupSelPopupLayout> chatBuddyPopupLayout;

    virtual void confirmGroup();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
