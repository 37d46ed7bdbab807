#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/render/Color.h"
#include "platform/services/WebView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/TrailingLabelFit.h"
#include "ui/layout/UIRelativeLayout.h"

// Told by the message detail once the message it shows has been marked read.
class MessageDetailVCDelegate {
  public:
    virtual ~MessageDetailVCDelegate() = default;
    virtual void didReadMessage(std::int64_t messageId) = 0;
};

// One message of the message box: read in full from the server when the screen appears, coloured
// by its kind, marked read, with reply, reply to all and forward into the composer, and the TO, CC
// and attachment lists a tap away.
class MessageDetailViewController : public BaseViewController,
                                    public TcpReceiverDelegate,
                                    public ui::WebViewNavigationDelegate {
  public:
    static constexpr double titleBarHeight = 50;
    static constexpr double barHeight = 30;
    // Where the bars under the sender bar start, and the step from one to the next.
    static constexpr double firstBarTop = 81;
    static constexpr double barStep = 31;
    // The page's style where a script would set it: font, size (9 points in the page's terms) and colour.
    static constexpr const char* bodyFontFamily = "맑은 고딕";
    static constexpr double bodyFontSize = 12;
    static constexpr const char* viewportElement =
        "<meta name=\"viewport\" content=\"width=300, initial-scale=1\">";

    class MessageDetailTitleBar : public UIRelativeLayout {
      public:
        MessageDetailTitleBar();
        std::weak_ptr<MessageDetailViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> replyButton;
        std::shared_ptr<ui::Button> replyAllButton;
        std::shared_ptr<ui::Button> forwardingButton;
        void onBackClick();
        void onReplyClick();
        void onReplyAllClick();
        void onForwardingClick();
    };
    class MessageSenderTabBar : public UIRelativeLayout {
      public:
        MessageSenderTabBar();
        // The date at the bar's right, whole in every language's face.
        void showDate(const std::string& text);
        std::weak_ptr<MessageDetailViewController> parentVC;
        std::shared_ptr<ui::Label> sendTitleTextView;
        std::shared_ptr<ui::Label> senderTextView;
        std::shared_ptr<ui::Label> datetimeTextView;

      private:
        std::optional<TrailingLabelFit> dateFit_;
    };
    // A bar of names with a detail button at the right; `whole` makes a tap anywhere on it count.
    class NamesTabBar : public UIRelativeLayout {
      public:
        NamesTabBar(const std::string& captionKey, double captionWidth, bool whole);
        std::weak_ptr<MessageDetailViewController> parentVC;
        std::shared_ptr<ui::Label> recvTitleTextView;
        std::shared_ptr<ui::Label> receiversTextView;
        std::shared_ptr<ui::Button> detailButton;
        virtual void onDetailClick() = 0;
    };
    class MessageReceiverTabBar : public NamesTabBar {
      public:
        MessageReceiverTabBar() : NamesTabBar("TEXTMESSAGELOGDETAILRECEIVER", 50, true) {}
        void onDetailClick() override;
    };
    class MessageCCReceiverTabBar : public NamesTabBar {
      public:
        MessageCCReceiverTabBar() : NamesTabBar("TEXTMESSAGELOGDETAILCCRECEIVER", 50, true) {}
        void onDetailClick() override;
    };
    class MessageImageTabBar : public NamesTabBar {
      public:
        MessageImageTabBar() : NamesTabBar("TEXTMESSAGELOGDETAILATTACHFILE", 60, false) {}
        std::shared_ptr<ui::Label>& attachTitleTextView = recvTitleTextView;
        std::shared_ptr<ui::Label>& attachsTextView = receiversTextView;
        void onDetailClick() override;
    };

    MessageDetailViewController();

    std::weak_ptr<MessageDetailVCDelegate> delegate;
    std::shared_ptr<RP_GetMessageListItem_R> msgItem;
    std::optional<entity::ModelList<RP_TinyUserInfoItem_R>> userInfoList;
    std::shared_ptr<RP_ReadMessage_R> readMsg;
    std::optional<bool> isReplyAll;
    std::optional<std::string> receiverNames;
    std::optional<std::string> ccNames;
    std::shared_ptr<MessageDetailTitleBar> titleBar;
    std::shared_ptr<MessageSenderTabBar> senderTabBar;
    std::shared_ptr<MessageReceiverTabBar> receiverTabBar;
    std::shared_ptr<MessageCCReceiverTabBar> ccReceiverTabBar;
    std::shared_ptr<MessageImageTabBar> imgBar;
    std::shared_ptr<ui::WebView> messageEditText;

    virtual ui::Color titleTextColor();
    virtual ui::Color titleBarColor();
    virtual void showToReceivers();
    virtual void showCCReceivers();
    virtual void reply();
    virtual void replyToSender();
    virtual void replyAll();
    virtual void replyToAll();
    virtual void openSendMessage(const entity::ModelList<RP_DptUser_R>& members);
    virtual void showAttachedFiles();
    // Forward: the composer with no members.
    virtual void forward();

    // The quote the composer shows under the typing area.
    std::string quoteText() const;
    // A member record from a short one; a user type that is not a decimal number gives 0.
    static std::shared_ptr<RP_DptUser_R> memberOf(const RP_TinyUserInfoItem_R& user);
    // The page of a body: line feeds as <br>, after the viewport element.
    static std::string pageOf(const std::string& body);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didFinishNavigation(ui::WebView& webView, ui::NavigationID navigation) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    // The buddy picker's answer: a message to the chosen members (the groups are not used).
    void onChatBuddySelected(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups,
                             const std::optional<entity::ModelList<RP_DptUser_R>>& users);

  private:
    std::shared_ptr<MessageDetailViewController> self();
    void send(const std::string& key, const std::optional<std::string>& body);
    void recolour();
    void showReadMessage();
    void sendTinyUserInfoList(const std::vector<std::string>& userIds);
    // Stacks the names bars from 81 down, shown where they have names (the attachment bar where the
    // message has files), and the page under the last; lays the screen out again.
    void stackBars();
};
