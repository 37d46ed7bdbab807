// The older room's pictures and files: camera pictures and chosen photos stored as two JPEG copies,
// listed at once as pending picture messages and uploaded one by one; the album and the file viewers.

#include <algorithm>

#include "chatroom/AlbumViewController.h"
#include "chatroom/ChatMessageRules.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "chatroom/photo/PhotoBucketViewController.h"
#include "chatroom/photo/PhotoData.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileUpLoadManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/CachingImageManager.h"
#include "platform/services/DocumentInteractionController.h"
#include "ui/popup/CommonDialog.h"
#include "ui/views/NewWebViewViewController.h"

// One send of pictures: what each picture stored, by its index. A send has its own batch, so a later
// send never resets or mixes an earlier one that is still storing.
struct ChatRoomViewController::PictureBatch {
    // Records what one picture left behind. large and small hold the JPEG bytes read back from
    // disk, or nothing if resizing, encoding or writing failed. done guards against a second
    // delivery for the same index.
    struct Picture {
        bool done = false;
        std::optional<std::string> large;
        std::optional<std::string> small;
    };
    std::vector<Picture> pictures;
    // done counts the pictures marked done, and uploaded makes sure the batch is sent only once.
    std::size_t done = 0;
    bool uploaded = false;
};

namespace {

// Wraps the raw bytes of a stored JPEG as an image, used as the thumbnail shown in the pending
// message.
std::shared_ptr<ui::Image> imageOf(const std::string& bytes) {
    return ui::Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

void ChatRoomViewController::openCamera() {
    // A device without a camera gets a dialog and no picker.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::camera)) {
        CommonDialog::showDialog(self(), nullptr, std::nullopt, "카메라를 지원하지 않는 기기입니다.",
                                 localizedMessage("COMMON_OK"), std::nullopt, 0);
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(ui::ImagePickerSourceType::camera);
    picker->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(self()));
    present(picker, true);
}

void ChatRoomViewController::openPhotoPicker() {
    auto picker = std::make_shared<PhotoBucketViewController>();
    picker->delegate = std::static_pointer_cast<PhotoBucketVCDelegate>(self());
    present(picker, true);
}

void ChatRoomViewController::didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                           const ui::ImagePickerInfo& info) {
    // Without a picture the picker is closed as well.
    if (picker.sourceType() == ui::ImagePickerSourceType::camera && info.originalImage) {
        auto batch = std::make_shared<PictureBatch>();
        batch->pictures.resize(1);
        // A camera shot is a batch of one at index 0. The counters restart, and earlier copies on
        // disk are deleted before storing.
        selectedImageCount = 1;
        resizedImageCount = 0;
        removePictureCopies();
        storePicture(batch, info.originalImage, 0);
    }
    picker.dismiss(true);
}

void ChatRoomViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismiss(true);
}

void ChatRoomViewController::onSelectedPhotos(const std::vector<std::shared_ptr<PhotoData>>& photos) {
    // An empty choice changes nothing, including the counters and the stored copies.
    if (photos.empty())
        return;
    auto batch = std::make_shared<PictureBatch>();
    batch->pictures.resize(photos.size());
    selectedImageCount = static_cast<std::int32_t>(photos.size());
    resizedImageCount = 0;
    removePictureCopies();
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const auto& photo = photos[i];
        const auto index = static_cast<std::int32_t>(i);
        // Library assets are requested at full pixel size with network access allowed, and they
        // answer later through the weak handler. A photo with no asset stores its fullImage at
        // once, and a null photo counts as a failed picture.
        if (photo && photo->phAsset) {
            if (!imageManager)
                imageManager = std::make_shared<ui::CachingImageManager>();
            ui::ImageRequestOptions options;
            options.networkAccessAllowed = true;
            options.deliveryMode = ui::ImageRequestDeliveryMode::highQualityFormat;
            std::weak_ptr<ChatRoomViewController> weak = self();
            imageManager->requestImage(
                *photo->phAsset,
                {static_cast<double>(photo->phAsset->pixelWidth),
                 static_cast<double>(photo->phAsset->pixelHeight)},
                ui::ImageContentMode::aspectFill, options,
                [weak, batch, index](std::shared_ptr<ui::Image> image, const ui::ImageResultInfo&) {
                    // The room is held weakly, so an answer that arrives after the room is gone is
                    // dropped.
                    if (auto room = weak.lock())
                        room->storePicture(batch, image, index);
                });
        } else {
            storePicture(batch, photo ? photo->fullImage : nullptr, index);
        }
    }
}

