#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/Fields.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/FileUpLoadManager.h"
#include "notes/NoteSelectTargetViewController.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/WebView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Composer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StackView.h"
#include "platform/uikit/TextView.h"
#include "ui/base/BaseVC.h"

class SendNoteFileItemView;

// The note composer: text, to and cc receivers (and groups from its openers), an urgent mark,
// camera photos and the quoted note of a reply or forward. Sending is "sendMessage" for the note's
// id, one upload per photo under it, then "reSendMessage" with the id.
class SendNoteViewController : public BaseVC,
                               public ui::ImagePickerControllerDelegate,
                               public ui::WebViewNavigationDelegate,
                               public NoteSelectTargetViewControllerDelegate,
                               public ui::Composer {
  public:
    static constexpr const char* messageTVPlaceholder = "쪽지 작성";

    // One new attachment: a camera photo and its resized copy on disk.
    struct File {
        std::string name;
        std::shared_ptr<ui::Image> image;
        std::string type = "camera";
        std::optional<std::string> filePath;
    };

    double vBottom = 0;
    std::shared_ptr<ui::View> topBarV;
    std::shared_ptr<ui::Button> closeBtn;
    std::shared_ptr<ui::Label> titleL;
    std::shared_ptr<ui::Button> sendBtn;
    std::shared_ptr<ui::Label> toTitleL;
    std::shared_ptr<ui::Label> ccTitleL;
    std::shared_ptr<ui::Label> toNamesL;
    std::shared_ptr<ui::Label> ccNamesL;
    std::shared_ptr<ui::Button> addTargetBtn;
    std::shared_ptr<ui::StackView> filesStackV;
    std::shared_ptr<ui::Button> urgentBtn;
    std::shared_ptr<ui::Button> cameraBtn;
    std::shared_ptr<ui::TextView> messageTV;
    std::shared_ptr<ui::WebView> webView;

    std::string content;
    std::vector<File> files;
    entity::ModelList<RP_DptUser_R> toMemberList;
    entity::ModelList<RP_DptGrp_R> toGrpList;
    entity::ModelList<RP_DptUser_R> ccMemberList;
    std::optional<std::int64_t> originMsgID = 0;
    std::optional<entity::ModelList<RP_GetMessageListItem_File_R>> originFiles;
    int uploadedImageCount = 0;
    std::shared_ptr<RP_SendMessage_S> sendTmp;
    std::shared_ptr<RP_SendMessage_R> recvTmp;
    bool isReply = false;
    // A send is under way: a second tap does nothing.
    bool isSending = false;

    ~SendNoteViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    virtual void toAddTarget();
    virtual void sendMessage();
    virtual std::string getToMemberIds();
    virtual std::string getToGroupIds();
    virtual std::string getCcMemberIds();
    virtual void reloadFileViews();
    virtual void addFileView(const std::string& name, bool origin, int tag);
    virtual void saveResizedImage(const std::shared_ptr<ui::Image>& image, std::size_t index);
    virtual std::string getToGroupNames();
    virtual void reSendMessage();
    virtual void updateTargetNames();

    // The ✕: what was typed and the photo copies go with the composer.
    void close() override;
    // Typed text: the body is empty when the composer opens (a quoted note is shown beside it).
    bool holdsTypedText() const override;
    std::vector<ui::KeyCommand> keyCommands() override;
    void setUrgent();
    void toCamera();
    void removeFile(int tag);
    void removeOriginFile(int tag);
    void hideKeyBoard();

    // Answers of this composer's requests; `attempt` names the send they belong to.
    void handleResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                        const std::optional<std::string>& data, const std::string& key, int attempt);

    void didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                       const ui::ImagePickerInfo& info) override;
    void didFinishNavigation(ui::WebView& webView, ui::NavigationID navigation) override;
    void didSelectTargets(const entity::ModelList<RP_DptUser_R>& toList,
                          const entity::ModelList<RP_DptUser_R>& ccList) override;
    void onKeyboardShow(double height, double duration, ui::AnimationOptions options) override;
    void onKeyboardHide(double height, double duration, ui::AnimationOptions options) override;

  private:
    std::shared_ptr<SendNoteViewController> self();
    std::size_t originCount() const { return originFiles ? originFiles->size() : 0; }
    void sendBody(const std::string& key);
    void failed(std::int32_t status);
    void finished();
    void removeCopies();

    std::vector<std::shared_ptr<FileUpLoadManager>> uploads_;
    int attempt_ = 0;
    int photoSerial_ = 0;
    std::string copyPrefix_;
};

// "A", "A외 2명" or "".
std::string getMemberNames(const entity::ModelList<RP_DptUser_R>& list);
