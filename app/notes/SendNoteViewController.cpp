/*
 * Composes a note and sends it in up to two requests. sendMessage checks the text, receivers and
 * photo copies, then posts "sendMessage". The answer's msgID is used to upload every new camera
 * photo, and once every upload is accepted "reSendMessage" posts the same body again with that
 * msgID. A note without new photos skips the uploads, and one with no attachment at all finishes
 * on the first answer. attempt_ and isSending drop answers of a send already given up. Photos are
 * kept as resized PNG copies in the documents folder, and every way out deletes them.
 */
#include "notes/SendNoteViewController.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "notes/NoteBodyStyle.h"
#include "notes/NoteDetailViewController.h"
#include "notes/NoteListSupport.h"
#include "notes/SendNoteFileItemView.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/LoadingView.h"

namespace {

// fromHex's result is dereferenced, so colour must be a hex string it accepts.
std::shared_ptr<ui::Label> label(ui::View& parent, const std::string& text, double size, bool bold,
                                 const char* colour) {
    auto l = std::make_shared<ui::Label>();
    l->setText(text);
    l->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
    l->setTextColor(*ui::Color::fromHex(colour));
    parent.addSubview(l);
    return l;
}

}  // namespace

// Joins no names: an empty list gives "", one member gives that name, and three give the first
// name followed by the fixed suffix words around the count 2 of the others.
std::string getMemberNames(const entity::ModelList<RP_DptUser_R>& list) {
    if (list.empty())
        return {};
    const auto first = list.front()->uNM().value_or("");
    if (list.size() == 1)
        return first;
    return first + "외 " + std::to_string(list.size() - 1) + "명";
}

SendNoteViewController::~SendNoteViewController() {
    // Copies left after a close or a failed send are deleted when the composer goes.
    removeCopies();
}

// Needs the controller to be owned by a shared_ptr; shared_from_this throws std::bad_weak_ptr
// otherwise.
std::shared_ptr<SendNoteViewController> SendNoteViewController::self() {
    return std::static_pointer_cast<SendNoteViewController>(shared_from_this());
}

void SendNoteViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<SendNoteViewController> weak = self();
    // Turns a member function into a button action holding only a weak pointer, so the buttons
    // never keep the composer alive and a late tap does nothing.
    auto on = [weak](void (SendNoteViewController::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    topBarV = std::make_shared<ui::View>();
    root.addSubview(topBarV);
    closeBtn = std::make_shared<ui::Button>();
    closeBtn->setImage(NoteListSupport::image("clear"), ui::ControlState::normal);
    closeBtn->setBackgroundColor(*ui::Color::fromHex("8B8B8B"));
    closeBtn->layer().cornerRadius = 16;
    closeBtn->addAction(on(&SendNoteViewController::close), ui::ControlEvent::touchUpInside);
    topBarV->addSubview(closeBtn);
    titleL = label(*topBarV, "쪽지 쓰기", 18, true, "000000");
    titleL->setTextAlignment(ui::TextAlignment::center);
    sendBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
    sendBtn->setTitle(std::string("보내기"), ui::ControlState::normal);
    sendBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    sendBtn->setBackgroundColor(ui::Color::fromRGB255(0x3B, 0x59, 0x98));
    sendBtn->layer().cornerRadius = 6;
    sendBtn->addAction(on(&SendNoteViewController::sendMessage), ui::ControlEvent::touchUpInside);
    topBarV->addSubview(sendBtn);

    toTitleL = label(root, "받는 사람", 13, true, "333333");
    toNamesL = label(root, "", 14, false, "222222");
    ccTitleL = label(root, "참조", 13, true, "333333");
    ccNamesL = label(root, "", 14, false, "222222");
    addTargetBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
    addTargetBtn->setTitle(std::string("+"), ui::ControlState::normal);
    addTargetBtn->titleLabel()->setFont(ui::Font::boldSystemFont(22));
    addTargetBtn->addAction(on(&SendNoteViewController::toAddTarget), ui::ControlEvent::touchUpInside);
    root.addSubview(addTargetBtn);
    urgentBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
    urgentBtn->setTitle(std::string("긴급"), ui::ControlState::normal);
    urgentBtn->setImage(NoteListSupport::image("check_off"), ui::ControlState::normal);
    urgentBtn->setImage(NoteListSupport::image("check_on"), ui::ControlState::selected);
    urgentBtn->addAction(on(&SendNoteViewController::setUrgent), ui::ControlEvent::touchUpInside);
    root.addSubview(urgentBtn);
    cameraBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
    cameraBtn->setTitle(std::string("사진"), ui::ControlState::normal);
    cameraBtn->addAction(on(&SendNoteViewController::toCamera), ui::ControlEvent::touchUpInside);
    root.addSubview(cameraBtn);
    messageTV = std::make_shared<ui::TextView>();
    messageTV->setFont(ui::Font::systemFont(15));
    messageTV->layer().borderWidth = 1;
    messageTV->layer().borderColor = ui::Color::fromHex("DDDDDD");
    root.addSubview(messageTV);
    filesStackV = std::make_shared<ui::StackView>();
    filesStackV->setAxis(ui::LayoutAxis::vertical);
    filesStackV->setSpacing(4);
    root.addSubview(filesStackV);
    webView = std::make_shared<ui::WebView>();
    // Its answer to a loaded page scales the quoted body through didFinishNavigation.
    webView->setNavigationDelegate(std::static_pointer_cast<ui::WebViewNavigationDelegate>(self()));
    root.addSubview(webView);

    // The quoted text shows with its line breaks as <br> and a viewport tag added.
    if (!content.empty())
        webView->loadHTMLString(ui::Text::replacingOccurrences(content, "\n", "<br>") +
                                "<meta name=\"viewport\" content=\"device-width, initial-scale=1\">");
    // A reply's receivers and original files are set before the view loads, so they are shown here
    // once.
    if (isReply) {
        updateTargetNames();
        if (originFiles)
            reloadFileViews();
    }
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->hideKeyBoard();
    });
    // Taps still reach buttons and fields; the recognizer only adds hiding the keyboard.
    tap->setCancelsTouchesInView(false);
    root.addGestureRecognizer(tap);
}

