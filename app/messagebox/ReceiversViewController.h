#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/views/ProfileImageView.h"

using ReceiverList = entity::ModelList<RP_TinyUserInfoItem_R>;
// Per user id: true a TO receiver, false a CC receiver.
using TOorCCMap = std::map<std::string, bool>;

// Told the edited receivers when the user confirms the editable receiver list.
class TOorCCDelegate {
  public:
    virtual ~TOorCCDelegate() = default;
    virtual void updateReceivers(const std::optional<ReceiverList>& users,
                                 const std::optional<ReceiverList>& delUsers,
                                 const std::optional<TOorCCMap>& dicTOorCC) = 0;
};

// The people of a message: its TO or CC receivers, or the people of given ids, each with photo,
// name, team and position and, when asked, a TO/CC mark. Editable, the marks switch and people can
// be swiped away and removed; confirming reports the result once the screen has closed.
class ReceiversViewController : public TableBaseViewController, public TcpReceiverDelegate {
  public:
    static constexpr const char* DEF_TINYUSERINFOVIEW_NAME = "tinyUserInfoView";
    static constexpr double rowHeight_ = 60;
    static constexpr double deleteWidth = 60;
    static constexpr double swipeDuration = 0.35;

    class TinyUserInfoView : public UIRelativeTableViewCell {
      public:
        TinyUserInfoView(ui::TableViewCellStyle style, std::string reuseIdentifier);
        std::weak_ptr<ReceiversViewController> parentVC;
        std::shared_ptr<RP_TinyUserInfoItem_R> __data;
        std::shared_ptr<UIRelativeLayout> baseLayout;
        std::shared_ptr<ProfileImageView> userImageView;
        std::shared_ptr<ui::Label> userNameTextView;
        std::shared_ptr<ui::Label> groupNameTextView;
        std::shared_ptr<ui::Button> toOrCCButton;
        std::shared_ptr<ui::Button> delButton;
        virtual void setUserInfo(const std::shared_ptr<RP_TinyUserInfoItem_R>& user, bool showTO);
        virtual void toggleTOorCC();
        virtual void deleteUser();
        void handleSwipeLeft();
        void handleSwipeRight();

      private:
        bool editable() const;
        void slideTo(double x);
    };
    class ReceiversTabBar : public UIRelativeLayout {
      public:
        ReceiversTabBar();
        std::shared_ptr<ui::Label> recvTitleTextView;
    };
    class ReceiversTitleBar : public UIRelativeLayout {
      public:
        ReceiversTitleBar();
        std::weak_ptr<ReceiversViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> confirmButton;
        void onBackClick();
        void onConfirmClick();
    };

    ReceiversViewController();

    std::optional<std::int64_t> msgID;
    std::optional<std::int32_t> recvType;
    std::optional<std::vector<std::string>> userIds;
    std::optional<ReceiverList> delUsers;
    std::optional<TOorCCMap> dicTOorCC;
    bool isShowTO = false;
    bool isEditable = false;
    std::weak_ptr<TOorCCDelegate> __delegate;
    std::shared_ptr<ReceiversTitleBar> titleBar;
    std::shared_ptr<ReceiversTabBar> tabBar;

    virtual void removeUser(const std::shared_ptr<RP_TinyUserInfoItem_R>& user);
    void reportToDelegate();
    // The entries on show, in order.
    ReceiverList users() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Escape goes back as the title bar's "<" does, reporting nothing.
    std::vector<ui::KeyCommand> keyCommands() override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return rowHeight_; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::shared_ptr<ReceiversViewController> self();
    void send(const std::string& key, const std::optional<std::string>& body);
    void sendTinyUserInfoList();
};