void ChatRoomViewController::storePicture(const std::shared_ptr<PictureBatch>& batch,
                                          const std::shared_ptr<ui::Image>& image, std::int32_t index) {
    // at() throws for an index outside the batch; indexes come from the loop that sized it.
    auto& picture = batch->pictures.at(static_cast<std::size_t>(index));
    // A picture already done ignores later deliveries, so an asset that answers twice is stored
    // and counted once.
    if (picture.done)
        return;
    if (image) {
        // kind 0 makes the chat picture and kind 1 the thumbnail; a null image leaves both empty.
        picture.large = saveResizedImage(image, index, 0);
        picture.small = saveResizedImage(image, index, 1);
    }
    picture.done = true;
    ++batch->done;
    ++resizedImageCount;
    // A picture that could not be stored still counts, so the batch never stalls.
    if (batch->done >= batch->pictures.size() && !batch->uploaded) {
        // The flag is set before uploadBatch runs, so the batch is handed over once. For example,
        // three photos upload when the third delivery, in any order, brings done to 3.
        batch->uploaded = true;
        uploadBatch(*batch);
    }
}

std::optional<std::string> ChatRoomViewController::saveResizedImage(const std::shared_ptr<ui::Image>& image,
                                                                    std::int32_t index, std::int32_t kind) {
    // kind 0 scales to chatPictureSide and any other kind to chatThumbnailSide, then encodes as
    // JPEG at quality 1.0; a failure at either step returns none.
    auto scaled =
        AppFunc::resizeImage(image, kind == 0 ? AppFunc::chatPictureSide : AppFunc::chatThumbnailSide);
    if (!scaled)
        return std::nullopt;
    auto jpeg = ui::ImageCodec::encodeJpeg(*scaled, 1.0);
    if (!jpeg)
        return std::nullopt;
    // One name per index for every room: a send holds its bytes once they are read back, so a later
    // send, in this room or another, may write over the copies.
    const auto path = CommonFunc::getDocumentDir() + "/tempresized_" + std::to_string(index) + "_" +
                      (kind == 0 ? "r" : "t") + ".jpg";
    // The path lists grow to fit the index and leave empty strings for indexes not yet written,
    // for example when index 2 arrives before 0 and 1.
    auto& paths = kind == 0 ? resizedImagePathes : thumbnailPathes;
    if (paths.size() <= static_cast<std::size_t>(index))
        paths.resize(static_cast<std::size_t>(index) + 1);
    if (!ui::FileManager::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size())))
        return std::nullopt;  // a failed write records no path
    // The path is recorded only after a successful write. The bytes returned are read back from
    // disk, so what is sent is what the file holds.
    paths[static_cast<std::size_t>(index)] = path;
    return ui::FileManager::read(path);
}

// Deletes every recorded copy and empties both lists, skipping empty entries.
void ChatRoomViewController::removePictureCopies() {
    // A batch holds its pictures' bytes, so the copies of an earlier one are no longer read.
    for (const auto& path : resizedImagePathes)
        if (!path.empty())
            ui::FileManager::removeItem(path);
    for (const auto& path : thumbnailPathes)
        if (!path.empty())
            ui::FileManager::removeItem(path);
    resizedImagePathes.clear();
    thumbnailPathes.clear();
}

// Rebuilds a batch from the copies listed on disk, pairing the two lists by index. A missing or
// unreadable file leaves that side empty, and uploadBatch then skips the picture.
void ChatRoomViewController::uploadResizedImages() {
    PictureBatch batch;
    const auto count = std::max(resizedImagePathes.size(), thumbnailPathes.size());
    for (std::size_t i = 0; i < count; ++i) {
        PictureBatch::Picture picture;
        picture.done = true;
        if (i < resizedImagePathes.size() && !resizedImagePathes[i].empty())
            picture.large = ui::FileManager::read(resizedImagePathes[i]);
        if (i < thumbnailPathes.size() && !thumbnailPathes[i].empty())
            picture.small = ui::FileManager::read(thumbnailPathes[i]);
        batch.pictures.push_back(std::move(picture));
    }
    uploadBatch(batch);
}

