#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

// One short message of the list: its text, date, sender and receivers. The names come from the
// short records of the other party's ids (`userIds`) and of the signed-in user, asked for on every
// appearance.
class IPTMsgDetailViewController : public BaseViewController, public TcpReceiverDelegate {
  public:
    class IPTMsgDetailTitleBar : public UIRelativeLayout {
      public:
        IPTMsgDetailTitleBar();
        std::weak_ptr<IPTMsgDetailViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        // Never made on this screen.
        std::shared_ptr<ui::Button> addPhotoButton;
        std::shared_ptr<ui::Button> sendButton;
        void onBackClick();
    };
    class IPTMsgSenderTabBar : public UIRelativeLayout {
      public:
        IPTMsgSenderTabBar();
        std::weak_ptr<IPTMsgDetailViewController> parentVC;
        std::shared_ptr<ui::Label> sendTitleTextView;
        std::shared_ptr<ui::Label> senderTextView;
        std::shared_ptr<ui::Label> datetimeTextView;
    };
    class IPTMsgReceiverTabBar : public UIRelativeLayout {
      public:
        IPTMsgReceiverTabBar();
        std::weak_ptr<IPTMsgDetailViewController> parentVC;
        std::shared_ptr<ui::Label> recvTitleTextView;
        std::shared_ptr<ui::Label> receiversTextView;
        std::shared_ptr<ui::Button> detailButton;
        void onDetailClick();
    };

    IPTMsgDetailViewController();

    std::shared_ptr<RP_GetMessageListItem_R> msgItem;
    // The other party: the receivers of a sent message, the sender of a received one.
    std::optional<std::vector<std::string>> userIds;
    std::optional<entity::ModelList<RP_TinyUserInfoItem_R>> userInfoList;
    std::shared_ptr<IPTMsgDetailTitleBar> titleBar;
    std::shared_ptr<IPTMsgSenderTabBar> senderTabBar;
    std::shared_ptr<IPTMsgReceiverTabBar> receiverTabBar;
    std::shared_ptr<ui::TextView> messageEditText;
    std::optional<bool> isLoginUserAdded;

    virtual void showReceivers();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::shared_ptr<IPTMsgDetailViewController> self();
    void showNames();
};
