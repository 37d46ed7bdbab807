/*
 * Composes a message: it holds TO and CC receivers as users and groups and shows their names in
 * two bars. It also turns them into comma-separated id lists. Receivers come from buddy pickers or
 * from the receivers list through updateReceivers. Each picture, from the camera or from a photo
 * selection, is written as a large and a thumbnail JPEG copy under this screen's prefix, and its
 * name is shown in the picture bar. A generation counter discards late asset answers after the
 * selection changes. The copies are deleted on reselection, clearing, closing and destruction.
 */
#include "messagebox/SendMessageViewController.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "messagebox/MessageDetailViewController.h"
#include "messagebox/compose/SendMessageBars.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "ui/layout/LayoutParams.h"
#include "ui/popup/CommonDialog.h"

namespace {

// Returns nullopt for absent or empty groups; otherwise ids are joined by commas, e.g. groups 3
// and 7 give "3,7". The non-empty check makes pop_back always remove a trailing comma.
std::optional<std::string> groupIds(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups) {
    if (!groups || groups->empty())
        return std::nullopt;
    std::string out;
    for (const auto& group : *groups)
        out += std::to_string(group->gID()) + ",";
    out.pop_back();
    return out;
}

}  // namespace

// Users come first as "name position", then groups, all separated by ", ", and the last separator
// is cut. For example, user "A" with position "Lead" and group "G" give "A Lead, G". The result is
// "" when there are neither.
std::string SendMessageViewController::namesOf(const std::optional<entity::ModelList<RP_DptUser_R>>& users,
                                               const std::optional<entity::ModelList<RP_DptGrp_R>>& groups) {
    std::string out;
    if (users)
        for (const auto& user : *users) {
            out += user->uNM().value_or("");
            if (user->poz())
                out += " " + *user->poz();
            out += ", ";
        }
    if (groups)
        for (const auto& group : *groups)
            out += group->gNM().value_or("") + ", ";
    if (!out.empty())
        out.resize(out.size() - 2);
    return out;
}

// Each TO entry is "id|type", e.g. id "u1" of type 2 gives "u1|2", and entries are joined by
// commas.
std::string SendMessageViewController::toIdsOf(const std::optional<entity::ModelList<RP_DptUser_R>>& users) {
    std::string out;
    if (users)
        for (const auto& user : *users)
            out += user->getUserId().value_or("") + "|" + std::to_string(user->uTY()) + ",";
    if (!out.empty())
        out.pop_back();
    return out;
}

// CC entries carry the id alone, with no type.
std::string SendMessageViewController::ccIdsOf(const std::optional<entity::ModelList<RP_DptUser_R>>& users) {
    std::string out;
    if (users)
        for (const auto& user : *users)
            out += user->getUserId().value_or("") + ",";
    if (!out.empty())
        out.pop_back();
    return out;
}

void SendMessageViewController::registerFactory() {
    // Installs this screen as the creator behind the factory's olderSendMessage slot.
    ScreenFactory::shared().olderSendMessage = [] { return std::make_shared<SendMessageViewController>(); };
}

SendMessageViewController::SendMessageViewController()
    : imageManager(std::make_shared<ui::CachingImageManager>()), copyPrefix_(AppFunc::uniqueFileName()) {
    screenLayout->setBackgroundColor(ui::Color::fromRGB255(250, 250, 250));
    titleBar = std::make_shared<SendMessageTitleBar>();
    tabBar = std::make_shared<SendMessageTabBar>();
    ccTabBar = std::make_shared<SendMessageCCTabBar>();
    imgBar = std::make_shared<SendImageTabBar>();
    messageEditText = std::make_shared<ui::TextView>();
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    // The three 30-point bars stack under the 50-point title bar with one-point gaps: 50, then 81
    // (50+30+1), then 112.
    const std::pair<std::shared_ptr<ui::View>, double> bars[] = {{tabBar, 50}, {ccTabBar, 81}, {imgBar, 112}};
    for (const auto& [bar, top] : bars) {
        auto params = screenLayout->addParamsWithHeight(30);
        params->baseView = bar;
        params->topMargin = top;
    }
    // The picture bar stays hidden until pictures exist; showPictureBar also moves the text view.
    imgBar->setHidden(true);
    auto textParams = screenLayout->addMatchParentParams();
    textParams->baseView = messageEditText;
    textParams->topMargin = textTop;
    messageEditText->setFont(ui::Font::named("Helvetica", 12));
    messageEditText->setTextColor(ui::Color::blackColor());
    messageEditText->setBackgroundColor(ui::Color::fromRGB255(190, 209, 221));
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             titleBar, tabBar, ccTabBar, imgBar, messageEditText})
        screenLayout->addSubview(view);
}