void SendNoteViewController::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    const double w = b.width();
    topBarV->setFrame({0, 0, w, 52});
    closeBtn->setFrame({10, 10, 32, 32});
    titleL->setFrame({60, 0, w - 120, 52});
    sendBtn->setFrame({w - 76, 10, 64, 32});
    toTitleL->setFrame({16, 60, 70, 24});
    toNamesL->setFrame({90, 60, w - 150, 24});
    addTargetBtn->setFrame({w - 52, 64, 40, 40});
    ccTitleL->setFrame({16, 88, 70, 24});
    ccNamesL->setFrame({90, 88, w - 150, 24});
    urgentBtn->setFrame({12, 118, 80, 30});
    cameraBtn->setFrame({100, 118, 70, 30});
    messageTV->setFrame({16, 154, w - 32, 150});
    // The files' height is rows times 36 (row plus spacing): two rows give 72, so the web view
    // starts at 312 + 72 + 6 = 390.
    double y = 312;
    const double filesHeight = filesStackV->arrangedSubviews().empty()
                                   ? 0.0
                                   : static_cast<double>(filesStackV->arrangedSubviews().size()) *
                                         (SendNoteFileItemView::rowHeight + 4);
    filesStackV->setFrame({16, y, w - 32, filesHeight});
    y += filesHeight + 6;
    // vBottom is taken off the web view's height while the keyboard is shown, never below 0.
    webView->setFrame({16, y, w - 32, std::max(0.0, b.height() - y - vBottom)});
}

void SendNoteViewController::updateTargetNames() {
    const auto groups = getToGroupNames();
    const auto members = getMemberNames(toMemberList);
    // Groups come first, then members, joined by ", "; either part may be empty.
    std::string to = groups;
    if (!members.empty())
        to += (groups.empty() ? "" : ", ") + members;
    toNamesL->setText(to);
    ccNamesL->setText(getMemberNames(ccMemberList));
}

std::string SendNoteViewController::getToGroupNames() {
    std::string out;
    for (const auto& g : toGrpList)
        out += (out.empty() ? "" : ", ") + g->gNM().value_or("");
    return out;
}

void SendNoteViewController::setUrgent() {
    urgentBtn->setSelected(!urgentBtn->isSelected());
}

void SendNoteViewController::toCamera() {
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(ui::ImagePickerSourceType::camera);
    picker->setAllowsEditing(false);
    picker->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(self()));
    present(picker, true);
}

void SendNoteViewController::didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                           const ui::ImagePickerInfo& info) {
    // The picker is dismissed before the result is checked, so a missing image still closes it.
    picker.dismiss(true);
    if (!info.originalImage) {
        ui::log("No image found");
        return;
    }
    files.push_back(
        {"Camera_" + AppFunc::nowTimestamp() + ".png", info.originalImage, "camera", std::nullopt});
    // New photos' tags start after the original files: with 2 originals the first photo gets tag
    // 2.
    addFileView(files.back().name, false, static_cast<int>(originCount() + files.size()) - 1);
    // The copy is written at once; sendMessage refuses to send while any photo has no copy on
    // disk.
    saveResizedImage(info.originalImage, files.size() - 1);
    view()->setNeedsLayout();
}

