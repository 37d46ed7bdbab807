// The composer's sending: checks, the body, "sendMessage", the uploads under the new id and
// "reSendMessage".
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/FileUpLoadManager.h"
#include "messagebox/SendMessageViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/render/Color.h"
#include "platform/uikit/TextView.h"
#include "ui/popup/CommonDialog.h"

// Turns each '\n'-separated line into a styled div holding the HTML-escaped text, and each empty
// line into "<br>". For example, "a\n\nb" gives div(a), <br>, div(b), and "a\n" gives div(a)
// followed by "<br>" for the empty piece after the newline.
std::string SendMessageViewController::makeMessageHtml(const std::string& text) {
    std::string html;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        const auto piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.empty())
            html += "<br>";
        else
            html += "<div><span style=\"font-family:'맑은 고딕'; font-size:9pt; color:#000000;\">" +
                    ui::Text::escapingHTML(piece) + "</span></div>";
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return html;
}

void SendMessageViewController::sendMessage() {
    // One exchange at a time: a second tap while one runs would make a second message.
    if (sending_)
        return;
    const auto text = ui::Text::trimWhitespaceAndNewlines(messageEditText->text());
    if (text.empty()) {
        showToast(localizedMessage("TOASTWARNINGEMPTYMESAGE"), ui::Color::fromRGBA(0, 0, 0, 0.8),
                  ui::Color::whiteColor(), 2.5f);
        return;
    }
    // Stops without a message while fewer pictures have been resized than were selected. If either
    // count is unset, the check is skipped.
    if (resizedImageCount && selectedImageCount && *resizedImageCount < *selectedImageCount)
        return;
    const auto toGroups = getToGroupIdList();
    // At least one To user or To group is required; CC receivers alone are not enough.
    if (getToUserIdList().empty() && (!toGroups || toGroups->empty())) {
        CommonDialog::showDialog(self(), nullptr, std::nullopt,
                                 localizedMessage("DIALOGTEXTNOTARGETUSERFORMSG"),
                                 localizedMessage("COMMON_OK"), std::nullopt, 0);
        return;
    }
    // Per-exchange state is reset here: the upload count, the previous reply and the pictures this
    // send will upload.
    uploadedImageCount = 0;
    recvTmp.reset();
    sendingPictures_ = preparedPictures();
    // Builds the file list as "name|1" for forwarded files and "name|0" for new pictures, joined
    // by commas. For example, "a.pdf" plus "p.jpg" gives "a.pdf|1,p.jpg|0" once the trailing comma
    // is popped.
    std::string files;
    if (originFiles)
        for (const auto& file : *originFiles)
            files += file->name().value_or("") + "|1,";
    for (const auto& picture : sendingPictures_)
        files += picture.name + "|0,";
    if (!files.empty())
        files.pop_back();
    sendTmp = std::make_shared<RP_SendMessage_S>();
    sendTmp->setRcvID(getToUserIdList());
    sendTmp->setCcID(getCcUserIdList());
    sendTmp->setReceipt(0);
    sendTmp->setRefMsgID(originMsgID);
    // 0 for a new message. `reSendMessage` later replaces it with the id the server returns.
    sendTmp->setMsgID(0);
    sendTmp->setMsgCls(isEmergency() ? 5 : 1);
    sendTmp->setMsgTY(0);
    sendTmp->setFiles(files);
    sendTmp->setContentTY(0);
    // `SendMessageViewController2` overrides this; its version sets only the plain text as
    // content.
    fillBody(*sendTmp, text);
    // Set before the request goes out, because `responseTcpData` discards answers while this flag
    // is false.
    sending_ = true;
    startLoadingView();
    sendBody(std::string(CommandKey::sendMessage));
}

void SendMessageViewController::fillBody(RP_SendMessage_S& request, const std::string& text) {
    request.setToGroupIdList(getToGroupIdList());
    request.setCcGroupIdList(getCcGroupIdList());
    request.setMsgContent(makeMessageHtml(text));
    request.setMsgRtf(std::string());
    request.setMsgText(text);
}