SendMessageViewController::~SendMessageViewController() {
    removeCopies();
}

std::shared_ptr<SendMessageViewController> SendMessageViewController::self() {
    return std::static_pointer_cast<SendMessageViewController>(sharedController());
}

void SendMessageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto me = self();
    // The bars reach the controller only through these weak links, which exist from here on.
    titleBar->parentVC = me;
    tabBar->parentVC = me;
    ccTabBar->parentVC = me;
    imgBar->parentVC = me;
}

void SendMessageViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Names are refreshed on every appearance, so picks made in a presented picker show on return.
    updateNames();
    // The quote fills the text once: coming back from the camera or a picker keeps what was typed.
    if (originMsg && !quoted_) {
        quoted_ = true;
        // Kept so holdsTypedText can tell an untouched quote from real typing.
        openingText_ = "\n\n" + localizedMessage("TEXTREFMESSAGESIGNSTART") + "\n" + *originMsg;
        messageEditText->setText(openingText_);
        messageEditText->becomeFirstResponder();
        std::weak_ptr<ui::TextView> text = messageEditText;
        // The caret is moved to the start on a later turn of the main loop, after the text view
        // has taken focus, so typing goes above the quote.
        ui::RunLoop::main().async([text] {
            if (auto t = text.lock())
                t->setSelectedRange({0, 0});
        });
    } else {
        messageEditText->becomeFirstResponder();
    }
}

void SendMessageViewController::updateNames() {
    tabBar->receiversTextView->setText(getToReceiverNames());
    ccTabBar->receiversTextView->setText(getCcReceiverNames());
}

std::string SendMessageViewController::getToReceiverNames() {
    return namesOf(__users, __groups);
}

std::string SendMessageViewController::getCcReceiverNames() {
    return namesOf(__ccUsers, __ccGroups);
}

std::string SendMessageViewController::getToUserIdList() {
    return toIdsOf(__users);
}

std::string SendMessageViewController::getCcUserIdList() {
    return ccIdsOf(__ccUsers);
}

std::optional<std::string> SendMessageViewController::getToGroupIdList() {
    return groupIds(__groups);
}

std::optional<std::string> SendMessageViewController::getCcGroupIdList() {
    return groupIds(__ccGroups);
}

// --- receivers

void SendMessageViewController::openToReceiverPicker() {
    // The picker starts with the current TO users and groups checked and allows choosing groups.
    auto picker = std::make_shared<ChatBuddyPopupViewController>();
    picker->TODelegate = std::static_pointer_cast<ChatBuddyTODelegate>(self());
    picker->canGroupSelect = true;
    picker->prevSelectedUsers = __users.value_or(entity::ModelList<RP_DptUser_R>{});
    picker->prevSelectedGroups = __groups.value_or(entity::ModelList<RP_DptGrp_R>{});
    picker->titleBase = localizedMessage("TITLETEXTSENDMESSAGETO");
    present(picker, true);
}

