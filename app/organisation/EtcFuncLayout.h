#pragma once

#include <memory>
#include <optional>

#include "chatlist/buddy/ChatBuddyPopupVCDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"
#include "profile/MyProfileEditCellVCDelegate.h"
#include "ui/layout/UIRelativeLayout.h"

class CommunicationViewController;

// The hub's extra-functions page: a row of four cells, of which two open the own-profile editor
// and a new message. It also answers the buddy picker by its two flags.
class EtcFuncLayout : public UIRelativeLayout,
                      public MyProfileEditCellVCDelegate,
                      public ChatBuddyPopupVCDelegate {
  public:
    class EtcCellLayout : public UIRelativeLayout {
      public:
        EtcCellLayout();
        std::shared_ptr<ui::ImageView> imageView;
        std::shared_ptr<ui::Label> textView;
    };

    EtcFuncLayout();
    explicit EtcFuncLayout(const ui::Rect& frame);

    std::weak_ptr<CommunicationViewController> parentVC;
    std::shared_ptr<ui::View> backView;
    std::shared_ptr<EtcCellLayout> profileLayout;
    std::shared_ptr<EtcCellLayout> sendMessageLayout;
    std::shared_ptr<EtcCellLayout> dummy2Layout;
    std::shared_ptr<EtcCellLayout> dummy3Layout;
    std::optional<bool> isMessage;
    std::optional<bool> isSMS;

    virtual void openMyProfileEdit();
    virtual void openChatBuddyForNewMessage();
    // The own-profile editor's report of an edited row: nothing on this page shows it.
    void onProfileEdited(int, const std::string&) override {}
    void onChatBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) override;
};
