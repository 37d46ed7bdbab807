/*
 * Shows one person's profile: a head with photo, name, presence and edit, copy, chat and message
 * buttons, above a list of rows built from the detail the server returns. viewWillAppear chooses
 * the buttons by uTY and requests the detail. responseTcpData stores that detail, rebuilds the
 * rows through showProfile and reloads the table; it also applies the answer to a memo save. Row
 * buttons confirm calls and dial them, compose texts and mail, or open the memo editor, whose text
 * comes back through onProfileEdited and is sent to the server. The copy button saves the person
 * to the device's contacts after an access check and a same-name check.
 */
#include "profile/MemberProfileViewController.h"

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/MemberDetailModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/CommHandler.h"
#include "messagebox/SendMessageViewController.h"
#include "organisation/SearchViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "platform/services/ContactStore.h"
#include "platform/services/OpeningAlert.h"
#include "profile/MemberProfileEditCellViewController.h"
#include "profile/ProfileCellBaseView.h"
#include "profile/ProfileVC.h"
#include "ui/layout/ControlHelper.h"

namespace {

// True only for text with something left after trimming, so nullopt, "" and "  " all count as
// blank and get no call, text or mail button.
bool nonBlank(const std::optional<std::string>& text) {
    return text && !ui::Text::trimWhitespaceAndNewlines(*text).empty();
}

// One row: its icon file, its localized title and its content, with nullopt shown as an empty
// string.
std::shared_ptr<ProfileData> row(const char* image, const char* titleKey,
                                 const std::optional<std::string>& content) {
    return std::make_shared<ProfileData>(image, localizedMessage(titleKey), content.value_or(""));
}

}  // namespace

// --- head

MemberProfileViewController::MemberProfileTopLayout::MemberProfileTopLayout() {
    const ui::EdgeInsets insets{10, 5, 10, 5};
    editButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_list_edit.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 40, 0, 14, std::nullopt);
    copyButton = ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_copy.png"),
                                             nullptr, nullptr, nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    // Both head buttons get the same padding around their image and the same rounded corners.
    for (const auto& button : {editButton, copyButton}) {
        button->setImageEdgeInsets(insets);
        button->layer().cornerRadius = 4;
    }
    // The chat and message buttons sit in a strip whose background is the quick-menu picture;
    // stripParams places that strip inside the head.
    buttonsLayout = std::make_shared<UILinearLayout>();
    buttonsLayout->layer().contents = AppFunc::loadBundleImage("navigation_quick_menu.png");
    auto stripParams = ControlHelper::addParams(*this, false, false, false, false, 99, 40, 60, 210, 0, 0);
    stripParams->baseView = buttonsLayout;
    chatButton = ControlHelper::createLinearButton(*buttonsLayout, false, std::nullopt, std::nullopt,
                                                   AppFunc::loadBundleImage("navigation_chat.png"), nullptr,
                                                   nullptr, nullptr, 30, 30, 5, 13, 0, 0, 14, std::nullopt);
    msgButton = ControlHelper::createLinearButton(*buttonsLayout, false, std::nullopt, std::nullopt,
                                                  AppFunc::loadBundleImage("navigation_message.png"), nullptr,
                                                  nullptr, nullptr, 30, 30, 5, 13, 0, 0, 14, std::nullopt);
    for (const auto& button : {chatButton, msgButton}) {
        button->setImageEdgeInsets({3, 3, 3, 3});
        button->layer().cornerRadius = 4;
    }
    addSubview(editButton);
    addSubview(copyButton);
    addSubview(buttonsLayout);
    buttonsLayout->addSubview(chatButton);
    buttonsLayout->addSubview(msgButton);
    auto* raw = this;
    // Each target is registered with alive_ and calls its member through the raw pointer, so no
    // button holds an owning reference to the head.
    auto on = [&](const std::shared_ptr<ui::Button>& button, void (MemberProfileTopLayout::*action)()) {
        button->addTarget(
            alive_, [raw, action](ui::Control&, const ui::Event*) { (raw->*action)(); },
            ui::ControlEvent::touchUpInside);
    };
    on(editButton, &MemberProfileTopLayout::onEditClick);
    on(copyButton, &MemberProfileTopLayout::onCopyClick);
    on(chatButton, &MemberProfileTopLayout::newChatClick);
    on(msgButton, &MemberProfileTopLayout::newMsgClick);
}