void SendMessageViewController::openCcReceiverPicker() {
    auto picker = std::make_shared<ChatBuddyPopupViewController>();
    picker->CCDelegate = std::static_pointer_cast<ChatBuddyCCDelegate>(self());
    picker->canGroupSelect = true;
    picker->prevSelectedUsers = __ccUsers.value_or(entity::ModelList<RP_DptUser_R>{});
    picker->prevSelectedGroups = __ccGroups.value_or(entity::ModelList<RP_DptGrp_R>{});
    picker->titleBase = localizedMessage("TITLETEXTSENDMESSAGECC");
    // Unlike the TO picker, this one lets the user confirm with nothing chosen, which clears CC.
    picker->canEmptyConfirm = true;
    present(picker, true);
}

void SendMessageViewController::setToReceivers(const ChosenGroups& groups, const ChosenUsers& users) {
    // An empty TO choice is ignored and the old receivers stay, whereas setCcReceivers accepts
    // empty.
    if ((!groups || groups->empty()) && (!users || users->empty()))
        return;
    __users = users;
    __groups = groups;
    updateNames();
}

void SendMessageViewController::setCcReceivers(const ChosenGroups& groups, const ChosenUsers& users) {
    __ccUsers = users;
    __ccGroups = groups;
    updateNames();
}

void SendMessageViewController::onToBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) {
    setToReceivers(groups, users);
}

void SendMessageViewController::onCcBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) {
    setCcReceivers(groups, users);
}

// Entries are matched by comparing the list's userId with this screen's uID. Deleted users are
// removed first, then kept users not already present are appended. Groups are untouched, the TO/CC
// map is ignored, and an absent list changes nothing.
void SendMessageViewController::updateReceivers(const std::optional<ReceiverList>& users,
                                                const std::optional<ReceiverList>& delUsers,
                                                const std::optional<TOorCCMap>&) {
    if (!users)
        return;
    if (!__users)
        __users.emplace();
    if (delUsers)
        for (const auto& gone : *delUsers) {
            const auto id = gone->userId();
            auto at = std::find_if(__users->begin(), __users->end(),
                                   [&](const auto& user) { return user->uID() == id; });
            if (at != __users->end())
                __users->erase(at);
        }
    for (const auto& kept : *users) {
        const auto id = kept->userId();
        if (std::any_of(__users->begin(), __users->end(),
                        [&](const auto& user) { return user->uID() == id; }))
            continue;
        auto member = MessageDetailViewController::memberOf(*kept);
        member->setPic(kept->picture());
        __users->push_back(member);
    }
    updateNames();
}

// --- pictures

void SendMessageViewController::showPictureBar(bool shown) {
    // The text view is moved down before the bar is shown, so the bar does not cover it.
    if (auto params = findLayoutParams(screenLayout.get(), messageEditText.get()))
        params->topMargin = shown ? textTopWithPictures : textTop;
    screenLayout->layoutRelativeChildren();
    imgBar->setHidden(!shown);
}

void SendMessageViewController::openCamera() {
    // Without a camera, only a dialog appears and no picker opens.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::camera)) {
        CommonDialog::showDialog(self(), nullptr, std::nullopt, noCameraMessage,
                                 localizedMessage("COMMON_OK"), std::nullopt, 0);
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(ui::ImagePickerSourceType::camera);
    picker->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(self()));
    present(picker, true);
}

