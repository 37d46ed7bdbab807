/*
 * Edits one value of the own profile and saves it at the server. viewWillAppear shows the row
 * title and picks a keyboard for the row, and viewDidAppear fills the field. The confirm button or
 * the return key calls saveValue, which uses currentIndex to build a personal-notice or my-info
 * request and sends it with the command key as its request key. responseTcpData accepts the answer
 * only when the server echoes the saved field. It then queues onPersonalNotiSaved or onMyInfoSaved
 * on the main run loop, and these close the editor and pass the stored value to the delegate and
 * the login manager.
 */
#include "profile/MyProfileEditCellViewController.h"

#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/MemberDetailModels.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

MyProfileEditCellViewController::MyProfileEditCellViewController() {
    // Uses shared_ptr's aliasing constructor: the pointer aims at this controller but shares
    // alive_'s reference count, so the field never owns the controller.
    titleEditText->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    auto* raw = this;
    confirmButton->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->saveValue(); }, ui::ControlEvent::touchUpInside);
}

MyProfileEditCellViewController::~MyProfileEditCellViewController() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

// dynamic_pointer_cast yields null when sharedController() is empty or is not this class, so the
// request and the weak handle below depend on the controller being held by a shared_ptr.
std::shared_ptr<MyProfileEditCellViewController> MyProfileEditCellViewController::self() {
    return std::dynamic_pointer_cast<MyProfileEditCellViewController>(sharedController());
}

void MyProfileEditCellViewController::viewWillAppear(bool animated) {
    EditBaseViewController::viewWillAppear(animated);
    titleTextView->setText(currentTitle.value_or(""));
    titleEditText->becomeFirstResponder();
    auto& traits = titleEditText->traits();
    // An unset currentIndex compares unequal to any int, so it falls to the default keyboard.
    // E-mail (row 5) also turns off autocorrection and capitalisation so an address stays as
    // typed.
    if (currentIndex == 4) {
        traits.keyboardType = ui::KeyboardType::phonePad;
    } else if (currentIndex == 5) {
        traits.keyboardType = ui::KeyboardType::emailAddress;
        traits.autocorrectionType = ui::TextAutocorrectionType::no;
        traits.autocapitalizationType = ui::TextAutocapitalizationType::none;
    } else {
        traits.keyboardType = ui::KeyboardType::defaultType;
    }
}

void MyProfileEditCellViewController::viewDidAppear(bool animated) {
    EditBaseViewController::viewDidAppear(animated);
    titleEditText->setText(currentContent.value_or(""));
}

// Return saves the same way the confirm button does.
bool MyProfileEditCellViewController::textFieldShouldReturn(ui::TextField&) {
    saveValue();
    return true;
}

