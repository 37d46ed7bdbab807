// The room's input bar: emoticon keypad and preview, text, camera pictures and their uploads.
#include <algorithm>

#include "chatroom/ChatVC.h"
#include "chatroom/EmoticonPreviewView.h"
#include "chatroom/EmoticonView.h"
#include "chatroom/ImotiText.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/PictureUpload.h"
#include "core/API.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/FileTransferModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/uikit/Keyboard.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/LoadingView.h"

namespace {

std::optional<std::string> pngData(const std::shared_ptr<ui::Image>& image) {
    if (!image)
        return std::nullopt;
    auto png = ui::ImageCodec::encodePng(*image);
    if (!png)
        return std::nullopt;
    return std::string(png->begin(), png->end());
}

}  // namespace

// Reads the editing state and caret before dismissKeyboard, which would otherwise lose them, so
// both can be restored below.
void ChatVC::toggleEmoticonView() {
    const bool typing = tv->isFirstResponder();
    const ui::TextRange caret = tv->selectedRange();
    dismissKeyboard();
    if (!emoticonView) {
        // The keypad is built once and afterwards only shown or hidden. Its frame is set and laid
        // out before setupMenus so the grid has a width when it sizes its items, and the delegate
        // is set first because setupMenus expects it.
        emoticonView = EmoticonView::loadFromNib();
        emoticonView->setUserInteractionEnabled(true);
        emoticonView->emoticonViewDelegate = std::dynamic_pointer_cast<EmoticonViewDelegate>(self());
        emoticonView->setFrame(emoticonAreaV->bounds());
        emoticonAreaV->addSubview(emoticonView);
        emoticonView->layoutIfNeeded();
        emoticonView->setupMenus();
    }
    // Each call flips the keypad: hidden becomes shown and shown becomes hidden.
    emoticonAreaV->setHidden(!emoticonAreaV->isHidden());
    // It covers the messages only while the keypad or a keyboard is up: left up, it would take the
    // list's wheel and drags.
    hideEmoticonViewBtn->setHidden(emoticonAreaV->isHidden() && inputViewBottom == 0);
    // Focus returns to tv only with a hardware keyboard, and only if the user was typing or the
    // keypad has just opened.
    if (ui::Keyboard::shared().isHardwareKeyboardAttached() && (typing || !emoticonAreaV->isHidden())) {
        // The panel stands in for a phone's keyboard; a desktop's keyboard goes on typing into the
        // input, at the caret it had, while the panel is up and after it goes down.
        tv->becomeFirstResponder();
        tv->setSelectedRange(caret);
    }
    view()->setNeedsLayout();
}

// Menu 2 previews the emoticon animated, menu 3 previews it still, and menu 1 inserts it into tv.
// Send is enabled for any menu number.
void ChatVC::onSelectEmoticon(int menu, const std::string& name) {
    if (menu == 2 || menu == 3)
        showEmoticonPreview(name, menu == 2);
    else if (menu == 1)
        tv->insertImoticon(name);
    send->setEnabled(true);
}

// The preview view is made on first use and reused after that. name and isGif must be set before
// showEmoticon, which reads them.
void ChatVC::showEmoticonPreview(const std::string& name, bool animated) {
    if (!emoticonPreviewView) {
        emoticonPreviewView = EmoticonPreviewView::loadFromNib();
        emoticonPreviewView->emoticonPreviewViewDelegate =
            std::dynamic_pointer_cast<EmoticonPreviewViewDelegate>(self());
        emoticonPreviewView->setFrame(emoticonPreviewAreaV->bounds());
        emoticonPreviewAreaV->addSubview(emoticonPreviewView);
    }
    emoticonPreviewView->name = name;
    emoticonPreviewView->isGif = animated;
    emoticonPreviewView->showEmoticon();
    emoticonPreviewAreaV->setHidden(false);
}

void ChatVC::onCloseEmoticonPreview() {
    emoticonPreviewAreaV->setHidden(true);
}

// Closes every input extra at once: endEditing drops the keyboard, then the period chooser, keypad
// and preview are hidden and a layout is requested.
void ChatVC::hideEmoticonView() {
    hideEmoticonViewBtn->setHidden(true);
    view()->endEditing(true);
    closePeriodChooser();
    emoticonAreaV->setHidden(true);
    emoticonPreviewAreaV->setHidden(true);
    view()->setNeedsLayout();
}

// Always lets the edit happen. Send follows the result only when imotiTextReplacing returns one,
// and turns off when the text would become empty.
bool ChatVC::shouldChangeTextInRange(ui::TextView&, ui::TextRange range, const std::string& text) {
    // The range counts the shown text, where a picture is one character; mapped onto the tokens.
    if (auto changed = tv->imotiTextReplacing(range, text))
        send->setEnabled(!changed->empty());
    return true;
}

void ChatVC::textViewDidChange(ui::TextView&) {
    view()->setNeedsLayout();
}