void SendMessageViewController::didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                              const ui::ImagePickerInfo& info) {
    // Only camera results are used; any other picker is just closed.
    if (picker.sourceType() != ui::ImagePickerSourceType::camera) {
        picker.dismiss(true);
        return;
    }
    // With no image the method returns before dismissing, so the picker stays open.
    if (!info.originalImage)
        return;
    selectedImageCount = selectedImageCount.value_or(0) + 1;
    if (!resizedImageCount)
        resizedImageCount = 0;
    if (!resizedImagePathes)
        resizedImagePathes.emplace();
    if (!thumbnailPathes)
        thumbnailPathes.emplace();
    if (!localFileNames)
        localFileNames.emplace();
    // Shots are added after the pictures already counted; e.g. with two photos chosen, the first
    // shot gets index 2.
    const int index = *selectedImageCount - 1;
    // Two shots in one second would share a name on the server: the second gets an index.
    const auto stamp = AppFunc::nowTimestamp();
    shotsThisSecond_ = stamp == lastShotStamp_ ? shotsThisSecond_ + 1 : 0;
    lastShotStamp_ = stamp;
    // Three shots in the same second get "", "_1" and "_2".
    const auto suffix = shotsThisSecond_ == 0 ? std::string() : "_" + std::to_string(shotsThisSecond_);
    setLocalFileName("Camera_" + stamp + suffix + ".jpg", index);
    // Kind 0 is the large copy and kind 1 the thumbnail; both are written before the picture
    // counts as resized.
    saveResizedImage(info.originalImage, index, 0);
    saveResizedImage(info.originalImage, index, 1);
    resizedImageCount = *resizedImageCount + 1;
    showPictureBar(true);
    picker.dismiss(true);
}

void SendMessageViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismiss(true);
}

void SendMessageViewController::setSelectedPhotos(const std::vector<PickedPhoto>& photos) {
    // A new selection replaces the old one entirely; raising the generation makes pending asset
    // answers of the old selection return early.
    removeCopies();
    ++pictureGeneration_;
    selectedImageCount = static_cast<int>(photos.size());
    resizedImageCount = 0;
    resizedImagePathes.emplace();
    thumbnailPathes.emplace();
    localFileNames.emplace();
    // The index advances only for kept photos, so names and paths stay in consecutive slots.
    int index = 0;
    for (const auto& photo : photos) {
        // Asset photos count as resized only when their answer arrives; full images count at once.
        if (photo.phAsset) {
            requestAssetImage(*photo.phAsset, index);
        } else if (photo.fullImage) {
            setLocalFileName("tempImage_" + AppFunc::nowTimestamp() + "_" + std::to_string(index) + ".jpg",
                             index);
            saveResizedImage(photo.fullImage, index, 0);
            saveResizedImage(photo.fullImage, index, 1);
            resizedImageCount = *resizedImageCount + 1;
        } else {
            // Nothing to send for this one: it does not count, so sending never waits for it.
            selectedImageCount = *selectedImageCount - 1;
            continue;
        }
        ++index;
    }
    // The bar shows only if at least one photo still counts.
    showPictureBar(*selectedImageCount > 0);
}

void SendMessageViewController::requestAssetImage(const ui::Asset& asset, int index) {
    // Named first: an answer without a picture takes the name off again.
    const auto resources = ui::AssetResource::assetResources(asset);
    setLocalFileName(
        resources.empty() ? "image_" + std::to_string(index) + ".jpg" : resources.front().originalFilename,
        index);
    ui::ImageRequestOptions options;
    // The image may be fetched over the network at high quality, at the asset's full pixel size.
    options.networkAccessAllowed = true;
    options.deliveryMode = ui::ImageRequestDeliveryMode::highQualityFormat;
    std::weak_ptr<SendMessageViewController> weak = self();
    // Captured so the answer can be matched against the selection it belongs to.
    const int generation = pictureGeneration_;
    imageManager->requestImage(
        asset, {static_cast<double>(asset.pixelWidth), static_cast<double>(asset.pixelHeight)},
        ui::ImageContentMode::aspectFill, options,
        [weak, index, generation](std::shared_ptr<ui::Image> image, const ui::ImageResultInfo&) {
            auto s = weak.lock();
            if (!s || generation != s->pictureGeneration_)
                return;
            if (!image) {
                // No picture for this asset: it is taken off the count so sending does not wait.
                s->selectedImageCount = std::max(0, s->selectedImageCount.value_or(1) - 1);
                s->setLocalFileName("", index);
                return;
            }
            s->saveResizedImage(image, index, 0);
            s->saveResizedImage(image, index, 1);
            s->resizedImageCount = s->resizedImageCount.value_or(0) + 1;
        });
}