// The keyboard closes before any check, so it closes even when the row has no request and nothing
// is sent.
void MyProfileEditCellViewController::saveValue() {
    titleEditText->resignFirstResponder();
    if (!currentIndex)
        return;
    // Surrounding blanks are cut, so "  010 \n" is sent as "010". An all-blank entry is sent as an
    // empty string.
    const std::string value = ui::Text::trimWhitespaceAndNewlines(titleEditText->text());
    auto manager = AppDelegate::sharedLoginManager();
    // Without a login manager the user id, and below the password, go out empty.
    const std::optional<std::string> userId = manager ? manager->getUserId() : std::nullopt;
    std::string_view key;
    std::optional<std::string> body;
    // Only rows 0, 2, 4 and 5 are saved. Any other row returns before the loading view starts.
    if (*currentIndex == 0) {
        RP_PersonalNoti_S request;
        request.setUID(userId);
        request.setNoti(value);
        key = CommandKey::personalNoti;
        body = EntityHandler::forClass<RP_PersonalNoti_S>().convertToJson(request);
    } else if (*currentIndex == 2 || *currentIndex == 4 || *currentIndex == 5) {
        // Rows 2, 4 and 5 share one my-info request that carries the sign-in id and password. Only
        // the edited field is set in it.
        RP_MyInfo_S request;
        request.setLoginId(userId);
        // The server checks the password of the sign-in; it is sent, never logged.
        request.setPwd(manager ? manager->inputUserPw() : std::nullopt);
        if (*currentIndex == 2)
            request.setBiz(value);
        else if (*currentIndex == 4)
            request.setMob1(value);
        else
            request.setEml1(value);
        key = CommandKey::myinfo;
        body = EntityHandler::forClass<RP_MyInfo_S>().convertToJson(request);
    } else {
        return;
    }
    // Started only once a body exists. Every path of responseTcpData stops it again.
    startLoadingView();
    // The command key doubles as the request key, which is how responseTcpData tells a notice
    // answer from a my-info answer.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void MyProfileEditCellViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                      const std::optional<std::string>& responseCode,
                                                      const std::optional<std::string>& data, bool,
                                                      const std::optional<std::string>&,
                                                      const RequestKey& requestKey) {
    // A missing key becomes "" and takes the early return below.
    const std::string key = requestKey.asString().value_or("");
    if (key != CommandKey::personalNoti && key != CommandKey::myinfo) {
        stopLoadingView();
        return;
    }
    // Success needs all three: a success status, the "svok" code and a body.
    const bool ok = status == CommHandler::statusSuccess && responseCode == "svok" && data;
    std::shared_ptr<RP_PersonalNoti_S> notice;
    std::shared_ptr<RP_MyInfo_S> info;
    if (ok && key == CommandKey::personalNoti)
        notice = EntityHandler::forClass<RP_PersonalNoti_S>().convert<RP_PersonalNoti_S>(*data);
    else if (ok)
        info = EntityHandler::forClass<RP_MyInfo_S>().convert<RP_MyInfo_S>(*data);
    // An answer without the saved value is no confirmation: nothing would tell what was stored.
    const bool confirmed = (notice && notice->noti()) || (info && ((currentIndex == 2 && info->biz()) ||
                                                                   (currentIndex == 4 && info->mob1()) ||
                                                                   (currentIndex == 5 && info->eml1())));
    // A transport success that is not confirmed shows the message for statusSuccess. A transport
    // failure shows the message for its own status.
    if (!confirmed) {
        showDialog(errorMessageKey(ok ? CommHandler::statusSuccess : status), nullptr, 0);
        stopLoadingView();
        return;
    }
    // The save handlers, which also close the editor, run only when a delegate is set.
    if (delegate) {
        // The weak handle lets a closed editor go. The handler runs on a later main-loop pass,
        // after stopLoadingView below.
        std::weak_ptr<MyProfileEditCellViewController> weak = self();
        ui::RunLoop::main().async([weak, notice, info] {
            if (auto s = weak.lock()) {
                // notice is set only for a personal-notice answer, so the else branch always has
                // info.
                if (notice)
                    s->onPersonalNotiSaved(notice);
                else
                    s->onMyInfoSaved(info);
            }
        });
    }
    stopLoadingView();
}

void MyProfileEditCellViewController::onPersonalNotiSaved(const std::shared_ptr<RP_PersonalNoti_S>& model) {
    // Closes first, then reports. currentIndex is 0 on this path, so value_or(0) never changes the
    // index.
    dismiss(true);
    // The model has percent-decoded the notice already; decoding again would change a "%" typed in it.
    const std::string notice = model->noti().value_or("");
    if (delegate)
        delegate->onProfileEdited(currentIndex.value_or(0), notice);
    // The login manager gets the same text the delegate got.
    if (auto manager = AppDelegate::sharedLoginManager())
        manager->setPersonalNotice(notice);
}

void MyProfileEditCellViewController::onMyInfoSaved(const std::shared_ptr<RP_MyInfo_S>& model) {
    // The editor is dismissed even when the row index matches none of the three fields and the
    // method returns early.
    dismiss(true);
    auto manager = AppDelegate::sharedLoginManager();
    std::string value;
    if (currentIndex == 5)
        value = model->eml1().value_or("");
    else if (currentIndex == 4)
        value = model->mob1().value_or("");
    else if (currentIndex == 2)
        value = model->biz().value_or("");
    else
        return;
    if (delegate)
        delegate->onProfileEdited(*currentIndex, value);
    // The delegate has already been told, so a missing login manager only skips the local copy.
    if (!manager)
        return;
    // Rows 5 and 4 are checked first; the final else can only be row 2, because any other row
    // returned above.
    if (currentIndex == 5)
        manager->setEmail(value);
    else if (currentIndex == 4)
        manager->setMobile(value);
    else
        manager->setBiz(value);
}
