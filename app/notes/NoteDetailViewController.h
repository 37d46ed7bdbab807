#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/Fields.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/Value.h"
#include "platform/services/WebView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/CommonDialog.h"

// Note bodies and typed text as the HTML lines of a note: each line a div of the note's font, an
// empty line a "<br>". Typed text is escaped; a body that is HTML already is kept as it is.
std::string htmlLines(const std::string& text, bool escape = true);

// One note: who sent it to whom, its files and its body in a web view; marks it read, fetches its
// receivers as member records for the side menu and the replies, and captures it to the album.
class NoteDetailViewController : public BaseVC,
                                 public ui::WebViewNavigationDelegate,
                                 public ui::WebViewUIDelegate,
                                 public CommonDialogDelegate {
  public:
    static constexpr double menuWidth = 41.67;

    // The list row's values: "messageId", "recvType", "receiverNames", "messageClass".
    ui::Dictionary messageItem;
    std::int64_t messageId = 0;
    std::int32_t msgType = 0;
    std::int32_t messageClass = 0;
    std::string sndId;
    std::shared_ptr<RP_ReadMessage_R> readMsg;
    std::vector<std::string> receiveTOUserIds;
    std::vector<std::string> receiveCCUserIds;
    entity::ModelList<RP_TinyUserInfoItem_R> receiveMemberInfoList;
    entity::ModelList<RP_DptUser_R> receiveMembersInfo;
    std::shared_ptr<RP_DptUser_R> sendMemberInfo;
    entity::ModelList<RP_DptUser_R> toMemberList;
    entity::ModelList<RP_DptUser_R> ccMemberList;

    // Views (the interface file's outlets).
    std::shared_ptr<ui::View> topBarV;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::View> captureV;
    std::shared_ptr<ui::View> captureButtonV;
    std::shared_ptr<ui::View> captureTopV;
    std::shared_ptr<ui::Button> captureOkBtn;
    std::shared_ptr<ui::Button> captureCancelBtn;
    std::shared_ptr<ui::View> padDefaultV;
    std::shared_ptr<ui::View> ccMemberV;
    std::shared_ptr<ui::View> fileV;
    std::shared_ptr<ui::View> receiveView;
    std::shared_ptr<ui::View> receiveMembersV;
    std::shared_ptr<ui::View> resendBtnView;
    std::shared_ptr<ui::View> bottomV;
    std::shared_ptr<ui::Button> menuBtn;
    std::shared_ptr<ui::Button> relayBtn;
    std::shared_ptr<ui::Button> resendBtn;
    std::shared_ptr<ui::Button> replyBtn;
    std::shared_ptr<ui::Button> replyAllBtn;
    std::shared_ptr<ui::Button> toMemberBtn;
    std::shared_ptr<ui::Button> ccMemberBtn;
    double menuBtnWidth = menuWidth;
    std::shared_ptr<ui::Label> noteTitle;
    std::shared_ptr<ui::Label> sendMember;
    std::shared_ptr<ui::Label> sendNoteDate;
    std::shared_ptr<ui::Label> receiveMembers;
    std::shared_ptr<ui::Label> ccMemebers;
    std::shared_ptr<ui::Label> fileNames;
    std::shared_ptr<ui::WebView> webView;

    ~NoteDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    virtual void parseMessageItem();
    // type 1 the to members, 2 the cc members, 3 the menu button.
    virtual void openDetailMenu(int type);
    virtual void captureNote();
    virtual void requestReadMessage();
    virtual void forwardNote();
    // tag 0 the sender, any other tag everyone.
    virtual void replyNote(int tag);
    virtual std::string quotedNoteContent();

    void close();
    // Escape ends the capture as its 취소 does, else goes back as "<" does.
    std::vector<ui::KeyCommand> keyCommands() override;
    void handleSwipe();
    void onClickMenu() { openDetailMenu(3); }
    void onClickToMember();
    void onClickCcMember();
    void cancelCapture();

    // One answer for the note with the id it was asked for.
    void handleResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                        const std::optional<std::string>& data, const std::string& key,
                        std::int64_t askedFor);

    void didCommitNavigation(ui::WebView& webView, ui::NavigationID navigation) override;
    std::shared_ptr<ui::WebView> createWebViewWithConfiguration(ui::WebView& webView,
                                                                const ui::WebViewConfiguration& configuration,
                                                                const ui::NavigationAction& action,
                                                                const ui::WindowFeatures& features) override;
    void onDialogResult(int buttonIndex, int tag) override {}

  private:
    std::shared_ptr<NoteDetailViewController> self();
    void send(const std::string& key, const std::string& body);
    void readAnswer(const std::string& data);
    void receiversAnswer(const std::string& data);
    void usersAnswer(const std::string& data);
};