// A shown preview is sent first as an emoticon message, then any typed text as a separate message,
// so one press can send both. The emoticon send has no answer handler, so a failed one is not
// restored.
void ChatVC::sendMessage() {
    if (emoticonPreviewView && !emoticonPreviewAreaV->isHidden()) {
        send->setEnabled(false);
        emoticonPreviewAreaV->setHidden(true);
        std::make_shared<API>()->sendChat(roomId, ChatMessageRules::typeEmoticon,
                                          ui::Value(ImotiText::token(emoticonPreviewView->name)));
    }
    // Whitespace-only text sends nothing and leaves the input as it is.
    const std::string text = ui::Text::trimWhitespaceAndNewlines(tv->imotiText());
    if (text.empty())
        return;
    // The input is cleared before the request, and the captured copy is what a failure puts back.
    tv->setImotiText("");
    send->setEnabled(false);
    auto weak = weakSelf();
    std::make_shared<API>()->sendChat(roomId, ChatMessageRules::typeText, ui::Value(text),
                                      [weak, text](const std::shared_ptr<Model>& answer) {
                                          auto s = weak.lock();
                                          // A failed send gives the text back unless something
                                          // new was typed meanwhile.
                                          if (!s || answer || !s->tv->imotiText().empty())
                                              return;
                                          s->tv->setImotiText(text);
                                          s->send->setEnabled(true);
                                      });
}

void ChatVC::openCamera() {
    // Without a camera, a dialog is shown and no picker opens.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::camera)) {
        CommonDialog::showDialog(self(), nullptr, std::nullopt, "카메라를 지원하지 않는 기기입니다.",
                                 localizedMessage("COMMON_OK"), std::nullopt, 0);
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(ui::ImagePickerSourceType::camera);
    picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerControllerDelegate>(self()));
    present(picker, true);
}

void ChatVC::didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                           const ui::ImagePickerInfo& info) {
    // The original picture is resized twice, to the chat picture side and to the thumbnail side,
    // and uploaded under the key fileUpload. A pick without an original image uploads nothing, and
    // the picker is dismissed either way.
    if (info.originalImage)
        uploadPicture(AppFunc::resizeImage(info.originalImage, AppFunc::chatPictureSide),
                      AppFunc::resizeImage(info.originalImage, AppFunc::chatThumbnailSide), "fileUpload");
    picker.dismiss(true);
}

void ChatVC::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismiss(true);
}

void ChatVC::uploadPicture(const std::shared_ptr<ui::Image>& full, const std::shared_ptr<ui::Image>& small,
                           const std::string& requestKey) {
    // The same unique name serves as the file id and, with .png appended, as the file name.
    const std::string name = AppFunc::uniqueFileName();
    const auto fullData = pngData(full);
    auto image = std::make_shared<RP_ChatType_Image_R>();
    image->setFileName(name + ".png");
    // If PNG encoding fails, the size is 0 and the upload starts with an empty string.
    image->setFileSize(fullData ? static_cast<std::int64_t>(fullData->size()) : 0);
    image->setFileId(name);
    // The thumbnail is attached only when both its PNG encoding and its compression succeed; it is
    // Base64 in 76-character lines.
    if (auto smallData = pngData(small))
        if (auto compressed = CommonFunc::compressData(*smallData))
            image->setThumbnaill(ui::Base64::encode(*compressed, ui::Base64::Lines::Length76));
    image->setIsMobile(true);
    // tmpImage holds only the latest image. uploads_ holds every running upload, and each one
    // answers later through onUploadAnswer.
    tmpImage = image;
    auto upload = std::make_shared<PictureUpload>(
        weakSelf(), requestKey, requestKey == "captureUpload" ? captureRoomId : roomId, image);
    uploads_.push_back(upload);
    upload->start(fullData.value_or(""));
    showLoading();
}

// Returns true only for status 0 with response code svok. A nonzero status alerts with its error
// key, except status 999 while the app is in the background, which fails silently. A missing or
// different code alerts with the key for 0.
bool ChatVC::answerSucceeded(std::int32_t status, const std::optional<std::string>& responseCode) {
    if (status != 0) {
        if (!(status == 999 && _App::shared().isBackground))
            _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
        return false;
    }
    if (responseCode != "svok") {
        _Utils::shared().showAlert(_Utils::shared().errorMessageKey(0), nullptr, 0);
        return false;
    }
    return true;
}

void ChatVC::onUploadAnswer(PictureUpload& upload, std::int32_t status,
                            const std::optional<std::string>& responseCode,
                            const std::optional<std::string>& data) {
    // This strong reference outlives the erase from uploads_, so upload stays valid for the rest
    // of the method; it is also handed to cacheImage.
    auto keep = upload.shared_from_this();
    std::erase(uploads_, keep);
    // The loading view is hidden on every answer, whether it failed or not.
    hideLoading();
    if (!answerSucceeded(status, responseCode))
        return;
    // A missing or unconvertible body ends the upload silently, with no alert and no chat message.
    auto result =
        data ? EntityHandler::forClass<RP_FileUpLoad_Result_R>().convert<RP_FileUpLoad_Result_R>(*data)
             : nullptr;
    if (!result)
        return;
    // The server's unique file name is set on the image before it is sent, so the chat message
    // carries it.
    upload.image->setUniqueFileName(result->uniqueFileName());
    std::make_shared<API>()->sendChat(upload.roomId, ChatMessageRules::typeImage, ui::Value(upload.image));
    if (upload.requestKey != "fileUpload")
        return;  // a capture is not kept in the download cache
    std::make_shared<FileDownLoadManager>()->cacheImage(
        keep, upload.image->uniqueFileName(), upload.image->fileSize(), std::nullopt,
        FileDownLoadManager::destChat, std::nullopt, upload.image->fileId(),
        RequestKey(std::string("requestImage")));
}