void SendMessageViewController::setLocalFileName(const std::string& name, int index) {
    if (!localFileNames)
        localFileNames.emplace();
    // The list grows to reach the index; the new slots are empty names.
    if (localFileNames->size() <= static_cast<std::size_t>(index))
        localFileNames->resize(static_cast<std::size_t>(index) + 1);
    (*localFileNames)[static_cast<std::size_t>(index)] = name;
    // A picture that gave none has no name here and is not listed.
    std::string joined;
    // For example, names "a", "" and "c" show as "a,c".
    for (const auto& shown : *localFileNames)
        if (!shown.empty())
            joined += (joined.empty() ? "" : ",") + shown;
    imgBar->attachsTextView->setText(joined);
}

void SendMessageViewController::saveResizedImage(const std::shared_ptr<ui::Image>& image, int index,
                                                 int kind) {
    // The large copy is resized with 1024 and the thumbnail with 120. Index 0 of kind 1 goes to
    // "<documents>/tempresized_<prefix>_0_t.jpg".
    auto resized = AppFunc::resizeImage(image, kind == 0 ? 1024 : 120);
    const auto path = CommonFunc::getDocumentDir() + "/tempresized_" + copyPrefix_ + "_" +
                      std::to_string(index) + "_" + (kind == 0 ? "r" : "t") + ".jpg";
    const auto jpeg = resized ? resized->jpegData(1.0) : std::nullopt;
    // With no JPEG data nothing is written and no path is recorded.
    if (!jpeg)
        return;
    if (!ui::FileManager::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size())))
        ui::log("a picture copy could not be written");
    auto& paths = kind == 0 ? resizedImagePathes : thumbnailPathes;
    if (!paths)
        paths.emplace();
    if (paths->size() <= static_cast<std::size_t>(index))
        paths->resize(static_cast<std::size_t>(index) + 1);
    (*paths)[static_cast<std::size_t>(index)] = path;
}

void SendMessageViewController::removeCopies() {
    // Files are deleted but the path lists are kept; callers that start over replace them
    // afterwards.
    for (const auto* paths : {&resizedImagePathes, &thumbnailPathes})
        if (*paths)
            for (const auto& path : **paths)
                if (!path.empty())
                    ui::FileManager::removeItem(path);
}

// Only large copies are returned, in slot order; empty slots are skipped and a copy with no name
// slot gets "".
std::vector<SendMessageViewController::PreparedPicture> SendMessageViewController::preparedPictures() const {
    std::vector<PreparedPicture> pictures;
    if (!resizedImagePathes)
        return pictures;
    for (std::size_t i = 0; i < resizedImagePathes->size(); ++i) {
        const auto& path = (*resizedImagePathes)[i];
        if (path.empty())
            continue;
        const bool named = localFileNames && i < localFileNames->size();
        pictures.push_back({path, named ? (*localFileNames)[i] : std::string()});
    }
    return pictures;
}

void SendMessageViewController::clearImages() {
    removeCopies();
    // Raising the generation drops any asset answers still pending.
    ++pictureGeneration_;
    selectedImageCount = 0;
    resizedImageCount = 0;
    resizedImagePathes.emplace();
    thumbnailPathes.emplace();
    localFileNames.emplace();
    showPictureBar(false);
}

void SendMessageViewController::toggleEmergency() {
    titleBar->toggleEmergency();
}

bool SendMessageViewController::isEmergency() const {
    // The emergency state lives only in the title bar button's selected state.
    return titleBar->emergencyButton->isSelected();
}

void SendMessageViewController::close() {
    removeCopies();
    dismiss(true);
}

bool SendMessageViewController::holdsTypedText() const {
    // This is false for an empty text before any quote and false for an untouched quote; any edit
    // makes it true.
    return messageEditText->text() != openingText_;
}

std::vector<ui::KeyCommand> SendMessageViewController::keyCommands() {
    return {escapeCommand()};
}