// The screen is reached through the weak parentVC, which viewDidLoad sets; before that, or once
// the screen is freed, this is null and every head button does nothing.
std::shared_ptr<MemberProfileViewController> MemberProfileViewController::MemberProfileTopLayout::owner()
    const {
    return std::dynamic_pointer_cast<MemberProfileViewController>(parentVC.lock());
}

// The profile is dismissed first and the chat started from the completion; the weak reference
// skips the start if the screen is gone by then.
void MemberProfileViewController::MemberProfileTopLayout::newChatClick() {
    if (auto screen = owner()) {
        std::weak_ptr<MemberProfileViewController> weak = screen;
        screen->dismiss(false, [weak] {
            if (auto s = weak.lock())
                s->startChat();
        });
    }
}

// Same order as newChatClick: dismiss, then hand the composer to the hub.
void MemberProfileViewController::MemberProfileTopLayout::newMsgClick() {
    if (auto screen = owner()) {
        std::weak_ptr<MemberProfileViewController> weak = screen;
        screen->dismiss(false, [weak] {
            if (auto s = weak.lock())
                s->sendMessage();
        });
    }
}

void MemberProfileViewController::MemberProfileTopLayout::onEditClick() {
    if (auto screen = owner())
        screen->openPrivateAddrEdit();
}

void MemberProfileViewController::MemberProfileTopLayout::onCopyClick() {
    if (auto screen = owner())
        screen->copyToContacts();
}

// --- screen

MemberProfileViewController::PrivateAddrEditorMaker& MemberProfileViewController::privateAddrEditorMaker() {
    // One maker for the whole program; while it is empty, openPrivateAddrEdit does nothing.
    static PrivateAddrEditorMaker maker;
    return maker;
}

void MemberProfileViewController::registerFactory() {
    // Lets the search screen open a profile: the id and kind go into uID and uTY, and the hub is
    // kept weakly, which later decides whether chat and message are offered.
    SearchViewController::memberProfileMaker() = [](const std::optional<std::string>& id, std::int32_t kind,
                                                    std::weak_ptr<CommunicationVCDelegate> hub) {
        auto screen = std::make_shared<MemberProfileViewController>();
        screen->uID = id;
        screen->uTY = kind;
        screen->communicationVCDelegate = std::move(hub);
        return screen;
    };
}

MemberProfileViewController::MemberProfileViewController() {
    // The head takes a fixed-height slot at the top, and the table's top margin is set to that
    // same height so the list starts below the head.
    auto headParams = screenLayout->addParamsWithHeight(ProfileTopBaseLayout::height);
    profileLayout = std::make_shared<MemberProfileTopLayout>();
    headParams->baseView = profileLayout;
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = ProfileTopBaseLayout::height;
    overScrollTableView->registerCellFactory(DEF_PROFILEBASEVIEW_NAME,
                                             [] { return std::make_shared<ProfileCellBaseView>(); });
    screenLayout->addSubview(profileLayout);
}

MemberProfileViewController::~MemberProfileViewController() {
    // Drops the channel's pending requests for this receiver as the screen goes away.
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

std::shared_ptr<MemberProfileViewController> MemberProfileViewController::self() {
    return std::dynamic_pointer_cast<MemberProfileViewController>(sharedController());
}

void MemberProfileViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    // The head's buttons reach the screen only through this weak link, so until it is set they do
    // nothing.
    profileLayout->parentVC = self();
}

void MemberProfileViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // Chat and message go through the hub that opened the profile; without one they are not offered.
    const bool hub = !communicationVCDelegate.expired();
    // uTY 1 shows copy and, with a hub, the chat strip; uTY 2 shows edit and copy but hides the
    // strip and the presence icon; any other kind leaves edit and copy as they are and sets only
    // the strip.
    if (uTY == 1) {
        profileLayout->editButton->setHidden(true);
        profileLayout->copyButton->setHidden(false);
        profileLayout->buttonsLayout->setHidden(!hub);
    } else if (uTY == 2) {
        profileLayout->editButton->setHidden(false);
        profileLayout->copyButton->setHidden(false);
        profileLayout->buttonsLayout->setHidden(true);
        profileLayout->presenseImageView->setHidden(true);
    } else {
        profileLayout->buttonsLayout->setHidden(!hub);
    }
    // The detail is fetched on every appearance, so coming back from a composer or editor shows it
    // fresh.
    RP_UserDetail_S body;
    body.setUID(uID);
    body.setUTY(uTY.value_or(0));
    startLoadingView();
    send(CommandKey::getUserDetail, EntityHandler::forClass<RP_UserDetail_S>().convertToJson(body));
}

// The command is sent both as its code and as the RequestKey; responseTcpData tells the answers
// apart by that key.
void MemberProfileViewController::send(std::string_view key, const std::optional<std::string>& body) {
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

std::shared_ptr<ui::TableViewCell> MemberProfileViewController::cellForRow(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<ProfileCellBaseView>(DEF_PROFILEBASEVIEW_NAME, indexPath);
    cell->parentVC = self();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    cell->fitTitleColumn(dataList);
    // A row at or past the list's end, as while no detail has loaded, is returned empty rather
    // than read.
    if (indexPath.row < rowCount(dataList))
        cell->setData(std::any_cast<std::shared_ptr<ProfileData>>(
            (*dataList)[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

void MemberProfileViewController::showProfile() {
    if (!userDetail)
        return;
    const auto& d = *userDetail;
    profileLayout->profileImageView->setPic(d.pic());
    profileLayout->userNameTextView->setText(d.uNM().value_or(""));
    profileLayout->presenseImageView->setImage(AppFunc::presenceIconName(d.sta()));

    // Row buttons hold the screen weakly, so a row that outlives it does nothing instead of
    // keeping it alive.
    std::weak_ptr<MemberProfileViewController> weak = self();
    auto action = [weak](void (MemberProfileViewController::*method)()) {
        return [weak, method] {
            if (auto s = weak.lock())
                (s.get()->*method)();
        };
    };
    // A member (uTY 1) also gets a notice row and an office phone row, giving 8 rows against 6 for
    // anyone else, with the memo last in both.
    const bool member = uTY == 1;
    auto rows = std::make_shared<ListRows>();
    if (member)
        rows->push_back(row("list_color_icon_notice.png", "MYPROFILEMESSAGE", d.personalNotiInfo()));
    rows->push_back(row("list_color_icon_group_tree.png", "MYPROFILEDEPARTMENT", d.dept()));
    rows->push_back(row("list_color_icon_work.png", "MYPROFILEBIZ", d.biz()));
    if (member) {
        auto tel = row("list_color_icon_ip_phone.png", "MYPROFILETEL", d.tel1());
        // Phone status is shown only beside a number that is not blank.
        if (nonBlank(d.tel1()))
            tel->telStatus = d.telSta();
        rows->push_back(tel);
    }
    auto tel2 = row("list_color_icon_ip_phone.png", "PRIVATEPROFILETEL", d.tel2());
    if (nonBlank(d.tel2())) {
        tel2->button1Image = AppFunc::loadBundleImage("list_color_icon_outgoing.png");
        tel2->button1Func = action(&MemberProfileViewController::callTel2);
    }
    rows->push_back(tel2);
    auto mobile = row("list_color_icon_cellphone.png", "MYPROFILEMOBILE", d.mob1());
    if (nonBlank(d.mob1())) {
        mobile->button1Image = AppFunc::loadBundleImage("list_color_icon_sms.png");
        mobile->button1Func = action(&MemberProfileViewController::sendSMS);
        mobile->button2Image = AppFunc::loadBundleImage("list_color_icon_outgoing.png");
        mobile->button2Func = action(&MemberProfileViewController::callMobile);
    }
    rows->push_back(mobile);
    auto mail = row("list_color_icon_email.png", "MYPROFILEEMAIL", d.eml1());
    if (nonBlank(d.eml1())) {
        mail->button1Image = AppFunc::loadBundleImage("list_color_icon_mailing.png");
        mail->button1Func = action(&MemberProfileViewController::sendEMail);
    }
    rows->push_back(mail);
    // The memo row always has its edit button, even while no memo exists.
    auto memo = row("list_color_icon_memo.png", "MYPROFILEMEMO", d.memo() ? d.memo()->memo() : std::nullopt);
    memo->button1Image = AppFunc::loadBundleImage("list_color_icon_write.png");
    memo->button1Func = action(&MemberProfileViewController::modifyMemo);
    rows->push_back(memo);
    dataList = rows;
}

// --- answers

void MemberProfileViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                  const std::optional<std::string>& responseCode,
                                                  const std::optional<std::string>& data, bool,
                                                  const std::optional<std::string>&,
                                                  const RequestKey& requestKey) {
    // Answers to anything but the two requests this screen sends only stop the spinner.
    const std::string key = requestKey.asString().value_or("");
    if (key != CommandKey::getUserDetail && key != CommandKey::setUserMemo) {
        stopLoadingView();
        return;
    }
    // Success needs all three: the transport status, the svok code and a body.
    const bool ok = status == CommHandler::statusSuccess && responseCode == "svok" && data;
    // An unreadable body counts as a failed exchange: the screen keeps what it shows.
    bool taken = false;
    if (ok && key == CommandKey::getUserDetail) {
        if (auto answer = EntityHandler::forClass<RP_UserDetail_R>().convert<RP_UserDetail_R>(*data)) {
            userDetail = answer;
            showProfile();
            overScrollTableView->reloadData();
            taken = true;
        }
    } else if (ok && userDetail) {
        if (auto answer = EntityHandler::forClass<RP_SetUserMemo_S>().convert<RP_SetUserMemo_S>(*data)) {
            if (!userDetail->memo())
                userDetail->setMemo(std::make_shared<RP_UserDetail_Memo_R>());
            // The memo text echoed by the server is what is stored and shown.
            userDetail->memo()->setMemo(answer->memo());
            // The memo row is the last of either set.
            if (const long rows = rowCount(dataList); rows > 0) {
                auto memoRow = std::any_cast<std::shared_ptr<ProfileData>>(dataList->back());
                memoRow->content = answer->memo().value_or("");
                overScrollTableView->reloadData();
            }
            taken = true;
        }
    }
    // A good exchange with a body that would not parse is reported as statusSuccess; a failed one
    // by its own status.
    if (!taken)
        showDialog(errorMessageKey(ok ? CommHandler::statusSuccess : status), nullptr, 0);
    stopLoadingView();
}

// --- calls, texts and mail

void MemberProfileViewController::confirmCall(const std::optional<std::string>& number, int tag) {
    // A blank number asks nothing; the tag tells onDialogResult which number the user agreed to
    // call.
    if (!nonBlank(number))
        return;
    auto me = self();
    CommonDialog::showDialog(me, std::static_pointer_cast<CommonDialogDelegate>(me),
                             localizedMessage("DIALOGTITLECALLNUMBER"),
                             localizedMessage("DIALOGTEXTCALLNUMBER"), localizedMessage("COMMON_CANCEL"),
                             localizedMessage("COMMON_OK"), tag);
}

void MemberProfileViewController::callMobile() {
    if (userDetail)
        confirmCall(userDetail->mob1(), tagCallMobile);
}

void MemberProfileViewController::callTel2() {
    if (userDetail)
        confirmCall(userDetail->tel2(), tagCallTel2);
}

void MemberProfileViewController::dialMobile() {
    if (userDetail)
        openTelURL(userDetail->mob1());
}

void MemberProfileViewController::dialTel2() {
    if (userDetail)
        openTelURL(userDetail->tel2());
}

void MemberProfileViewController::openTelURL(const std::optional<std::string>& number) {
    // Only what a phone number is written with reaches the dialler.
    if (!ProfileVC::isDiallable(number))
        return;
    ui::openTappedLink("tel://" + *number, view());
}

void MemberProfileViewController::onDialogResult(int buttonIndex, int tag) {
    // For the call dialogs index 1 is OK, so only OK dials; for the same-name dialog index 0 is
    // Yes, so a duplicate is saved only if the user agrees.
    if (tag == tagCallMobile && buttonIndex == 1)
        dialMobile();
    else if (tag == tagCallTel2 && buttonIndex == 1)
        dialTel2();
    else if (tag == tagSameName && buttonIndex == 0)
        saveToDeviceContacts();
}

void MemberProfileViewController::sendSMS() {
    // Nothing happens on a device that cannot send texts; a missing number would become an empty
    // recipient.
    if (!userDetail || !ui::MessageComposeViewController::canSendText())
        return;
    auto composer = std::make_shared<ui::MessageComposeViewController>();
    composer->setMessageComposeDelegate(
        std::static_pointer_cast<ui::MessageComposeViewControllerDelegate>(self()));
    composer->setRecipients({userDetail->mob1().value_or("")});
    present(composer, true);
}

void MemberProfileViewController::sendEMail() {
    if (!userDetail || !ui::MailComposeViewController::canSendMail())
        return;
    auto composer = std::make_shared<ui::MailComposeViewController>();
    composer->setMailComposeDelegate(std::static_pointer_cast<ui::MailComposeViewControllerDelegate>(self()));
    composer->setToRecipients({userDetail->eml1().value_or("")});
    present(composer, true);
}

// Both composers are closed whatever the result; the result is not looked at.
void MemberProfileViewController::didFinishWithResult(ui::MessageComposeViewController& controller,
                                                      ui::MessageComposeResult) {
    controller.dismiss(false);
}

void MemberProfileViewController::didFinishWithResult(ui::MailComposeViewController& controller,
                                                      ui::MailComposeResult,
                                                      const std::optional<std::string>&) {
    controller.dismiss(false);
}

std::vector<ui::KeyCommand> MemberProfileViewController::keyCommands() {
    // Escape goes back through the head's key command.
    return {profileLayout->escapeGoesBack()};
}

// --- memo

void MemberProfileViewController::modifyMemo() {
    // The editor keeps this screen as its delegate, strongly, for as long as the editor lives.
    auto editor = std::make_shared<MemberProfileEditCellViewController>();
    editor->delegate = std::static_pointer_cast<MemberProfileEditCellVCDelegate>(self());
    // memoIndex marks the edit, so onProfileEdited can tell a memo from any other index.
    editor->currentIndex = memoIndex;
    editor->currentTitle = localizedMessage("DIALOGTITLEEDITMEMO");
    editor->currentContent = userDetail && userDetail->memo() ? userDetail->memo()->memo() : std::nullopt;
    present(editor, true);
}

void MemberProfileViewController::onProfileEdited(int index, const std::string& text) {
    // The memo is saved for either kind of person, whatever the number of rows shown.
    if (index != memoIndex || !userDetail)
        return;
    RP_UserDetail_Memo_R memo;
    // An existing post-it id is sent back with the new text; without one the id is an empty
    // string.
    memo.setPostItId(userDetail->memo() && userDetail->memo()->postItId() ? userDetail->memo()->postItId()
                                                                          : std::optional<std::string>(""));
    memo.setMemo(text);
    RP_SetUserMemo_S body;
    body.setUID(userDetail->uID());
    body.setUTY(userDetail->uTY());
    // The memo travels inside the request as its own JSON text.
    body.setMemo(EntityHandler::forClass<RP_UserDetail_Memo_R>().convertToJson(memo));
    startLoadingView();
    send(CommandKey::setUserMemo, EntityHandler::forClass<RP_SetUserMemo_S>().convertToJson(body));
}

// --- private entry

std::shared_ptr<RP_DptUser_R> MemberProfileViewController::dptUserFromDetail() const {
    // Copies the detail into the member type that the chat, message and private-address editors
    // take; null while no detail is loaded.
    if (!userDetail)
        return nullptr;
    const auto& d = *userDetail;
    auto user = std::make_shared<RP_DptUser_R>();
    user->setUID(d.uID());
    user->setUNM(d.uNM());
    user->setGNM(d.gNM());
    user->setCNM(d.cNM());
    user->setDept(d.dept());
    user->setNickNM(d.nickNM());
    user->setTeamNM(d.teamNM());
    user->setPoz(d.poz());
    user->setBiz(d.biz());
    user->setTel1(d.tel1());
    user->setMob1(d.mob1());
    user->setEml1(d.eml1());
    user->setEml2(d.eml2());
    user->setFax1(d.fax1());
    user->setPic(d.pic());
    user->setIp(d.ip());
    // The memo is reduced to its text; its post-it id is not carried over.
    user->setMemo(d.memo() ? d.memo()->memo() : std::nullopt);
    user->setUTY(d.uTY());
    user->setTelTY(d.telTY());
    user->setSta(d.sta());
    user->setTelSta(d.telSta());
    user->setIsDel(d.isDel());
    return user;
}

void MemberProfileViewController::openPrivateAddrEdit() {
    const auto& maker = privateAddrEditorMaker();
    // Needs a registered maker and a loaded detail; a maker that returns null also shows nothing.
    if (!maker || !userDetail)
        return;
    auto editor = maker(PrivateAddrEdit{gID, gNM, gTY, dptUserFromDetail(),
                                        std::static_pointer_cast<PrivateAddrUserEditVCDelegate>(self())});
    if (editor)
        present(editor, true);
}

// Applies the editor's saved fields to the detail in place, rebuilds the rows and posts
// PrivateAddrInfoUpdated; fields the change does not carry, such as nickname, team and presence,
// keep their old values.
void MemberProfileViewController::onUserModified(const std::shared_ptr<RP_UserAddModify_S>& change) {
    if (!change || !userDetail)
        return;
    auto& d = *userDetail;
    d.setUID(change->uID());
    d.setUNM(change->uNM());
    d.setGNM(change->gNM());
    d.setCNM(change->cNM());
    d.setDept(change->dept());
    d.setPoz(change->poz());
    d.setBiz(change->biz());
    d.setTel1(change->tel1());
    d.setMob1(change->mob1());
    d.setEml1(change->eml1());
    d.setEml2(change->eml2());
    d.setFax1(change->fax1());
    d.setPic(change->pic());
    if (!d.memo())
        d.setMemo(std::make_shared<RP_UserDetail_Memo_R>());
    d.memo()->setMemo(change->memo());
    showProfile();
    overScrollTableView->reloadData();
    ui::NotificationCenter::defaultCenter().post("PrivateAddrInfoUpdated", change);
}

// --- chat and message

void MemberProfileViewController::startChat() {
    // Both chat and message need the hub that opened the profile and a loaded detail; the room is
    // requested with this one person as its only member.
    auto hub = communicationVCDelegate.lock();
    auto user = dptUserFromDetail();
    if (!hub || !user)
        return;
    hub->requestCreateChatRoom(std::nullopt, entity::ModelList<RP_DptUser_R>{user}, std::nullopt);
}

void MemberProfileViewController::sendMessage() {
    auto hub = communicationVCDelegate.lock();
    auto user = dptUserFromDetail();
    if (!hub || !user)
        return;
    auto composer = std::make_shared<SendMessageViewController>();
    composer->__users = entity::ModelList<RP_DptUser_R>{user};
    composer->__groups = std::nullopt;
    hub->presentComposer(composer);
}

// --- device contacts

void MemberProfileViewController::copyToContacts() {
    // Undecided access asks the user and goes on only if granted, back on the main loop; denied
    // access shows a notice; any other status does nothing.
    switch (ui::ContactStore::authorizationStatus()) {
        case ui::ContactAuthorizationStatus::notDetermined: {
            std::weak_ptr<MemberProfileViewController> weak = self();
            ui::ContactStore().requestAccess([weak](bool granted, std::optional<ui::ContactError>) {
                if (!granted)
                    return;
                ui::RunLoop::main().async([weak] {
                    if (auto s = weak.lock())
                        s->checkSameNameContact();
                });
            });
            break;
        }
        case ui::ContactAuthorizationStatus::denied:
            CommonDialog::showDialog(self(), nullptr, std::nullopt,
                                     localizedMessage("DIALOGCANNOTACCESSCONTACTS"),
                                     localizedMessage("COMMON_OK"), std::nullopt, 0);
            break;
        case ui::ContactAuthorizationStatus::authorized:
            checkSameNameContact();
            break;
        default:
            break;
    }
}

void MemberProfileViewController::checkSameNameContact() {
    // Without a name there is nothing to match, and nothing is saved.
    if (!userDetail || !userDetail->uNM() || userDetail->uNM()->empty())
        return;
    const std::string name = *userDetail->uNM();
    ui::ContactStore store;
    ui::ContactError error;
    bool same = false;
    // Stops after the first container holding a contact whose full name equals the person's name
    // exactly; a container that lists no contacts counts as empty.
    for (const auto& container : store.containers(&error)) {
        const auto contacts = store.unifiedContactsInContainer(container.identifier);
        for (const auto& contact : contacts.value_or(std::vector<ui::Contact>{}))
            if (ui::ContactFormatter::fullName(contact) == name)
                same = true;
        if (same)
            break;
    }
    // With no match the contact is saved at once; with one, the user is asked, and Yes saves a
    // second entry with the same name.
    if (!same) {
        saveToDeviceContacts();
        return;
    }
    auto me = self();
    CommonDialog::showDialog(me, std::static_pointer_cast<CommonDialogDelegate>(me), std::nullopt,
                             localizedMessage("DIALOGTEXTSAMENAMEEXISTONCONTACT"),
                             localizedMessage("COMMON_YES"), localizedMessage("COMMON_CANCEL"), tagSameName);
}

bool MemberProfileViewController::showsLoadedPhoto() const {
    const auto& photo = profileLayout->profileImageView;
    // Only a photo the person has, and one already loaded into the view, can be saved.
    if (!ProfileTopBaseLayout::hasPhoto(photo->sPic) || !photo->image())
        return false;
    // The placeholders are pictures too; only the person's own photo is worth saving.
    const auto shown = photo->image()->pngData();
    // The PNG bytes shown are compared with each placeholder picture; any match means there is no
    // real photo.
    for (const auto& placeholder : {ui::Image::named(ProfileImageView::placeholderImageName),
                                    AppFunc::loadBundleImage(ProfileImageView::failureImageFile)})
        if (placeholder && placeholder->pngData() == shown)
            return false;
    return true;
}

void MemberProfileViewController::saveToDeviceContacts() {
    if (!userDetail)
        return;
    const auto& d = *userDetail;
    ui::Contact contact;
    // Only fields present in the detail are set; tel2 is saved as main and mob1 as mobile, while
    // tel1 is not copied.
    if (d.uNM())
        contact.givenName = *d.uNM();
    if (d.cNM())
        contact.organizationName = *d.cNM();
    if (d.dept())
        contact.departmentName = *d.dept();
    if (d.poz())
        contact.jobTitle = *d.poz();
    if (d.tel2())
        contact.phoneNumbers.push_back({ui::ContactLabel::main, *d.tel2()});
    if (d.mob1())
        contact.phoneNumbers.push_back({ui::ContactLabel::mobile, *d.mob1()});
    if (d.eml1())
        contact.emailAddresses.push_back({ui::ContactLabel::other, *d.eml1()});
    if (showsLoadedPhoto())
        contact.imageData = profileLayout->profileImageView->image()->pngData();
    ui::ContactSaveRequest request;
    request.addContact(std::move(contact));
    // The toast reports whether the store accepted the save request.
    const bool saved = ui::ContactStore().execute(request);
    showToast(localizedMessage(saved ? "TOASTWARNINGADDRESSSAVED" : "TOASTWARNINGADDRESSFAILED"),
              ui::Color(0, 0, 0, 0.8), ui::Color::whiteColor(), 2.5F);
}