void SendNoteViewController::saveResizedImage(const std::shared_ptr<ui::Image>& image, std::size_t index) {
    if (index >= files.size())
        return;
    auto resized = AppFunc::resizeImage(image, 1024);
    // Each copy its own name: positions repeat after a removal and would overwrite another photo.
    if (copyPrefix_.empty())
        copyPrefix_ = AppFunc::uniqueFileName();
    const auto path = CommonFunc::getDocumentDir() + "/tempresized_" + copyPrefix_ + "_" +
                      std::to_string(photoSerial_++) + "_" + "r" + ".png";
    const auto png = resized ? resized->pngData() : std::nullopt;
    // With no PNG data filePath stays unset, which makes sendMessage stop.
    if (!png)
        return;
    // A failed write still records the path; the existence check in sendMessage catches it.
    if (!ui::FileManager::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())))
        ui::log("a photo copy could not be written");
    files[index].filePath = path;
}

void SendNoteViewController::addFileView(const std::string& name, bool origin, int tag) {
    auto row = std::make_shared<SendNoteFileItemView>();
    row->fileNameL->setText(name);
    row->removeBtn->setTag(tag);
    std::weak_ptr<SendNoteViewController> weak = self();
    row->removeBtn->addAction(
        [weak, origin](ui::Control& sender, const ui::Event*) {
            auto s = weak.lock();
            if (!s)
                return;
            if (origin)
                s->removeOriginFile(sender.tag());
            else
                s->removeFile(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    filesStackV->addArrangedSubview(row);
}

void SendNoteViewController::reloadFileViews() {
    // Iterates over a copy, since removing rows changes arrangedSubviews.
    for (auto subviews = filesStackV->arrangedSubviews(); const auto& v : subviews) {
        filesStackV->removeArrangedSubview(v);
        v->removeFromSuperview();
    }
    // Rows are rebuilt so tags match positions after a removal: dropping original 0 of 2 renumbers
    // the rest, and photos shift down by one.
    const auto origins = originCount();
    if (originFiles)
        for (std::size_t i = 0; i < originFiles->size(); ++i)
            addFileView((*originFiles)[i]->name().value_or(""), true, static_cast<int>(i));
    for (std::size_t i = 0; i < files.size(); ++i)
        addFileView(files[i].name, false, static_cast<int>(origins + i));
    view()->setNeedsLayout();
}

void SendNoteViewController::removeFile(int tag) {
    // The tag is turned back into a photo index: with 2 originals, tag 3 is photo 1.
    const long index = static_cast<long>(tag) - static_cast<long>(originCount());
    if (index < 0 || index >= static_cast<long>(files.size()))
        return;
    if (const auto& path = files[static_cast<std::size_t>(index)].filePath)
        ui::FileManager::removeItem(*path);
    files.erase(files.begin() + index);
    reloadFileViews();
}

void SendNoteViewController::removeOriginFile(int tag) {
    if (!originFiles || tag < 0 || tag >= static_cast<int>(originFiles->size()))
        return;
    originFiles->erase(originFiles->begin() + tag);
    reloadFileViews();
}

std::string SendNoteViewController::getToMemberIds() {
    std::string out;
    for (const auto& m : toMemberList)
        out += (out.empty() ? "" : ",") + m->getUserId().value_or("") + "|" + std::to_string(m->uTY());
    return out;
}

std::string SendNoteViewController::getToGroupIds() {
    std::string out;
    for (const auto& g : toGrpList)
        out += (out.empty() ? "" : ",") + std::to_string(g->gID());
    return out;
}

std::string SendNoteViewController::getCcMemberIds() {
    std::string out;
    for (const auto& m : ccMemberList)
        out += (out.empty() ? "" : ",") + m->getUserId().value_or("");
    return out;
}

void SendNoteViewController::sendMessage() {
    // A tap while a send runs is ignored.
    if (isSending)
        return;
    const auto text = ui::Text::trimWhitespaceAndNewlines(messageTV->text());
    // Text made only of spaces and line breaks counts as empty.
    if (text.empty()) {
        _Utils::shared().showToast(localizedMessage("TOASTWARNINGEMPTYMESAGE"),
                                   ui::Color::fromRGBA(0, 0, 0, 0.8), ui::Color::whiteColor(), 2.5f);
        return;
    }
    const auto toIds = getToMemberIds();
    const auto groupIds = getToGroupIds();
    // A cc receiver alone is not enough: at least one to member or group is needed.
    if (toIds.empty() && groupIds.empty()) {
        CommonDialog::showDialog(self(), nullptr, std::nullopt,
                                 localizedMessage("DIALOGTEXTNOTARGETUSERFORMSG"),
                                 localizedMessage("COMMON_OK"), std::nullopt, 0);
        return;
    }
    // A photo whose copy is gone would be uploaded as nothing: stop before the note is made.
    for (const auto& f : files)
        if (!f.filePath || !ui::FileManager::fileExists(*f.filePath)) {
            _Utils::shared().showAlert(_Utils::shared().errorMessageKey(994), nullptr, 0);
            return;
        }
    // Counters and bodies from an earlier attempt are cleared, and the new attempt number makes
    // their late answers be dropped.
    uploadedImageCount = 0;
    sendTmp.reset();
    recvTmp.reset();
    uploads_.clear();
    ++attempt_;
    std::string sent = text;
    // The plain text keeps the quote after a blank line; the HTML body gets it converted without
    // escaping.
    std::string html = htmlLines(text);
    if (!content.empty()) {
        sent += "\n\n" + content;
        // The quote is HTML already: its lines are kept, not escaped.
        html += "<br>" + htmlLines(content, false);
    }
    std::string fileList;
    // Originals are marked |1 and new photos |0, comma-joined with the last comma dropped, e.g.
    // "a.pdf|1,Camera_1.png|0".
    if (originFiles)
        for (const auto& f : *originFiles)
            fileList += f->name().value_or("") + "|1,";
    for (const auto& f : files)
        fileList += f.name + "|0,";
    if (!fileList.empty())
        fileList.pop_back();
    sendTmp = std::make_shared<RP_SendMessage_S>();
    sendTmp->setRcvID(toIds);
    sendTmp->setCcID(getCcMemberIds());
    sendTmp->setToGroupIdList(groupIds);
    sendTmp->setCcGroupIdList(std::string());
    sendTmp->setMsgContent(html);
    sendTmp->setReceipt(0);
    sendTmp->setRefMsgID(originMsgID.value_or(0));
    // msgID 0 makes a new note; reSendMessage later sets the id the server gave.
    sendTmp->setMsgID(0);
    // 5 marks an urgent note, 1 a normal one; the list rows show the siren for class 5.
    sendTmp->setMsgCls(urgentBtn->isSelected() ? 5 : 1);
    sendTmp->setMsgTY(0);
    sendTmp->setFiles(fileList);
    sendTmp->setContentTY(0);
    sendTmp->setMsgRtf(std::string());
    sendTmp->setMsgText(sent);
    isSending = true;
    showLoading();
    sendBody("sendMessage");
}

void SendNoteViewController::sendBody(const std::string& key) {
    std::weak_ptr<SendNoteViewController> weak = self();
    // The attempt number is fixed now, so an answer is matched to the send that made it.
    const int attempt = attempt_;
    NoteListSupport::send(
        std::make_shared<NoteAnswer>(
            [weak, attempt](std::int32_t status, const std::optional<std::string>& code,
                            const std::optional<std::string>& data, const std::string& key) {
                if (auto s = weak.lock())
                    s->handleResponse(status, code, data, key, attempt);
                else
                    hideLoading();
            }),
        key, EntityHandler::forClass<RP_SendMessage_S>().convertToJson(*sendTmp).value_or("{}"));
}

void SendNoteViewController::reSendMessage() {
    // Needs the first answer; without it nothing is resent.
    if (!sendTmp || !recvTmp)
        return;
    // The second post names the note made by the first, so uploads and originals attach to it.
    sendTmp->setMsgID(recvTmp->msgID());
    showLoading();
    sendBody("reSendMessage");
}

void SendNoteViewController::handleResponse(std::int32_t status,
                                            const std::optional<std::string>& responseCode,
                                            const std::optional<std::string>& data, const std::string& key,
                                            int attempt) {
    // Answers under other keys are not this composer's to handle.
    if (key != "sendMessage" && key != "uploadImage" && key != "reSendMessage")
        return;
    // An answer of a send given up already.
    if (attempt != attempt_ || !isSending)
        return;
    // A refused answer or one without data ends the whole send.
    if (!NoteListSupport::isAccepted(status, responseCode) || !data) {
        failed(status);
        return;
    }
    if (key == "sendMessage") {
        recvTmp =
            EntityHandler::forClass<RP_SendMessage_R>().convert<RP_SendMessage_R>(std::string_view(*data));
        // A reply that does not parse or gives msgID 0 fails with status 0.
        if (!recvTmp || recvTmp->msgID() == 0) {
            failed(0);
            return;
        }
        // Without new photos, only original files need the second post; with neither the note is
        // already complete.
        if (files.empty()) {
            if (originCount() > 0)
                reSendMessage();
            else
                finished();
            return;
        }
        std::weak_ptr<SendNoteViewController> weak = self();
        for (const auto& f : files) {
            auto manager = std::make_shared<FileUpLoadManager>();
            // Managers are kept so failed can cancel uploads still running.
            uploads_.push_back(manager);
            manager->uploadImage(
                std::make_shared<NoteAnswer>(
                    [weak, attempt](std::int32_t status, const std::optional<std::string>& code,
                                    const std::optional<std::string>& data, const std::string& key) {
                        if (auto s = weak.lock())
                            s->handleResponse(status, code, data, key, attempt);
                    }),
                f.filePath ? ui::FileManager::read(*f.filePath) : std::nullopt, f.name,
                FileUpLoadManager::destMessage, recvTmp->msgID(), AppFunc::uniqueFileName(),
                RequestKey(std::string("uploadImage")));
        }
    } else if (key == "uploadImage") {
        // Accepted uploads are counted; the second post goes when the count reaches the photo
        // total, e.g. after the third of 3.
        if (++uploadedImageCount == static_cast<int>(files.size()))
            reSendMessage();
    } else {
        finished();
    }
}

void SendNoteViewController::failed(std::int32_t status) {
    // Clearing isSending makes answers of uploads still running be dropped.
    isSending = false;
    for (const auto& upload : uploads_)
        upload->cancel();
    uploads_.clear();
    hideLoading();
    // Status 999 while the app is in the background shows no alert; any other failure does.
    if (!(status == 999 && _App::shared().isBackground))
        _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
}

void SendNoteViewController::finished() {
    isSending = false;
    uploads_.clear();
    // Copies are deleted only after every upload has been accepted.
    removeCopies();
    ui::NotificationCenter::defaultCenter().post("RELOAD_MAIN");
    dismiss(true);
    hideLoading();
}

void SendNoteViewController::removeCopies() {
    for (auto& f : files)
        if (f.filePath) {
            ui::FileManager::removeItem(*f.filePath);
            // Resetting the path keeps a later call from deleting the file again.
            f.filePath.reset();
        }
}

void SendNoteViewController::toAddTarget() {
    auto chooser = std::make_shared<NoteSelectTargetViewController>();
    chooser->setProvidesPresentationContextTransitionStyle(true);
    chooser->setDefinesPresentationContext(true);
    chooser->view()->setBackgroundColor(ui::Color::clearColor());
    chooser->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
    // The picker holds the composer weakly; didSelectTargets brings its choice back.
    chooser->noteSelectTargetViewControllerDelegate =
        std::static_pointer_cast<NoteSelectTargetViewControllerDelegate>(self());
    chooser->ccMemberList = ccMemberList;
    chooser->toMemberList = toMemberList;
    present(chooser, true);
}

void SendNoteViewController::didSelectTargets(const entity::ModelList<RP_DptUser_R>& toList,
                                              const entity::ModelList<RP_DptUser_R>& ccList) {
    // Both lists are replaced whole; groups are left as they are.
    toMemberList = toList;
    ccMemberList = ccList;
    updateTargetNames();
}

std::vector<ui::KeyCommand> SendNoteViewController::keyCommands() {
    return {escapeCommand()};
}

bool SendNoteViewController::holdsTypedText() const {
    // Any character, even whitespace, counts as typed text here.
    return messageTV && !messageTV->text().empty();
}

void SendNoteViewController::close() {
    // Closing sends nothing and deletes the photo copies first.
    removeCopies();
    dismiss(true);
}

void SendNoteViewController::hideKeyBoard() {
    view()->endEditing(true);
}

void SendNoteViewController::didFinishNavigation(ui::WebView& shown, ui::NavigationID) {
    scaleNoteBody(shown);
}

void SendNoteViewController::onKeyboardShow(double height, double, ui::AnimationOptions) {
    // The part of the keyboard taller than the web view is reserved: a 300-point keyboard over a
    // 200-point web view gives 100.
    vBottom = std::max(0.0, height - webView->frame().height());
    view()->setNeedsLayout();
}

void SendNoteViewController::onKeyboardHide(double, double, ui::AnimationOptions) {
    vBottom = 0;
    view()->setNeedsLayout();
}
