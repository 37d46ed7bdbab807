#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chatlist/buddy/ChatBuddyPopupVCDelegate.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "messagebox/ReceiversViewController.h"
#include "messagebox/compose/PickedPhoto.h"
#include "platform/services/CachingImageManager.h"
#include "platform/services/ImagePickerController.h"
#include "platform/uikit/Composer.h"
#include "platform/uikit/TextView.h"
#include "ui/base/BaseViewController.h"

class FileUpLoadManager;

// The older generation's message composer: TO and CC members and groups from the buddy picker, an
// emergency mark, camera pictures and, for a reply or a forward, the quote and files of the message
// answered. Its openers set the receivers and the message answered before presenting it.
class SendMessageViewController : public BaseViewController,
                                  public TOorCCDelegate,
                                  public ChatBuddyTODelegate,
                                  public ChatBuddyCCDelegate,
                                  public ui::ImagePickerControllerDelegate,
                                  public TcpReceiverDelegate,
                                  public ui::Composer {
  public:
    class SendMessageTitleBar;
    class SendMessageTabBar;
    class SendMessageCCTabBar;
    class SendImageTabBar;

    static constexpr double textTop = 111;
    static constexpr double textTopWithPictures = 142;
    static constexpr const char* noCameraMessage = "카메라를 지원하지 않는 기기입니다.";

    // Makes core's slide-out menu open this screen.
    static void registerFactory();

    SendMessageViewController();
    ~SendMessageViewController() override;

    // TO and CC members and groups; none until chosen.
    std::optional<entity::ModelList<RP_DptUser_R>> __users;
    std::optional<entity::ModelList<RP_DptUser_R>> __ccUsers;
    std::optional<entity::ModelList<RP_DptGrp_R>> __groups;
    std::optional<entity::ModelList<RP_DptGrp_R>> __ccGroups;
    // The message replied to or forwarded: its id (0 for a new message), its quote and its files.
    std::int64_t originMsgID = 0;
    std::optional<std::string> originMsg;
    std::optional<entity::ModelList<RP_GetMessageListItem_File_R>> originFiles;
    std::shared_ptr<SendMessageTitleBar> titleBar;
    std::shared_ptr<SendMessageTabBar> tabBar;
    std::shared_ptr<SendMessageCCTabBar> ccTabBar;
    std::shared_ptr<SendImageTabBar> imgBar;
    std::shared_ptr<ui::TextView> messageEditText;
    std::shared_ptr<ui::CachingImageManager> imageManager;
    // Per attached picture, by index: the 1024-pixel copy, the 120-pixel copy, the name sent.
    std::optional<std::vector<std::string>> resizedImagePathes;
    std::optional<std::vector<std::string>> thumbnailPathes;
    std::optional<std::vector<std::string>> localFileNames;
    std::optional<int> selectedImageCount;
    std::optional<int> resizedImageCount;
    // The sending under way.
    std::optional<int> uploadedImageCount;
    std::shared_ptr<RP_SendMessage_S> sendTmp;
    std::shared_ptr<RP_SendMessage_R> recvTmp;

    virtual std::string getToReceiverNames();
    virtual std::string getCcReceiverNames();
    virtual std::string getToUserIdList();
    virtual std::string getCcUserIdList();
    virtual std::optional<std::string> getToGroupIdList();
    virtual std::optional<std::string> getCcGroupIdList();
    virtual void openCamera();
    virtual void clearImages();
    virtual void setSelectedPhotos(const std::vector<PickedPhoto>& photos);
    virtual void requestAssetImage(const ui::Asset& asset, int index);
    virtual void setLocalFileName(const std::string& name, int index);
    virtual void saveResizedImage(const std::shared_ptr<ui::Image>& image, int index, int kind);
    virtual void sendMessage();
    virtual void reSendMessage();
    virtual void openToReceiverPicker();
    virtual void openCcReceiverPicker();
    virtual void setToReceivers(const ChosenGroups& groups, const ChosenUsers& users);
    virtual void setCcReceivers(const ChosenGroups& groups, const ChosenUsers& users);
    // One picture's upload under the new message's id; answers arrive under "uploadImage".
    virtual void startUpload(const std::optional<std::string>& bytes, const std::string& fileName,
                             std::int64_t msgId);

    // The message body: one styled line per line of text (escaped), "<br>" for an empty one.
    static std::string makeMessageHtml(const std::string& text);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void onToBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) override;
    void onCcBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) override;
    void updateReceivers(const std::optional<ReceiverList>& users,
                         const std::optional<ReceiverList>& delUsers,
                         const std::optional<TOorCCMap>& dicTOorCC) override;
    void didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                       const ui::ImagePickerInfo& info) override;
    // Only closes the camera: what was typed and attached stays.
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // Back: the picture copies go with the screen.
    void close() override;
    // Typed text: the body differs from what it opened with (empty, or a reply's or forward's quote).
    bool holdsTypedText() const override;
    std::vector<ui::KeyCommand> keyCommands() override;
    void toggleEmergency();
    bool isEmergency() const;
    bool isSending() const { return sending_; }

  protected:
    // The rules of the receiver texts: names with positions, then groups; TO ids with their type;
    // CC ids bare.
    static std::string namesOf(const std::optional<entity::ModelList<RP_DptUser_R>>& users,
                               const std::optional<entity::ModelList<RP_DptGrp_R>>& groups);
    static std::string toIdsOf(const std::optional<entity::ModelList<RP_DptUser_R>>& users);
    static std::string ccIdsOf(const std::optional<entity::ModelList<RP_DptUser_R>>& users);
    // The part of the request that differs between the composers: groups and the body's form.
    virtual void fillBody(RP_SendMessage_S& request, const std::string& text);
    std::shared_ptr<SendMessageViewController> self();
    void updateNames();
    void showPictureBar(bool shown);
    // Removes this composer's picture copies; no other composer's.
    void removeCopies();
    // A picture ready to go: its 1024-pixel copy and the name it is sent under.
    struct PreparedPicture {
        std::string path;
        std::string name;
    };
    // The attached pictures whose copy was written, in the order attached: one that gave no picture
    // leaves no gap.
    std::vector<PreparedPicture> preparedPictures() const;
    // Bumped by every change of the picture list: late pictures of an older list are dropped.
    int pictureGeneration_ = 0;

  private:
    void sendBody(const std::string& key);
    void failed(std::int32_t status);
    void finished();

    bool sending_ = false;
    bool quoted_ = false;
    // The body as the composer filled it, before anything was typed.
    std::string openingText_;
    // Part of this composer's copy names, so two composers never share a file.
    const std::string copyPrefix_;
    // The pictures of the send under way, uploaded once the message exists.
    std::vector<PreparedPicture> sendingPictures_;
    int shotsThisSecond_ = 0;
    std::string lastShotStamp_;
    std::vector<std::shared_ptr<FileUpLoadManager>> uploads_;
};