// Each complete picture becomes a pending image message appended to dataList and gets its own
// upload, with the message as the request key. The list is then sorted, recounted and redrawn even
// when nothing was added.
void ChatRoomViewController::uploadBatch(const PictureBatch& batch) {
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    bool added = false;
    for (const auto& picture : batch.pictures) {
        // Only pictures whose two files were stored and read back are sent.
        if (!picture.large || !picture.small)
            continue;
        auto message = std::make_shared<RP_ChatMessageItem_R>();
        // A UUID with its dashes removed names both the message and the uploaded file, chatId +
        // ".jpg".
        std::string chatId = ui::UUID().uuidString();
        std::erase(chatId, '-');
        message->setRoomId(roomId);
        message->setChatId(chatId);
        message->setChatSequence(pendingSequence);
        message->setChatterId(ChatMessageRules::currentUserId());
        message->setChatTime(
            ui::DateFormatter("yyyy-MM-dd HH:mm:ss", ui::Locale::current(), ui::TimeZone::seoul())
                .stringFromDate(ui::now()));
        message->setChatType(ChatMessageRules::typeImage);
        message->setChatContent(localizedMessage("CHATCONTENT_FOR_IMAGE"));
        message->setSortNum(1);
        message->setIsFailed(false);
        auto image = std::make_shared<RP_ChatType_Image_R>();
        image->setFileName(chatId + ".jpg");
        image->setFileSize(static_cast<std::int64_t>(picture.large->size()));
        image->setFileId(AppFunc::uniqueFileName());
        image->setThumbnailImage(imageOf(*picture.small));
        // The thumbnail is also stored compressed and Base64-encoded in 76-character lines; if
        // compression fails that field stays unset.
        if (auto packed = CommonFunc::compressData(*picture.small))
            image->setThumbnaill(ui::Base64::encode(*packed, ui::Base64::Lines::Length76));
        image->setFullImageData(std::vector<std::uint8_t>(picture.large->begin(), picture.large->end()));
        image->setIsMobile(true);
        message->setChatContent_TypeImage(image);
        dataList->push_back(message);
        added = true;
        startSendLoadingTimer();
        auto manager = std::make_shared<FileUpLoadManager>();
        // Finished upload managers are pruned before the new one is kept, so the list holds only
        // running uploads plus this one.
        std::erase_if(pictureUploads_, [](const auto& m) { return !m->isRunning(); });
        pictureUploads_.push_back(manager);
        manager->uploadImage(std::static_pointer_cast<TcpReceiverDelegate>(self()), *picture.large,
                             chatId + ".jpg", FileUpLoadManager::destChat, std::nullopt, image->fileId(),
                             RequestKey(message));
    }
    sortChatList();
    updateUnreadCounts();
    overScrollTableView->reloadData();
    // The view scrolls only when a message was added.
    if (added)
        scrollToBottom();
}

void ChatRoomViewController::openAlbum(const Message& message) {
    entity::ModelList<RP_ChatType_Image_R> files;
    long startPage = 0;
    // Collects every image message in list order and starts the pager at the tapped one. A null
    // message, or one not in the list, starts at page 0; tapping the third image message gives
    // startPage 2.
    for (std::size_t i = 0; i < static_cast<std::size_t>(rowCount(dataList)); ++i) {
        auto entry = messageAt(i);
        if (!entry || entry->chatType() != ChatMessageRules::typeImage || !entry->chatContent_TypeImage())
            continue;
        if (message && entry == message)
            startPage = static_cast<long>(files.size());
        files.push_back(entry->chatContent_TypeImage());
    }
    // With no image messages, no album opens.
    if (files.empty())
        return;
    auto album = std::make_shared<AlbumViewController>();
    album->files = std::move(files);
    album->startPage = startPage;
    album->imageType = ChatMessageRules::typeImage;
    present(album, true);
}

void ChatRoomViewController::openPdfFile(const std::string& path) {
    auto page = std::make_shared<NewWebViewViewController>();
    page->startURL = ui::URL::fileURL(path);
    // The page title is the file's name without its folder.
    page->titleStr = std::filesystem::path(path).filename().string();
    present(page, true);
}

void ChatRoomViewController::openFileInOtherApp(const std::string& path) {
    documentController =
        ui::DocumentInteractionController::interactionControllerWithURL(ui::URL::fileURL(path));
    // This uses the same fixed 320 by 100 anchor as the file list.
    documentController->presentOpenInMenuFromRect({0, 0, 320, 100}, view(), true);
}
