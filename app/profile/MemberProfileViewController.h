#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/uikit/Button.h"
#include "profile/CommunicationVCDelegate.h"
#include "profile/MemberProfileEditCellVCDelegate.h"
#include "profile/PrivateAddrUserEditVCDelegate.h"
#include "profile/ProfileTopBaseLayout.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/popup/CommonDialog.h"

class RP_DptUser_R;
class RP_UserDetail_R;

// Another person's profile in the older screens: a member of the organisation (kind 1) or an entry
// of the user's private address book (kind 2). Read from the server on every appearance; row
// buttons call, text, mail and edit the memo; the head copies the person into the device contacts,
// edits a private entry, and starts a chat or a message through the hub that opened it.
class MemberProfileViewController : public TableBaseViewController,
                                    public TcpReceiverDelegate,
                                    public ui::MessageComposeViewControllerDelegate,
                                    public ui::MailComposeViewControllerDelegate,
                                    public CommonDialogDelegate,
                                    public MemberProfileEditCellVCDelegate,
                                    public PrivateAddrUserEditVCDelegate {
  public:
    static constexpr const char* DEF_PROFILEBASEVIEW_NAME = "profileBaseCellView";
    // The memo editor's row index.
    static constexpr int memoIndex = 6;
    enum DialogTag { tagCallMobile = 1, tagCallTel2 = 2, tagSameName = 4 };

    class MemberProfileTopLayout : public ProfileTopBaseLayout {
      public:
        MemberProfileTopLayout();
        std::shared_ptr<ui::Button> editButton;
        std::shared_ptr<ui::Button> copyButton;
        std::shared_ptr<UILinearLayout> buttonsLayout;
        std::shared_ptr<ui::Button> chatButton;
        std::shared_ptr<ui::Button> msgButton;

        virtual void newChatClick();
        virtual void newMsgClick();
        void onEditClick();
        void onCopyClick();

      private:
        std::shared_ptr<MemberProfileViewController> owner() const;
    };

    // What the private address book's entry editor is opened with.
    struct PrivateAddrEdit {
        std::optional<std::int32_t> gID;
        std::optional<std::string> gNM;
        std::optional<std::int32_t> gTY;
        std::shared_ptr<RP_DptUser_R> user;
        std::weak_ptr<PrivateAddrUserEditVCDelegate> delegate;
    };
    // The organisation's entry editor registers its maker here; without one the edit button opens
    // nothing.
    using PrivateAddrEditorMaker = std::function<std::shared_ptr<ui::ViewController>(const PrivateAddrEdit&)>;
    static PrivateAddrEditorMaker& privateAddrEditorMaker();
    // Makes the member search open this screen.
    static void registerFactory();

    MemberProfileViewController();
    ~MemberProfileViewController() override;

    // The hub that starts a chat or a message for the person; none hides both buttons.
    std::weak_ptr<CommunicationVCDelegate> communicationVCDelegate;
    std::shared_ptr<MemberProfileTopLayout> profileLayout;
    std::shared_ptr<RP_UserDetail_R> userDetail;
    std::optional<std::int32_t> gID;
    std::optional<std::string> gNM;
    std::optional<std::int32_t> gTY;
    std::optional<std::string> uID;
    std::optional<std::int32_t> uTY;

    // Escape goes back, as the back button does.
    std::vector<ui::KeyCommand> keyCommands() override;
    virtual void openPrivateAddrEdit();
    virtual void onUserModified(const std::shared_ptr<RP_UserAddModify_S>& change);
    virtual void callTel2();
    virtual void dialTel2();
    virtual void sendSMS();
    virtual void callMobile();
    virtual void dialMobile();
    virtual void sendEMail();
    virtual void modifyMemo();
    void onProfileEdited(int index, const std::string& text) override;
    virtual void copyToContacts();
    virtual void checkSameNameContact();
    virtual void saveToDeviceContacts();

    void confirmCall(const std::optional<std::string>& number, int tag);
    void openTelURL(const std::optional<std::string>& number);
    void startChat();
    void sendMessage();
    void showProfile();
    // The person as the private-entry editor and the hub take them.
    std::shared_ptr<RP_DptUser_R> dptUserFromDetail() const;

    void onDialogResult(int buttonIndex, int tag) override;
    void onContactAdded(const std::shared_ptr<RP_UserAddModify_S>&) override {}
    void onContactModified(const std::shared_ptr<RP_UserAddModify_S>& change) override {
        onUserModified(change);
    }
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    void didFinishWithResult(ui::MessageComposeViewController& controller,
                             ui::MessageComposeResult result) override;
    void didFinishWithResult(ui::MailComposeViewController& controller, ui::MailComposeResult result,
                             const std::optional<std::string>& error) override;

    double rowHeight(ui::TableView&, const ui::IndexPath&) override { return 60; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    std::shared_ptr<MemberProfileViewController> self();
    void send(std::string_view key, const std::optional<std::string>& body);
    // Whether the photo view shows a photo that came from the server (not a placeholder).
    bool showsLoadedPhoto() const;
};