// Serializes `sendTmp` afresh on every call, so a resend carries the same fields plus whatever was
// changed since, such as the message id. The request key is the command key, which is what
// `responseTcpData` matches on.
void SendMessageViewController::sendBody(const std::string& key) {
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0,
                                     EntityHandler::forClass<RP_SendMessage_S>().convertToJson(*sendTmp),
                                     std::nullopt, RequestKey(key), false);
}

// Needs both the request and the first reply. It sends the same request again under the server's
// message id, so the uploaded pictures or forwarded files are tied to that message.
void SendMessageViewController::reSendMessage() {
    if (!sendTmp || !recvTmp)
        return;
    sendTmp->setMsgID(recvTmp->msgID());
    startLoadingView();
    sendBody(std::string(CommandKey::reSendMessage));
}

// Each upload gets its own manager, kept in `uploads_` so that `failed` can cancel all of them.
// Every upload answers under the key "uploadImage".
void SendMessageViewController::startUpload(const std::optional<std::string>& bytes,
                                            const std::string& fileName, std::int64_t msgId) {
    auto manager = std::make_shared<FileUpLoadManager>();
    uploads_.push_back(manager);
    manager->uploadImage(std::static_pointer_cast<TcpReceiverDelegate>(self()), bytes, fileName,
                         FileUpLoadManager::destMessage, msgId, AppFunc::uniqueFileName(),
                         RequestKey(std::string("uploadImage")));
}

// Drives the exchange. The first answer gives the message id; then either one upload per picture
// runs, followed by a single resend, or a resend happens for forwarded files alone, or the
// exchange finishes. The answer to the resend also finishes it.
void SendMessageViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                const std::optional<std::string>& responseCode,
                                                const std::optional<std::string>& data, bool,
                                                const std::optional<std::string>&,
                                                const RequestKey& requestKey) {
    const auto key = requestKey.asString().value_or("");
    const bool ours =
        key == CommandKey::sendMessage || key == "uploadImage" || key == CommandKey::reSendMessage;
    // Answers of an exchange already given up count for nothing.
    if (!ours || !sending_) {
        stopLoadingView();
        return;
    }
    // A nonzero status, a code other than "svok", or a missing body fails the whole exchange.
    if (status != 0 || responseCode != "svok" || !data) {
        failed(status);
        return;
    }
    if (key == CommandKey::sendMessage) {
        // The body is checked as JSON before conversion. An invalid body leaves `recvTmp` empty,
        // which the next check treats as a failure.
        if (nlohmann::json::accept(*data))
            recvTmp = EntityHandler::forClass<RP_SendMessage_R>().convert<RP_SendMessage_R>(
                std::string_view(*data));
        // Without the new message's id nothing can be attached to it or completed.
        if (!recvTmp || recvTmp->msgID() == 0) {
            recvTmp.reset();
            failed(0);
            return;
        }
        if (!sendingPictures_.empty()) {
            for (const auto& picture : sendingPictures_) {
                // Starts one loading view per upload, matched by the `stopLoadingView` that each
                // upload answer reaches at the end.
                startLoadingView();
                startUpload(ui::FileManager::read(picture.path), picture.name, recvTmp->msgID());
            }
        } else if (originFiles && !originFiles->empty()) {
            reSendMessage();
        } else {
            finished();
        }
    } else if (key == "uploadImage") {
        // The resend fires once the count equals the number of pictures. With 3 pictures, the
        // third upload answer triggers it.
        uploadedImageCount = uploadedImageCount.value_or(0) + 1;
        if (*uploadedImageCount == static_cast<int>(sendingPictures_.size()))
            reSendMessage();
    } else {
        // Only the resend's answer ends up here.
        finished();
    }
    stopLoadingView();
}

// Clearing `sending_` makes any later answer of this exchange be dropped. Pending uploads are
// cancelled before the error is shown. A status of 0 stands for a reply that arrived but was
// unusable.
void SendMessageViewController::failed(std::int32_t status) {
    sending_ = false;
    for (const auto& upload : uploads_)
        upload->cancel();
    uploads_.clear();
    showErrorDialog(status);
    stopLoadingView();
}

// Attachment copies are removed before the screen is dismissed with animation.
void SendMessageViewController::finished() {
    sending_ = false;
    uploads_.clear();
    removeCopies();
    dismiss(true);
}
