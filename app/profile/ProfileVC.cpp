/*
 * The profile screen shows a member's details in a single table: row 0 is a ProfileMainCell and
 * every later row is a ProfileSubCell whose content depends on its row number. viewDidLoad sends a
 * getUserDetail request over the TCP channel, and the table stays empty until handleResponse
 * stores the decoded userDetail and reloads it. The screen is the delegate of both cell types, so
 * their buttons come back here as calls, texts, mail, memo and notice edits, chats and notes.
 * Edits are sent as further requests; their answers are applied on the main run loop through weak
 * references, and every answer ends the loading indicator started with its request.
 */
#include "profile/ProfileVC.h"

#include "core/API.h"
#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "core/TopViewController.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/MemberDetailModels.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/SendNoteViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/OpeningAlert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "profile/ChatRoomOpener.h"
#include "ui/popup/LoadingView.h"
#include "ui/views/SheetPanelSupport.h"

std::shared_ptr<ProfileVC> ProfileVC::self() {
    // The result is null when the controller is not held by a shared pointer of this type; send
    // checks for this case.
    return std::dynamic_pointer_cast<ProfileVC>(sharedController());
}

void ProfileVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    topBar = std::make_shared<ui::View>();
    topBar->setBackgroundColor(ui::Color::fromRGB255(0, 131, 212));
    backButton = std::make_shared<ui::Button>();
    backButton->setTitle(std::string("〈"), ui::ControlState::normal);
    backButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    backButton->titleLabel()->setFont(ui::Font::named("Helvetica-Bold", 22));
    mainTitle = std::make_shared<ui::Label>();
    mainTitle->setText("프로필");
    mainTitle->setFont(ui::Font::named("Helvetica-Bold", 18));
    mainTitle->setTextColor(ui::Color::whiteColor());
    mainTitle->setTextAlignment(ui::TextAlignment::center);
    topBar->addSubview(mainTitle);
    topBar->addSubview(backButton);
    profileTableView = std::make_shared<ui::TableView>();
    profileTableView->setSeparatorColor(ui::Color::fromRGB255(221, 221, 221));
    profileTableView->setSeparatorInset({0, 20, 0, 0});
    root->addSubview(profileTableView);
    root->addSubview(topBar);
}

void ProfileVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto me = self();
    // The table's data source and delegate are set before the detail request goes out, so the
    // answer's reloadData has a table to fill.
    profileTableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    profileTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    registCell();
    requestUserDetail();
    auto manager = AppDelegate::sharedLoginManager();
    const std::optional<std::string> ownId =
        manager && manager->loginData() ? manager->loginData()->userId() : std::nullopt;
    // The own-profile flag is settled before any answer can arrive, and the row count and the
    // cells' buttons depend on it.
    if (uID == ownId)
        isMyProfile = true;
    if (isMyProfile)
        mainTitle->setText("프로필 편집");
    std::weak_ptr<ProfileVC> weak = me;
    // The back button and the right swipe both hold the screen weakly and do the same as Escape.
    backButton->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->onClickBack();
        },
        ui::ControlEvent::touchUpInside);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->onClickBack();
    });
    swipe->setDirection(ui::swipeDirectionRight);
    view()->addGestureRecognizer(swipe);
}

void ProfileVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = windowSafeAreaInsets().top;
    // The bar reaches up under the safe-area inset, while its contents start below it.
    topBar->setFrame({0, 0, bounds.width(), top + topBarHeight});
    backButton->setFrame({0, top, 50, topBarHeight});
    mainTitle->setFrame({50, top + 10, bounds.width() - 100, 30});
    const double tableTop = top + topBarHeight;
    // tableViewConstraint is the current keyboard height, so with a 300-point keyboard the table
    // ends 300 points above the bottom.
    profileTableView->setFrame(
        {0, tableTop, bounds.width(), bounds.height() - tableTop - tableViewConstraint});
}

void ProfileVC::onKeyboardShow(double height, double, ui::AnimationOptions) {
    tableViewConstraint = height;
    // Marking the view for layout re-runs viewDidLayoutSubviews, which reads the new constraint.
    view()->setNeedsLayout();
}

void ProfileVC::onKeyboardHide(double, double, ui::AnimationOptions) {
    tableViewConstraint = 0;
    view()->setNeedsLayout();
}

void ProfileVC::registCell() {
    ui::log("registCell");
    // These identifiers must match the ones that cellForRowAtIndexPath dequeues with.
    profileTableView->registerCellFactory("ProfileMainCell",
                                          [] { return std::make_shared<ProfileMainCell>(); });
    profileTableView->registerCellFactory("ProfileSubCell",
                                          [] { return std::make_shared<ProfileSubCell>(); });
}

void ProfileVC::send(std::string_view key, const std::optional<std::string>& body) {
    auto me = self();
    if (!me)
        return;
    // The command key both picks the command code and becomes the request key that handleResponse
    // later uses to tell the answers apart.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(me),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void ProfileVC::requestUserDetail() {
    ui::log("requestUserDetail");
    showLoading();
    RP_UserDetail_S body;
    body.setUID(uID);
    // A missing user type is sent as 0.
    body.setUTY(uTY.value_or(0));
    send(CommandKey::getUserDetail, EntityHandler::forClass<RP_UserDetail_S>().convertToJson(body));
}

// --- table

long ProfileVC::numberOfRowsInSection(ui::TableView&, long) {
    // Before the detail arrives the table has no rows, so no cell ever reads an empty userDetail.
    if (!userDetail)
        return 0;
    return isMyProfile ? ownRowCount : memberRowCount;
}

double ProfileVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // These heights must match the frames the two cell types lay out in their own layoutSubviews.
    return indexPath.row == 0 ? ProfileMainCell::rowHeight : ProfileSubCell::rowHeight;
}

std::shared_ptr<ui::TableViewCell> ProfileVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    ui::log("cellForRowAt : [" + std::to_string(indexPath.section) + ", " + std::to_string(indexPath.row) +
            "]");
    auto me = self();
    if (indexPath.row == 0) {
        auto cell = table.dequeueReusableCell<ProfileMainCell>("ProfileMainCell", indexPath);
        // All fields are set before setCellData because it reads them, and a reused cell gets
        // fresh values each time.
        cell->isMyProfile = isMyProfile;
        cell->userInfo = userDetail;
        cell->delegate = std::static_pointer_cast<ProfileMainCellDelegate>(me);
        cell->setCellData();
        return cell;
    }
    auto cell = table.dequeueReusableCell<ProfileSubCell>("ProfileSubCell", indexPath);
    cell->isMyProfile = isMyProfile;
    cell->userInfo = userDetail;
    cell->delegate = std::static_pointer_cast<ProfileSubCellDelegate>(me);
    // The sub cell chooses its title, value and buttons from this row number.
    cell->indexPath = indexPath;
    cell->setCellData();
    return cell;
}

// --- actions

void ProfileVC::onClickBack() {
    // Back, swipe and Escape all end here.
    close();
}

std::vector<ui::KeyCommand> ProfileVC::keyCommands() {
    // The cast assumes the responder given to the command is this screen.
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& profile) { static_cast<ProfileVC&>(profile).onClickBack(); }}};
}

void ProfileVC::close() {
    // A pushed screen is popped with animation; a presented one is dismissed without animation.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    else
        dismiss(false);
}

bool ProfileVC::isDiallable(const std::optional<std::string>& number) {
    // A missing, empty or whitespace-only number is refused.
    if (!number || number->find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    // Only what a phone number is written with may reach the dialler.
    return number->find_first_not_of("0123456789 +-()*#") == std::string::npos;
}

void ProfileVC::callNumber(const std::optional<std::string>& number) {
    if (!isDiallable(number))
        return;
    // Only numbers that pass isDiallable are put after the tel scheme, for example "+1 (555)
    // 010-2000" but not "12;34".
    ui::openTappedLink("tel://" + *number, view());
}

void ProfileVC::callTel2() {
    if (userDetail)
        callNumber(userDetail->tel2());
}

void ProfileVC::callMobile() {
    if (userDetail)
        callNumber(userDetail->mob1());
}

void ProfileVC::sendSMS() {
    // Without a detail, or when the device cannot send texts, nothing opens.
    if (!userDetail || !ui::MessageComposeViewController::canSendText())
        return;
    auto composer = std::make_shared<ui::MessageComposeViewController>();
    composer->setMessageComposeDelegate(
        std::static_pointer_cast<ui::MessageComposeViewControllerDelegate>(self()));
    // A member without a mobile number gets a composer with one empty recipient.
    composer->setRecipients({userDetail->mob1().value_or("")});
    present(composer, true);
}

void ProfileVC::sendEMail() {
    if (!userDetail || !ui::MailComposeViewController::canSendMail())
        return;
    auto composer = std::make_shared<ui::MailComposeViewController>();
    composer->setMailComposeDelegate(std::static_pointer_cast<ui::MailComposeViewControllerDelegate>(self()));
    composer->setToRecipients({userDetail->eml1().value_or("")});
    present(composer, true);
}

void ProfileVC::didFinishWithResult(ui::MessageComposeViewController&, ui::MessageComposeResult) {
    // Both composers are dismissed whatever their result.
    dismiss(false);
}

void ProfileVC::didFinishWithResult(ui::MailComposeViewController&, ui::MailComposeResult,
                                    const std::optional<std::string>&) {
    dismiss(false);
}

void ProfileVC::modifyMemo() {
    ui::log("modifyMemo()");
    // No memo is written on one's own profile; the edit popup starts from the existing memo when
    // there is one.
    if (isMyProfile || !userDetail)
        return;
    auto popup = EditPopupView::loadFromNib();
    popup->delegate2 = std::static_pointer_cast<editPopupDelegate>(self());
    popup->editType = EditPopupView::editMemo;
    if (userDetail->memo() && userDetail->memo()->memo())
        popup->previousString = *userDetail->memo()->memo();
    popup->show();
}

void ProfileVC::modifyNotice() {
    ui::log("modifyNotice()");
    // The own-profile check is made by ProfileMainCell::editNotice, not here.
    if (!userDetail)
        return;
    auto popup = EditPopupView::loadFromNib();
    popup->delegate2 = std::static_pointer_cast<editPopupDelegate>(self());
    popup->editType = EditPopupView::editPersonalNotice;
    if (userDetail->personalNotiInfo())
        popup->previousString = *userDetail->personalNotiInfo();
    popup->show();
}

void ProfileVC::requestPersonalNoti(const std::string& text) {
    RP_PersonalNoti_S body;
    auto manager = AppDelegate::sharedLoginManager();
    // The notice always belongs to the signed-in user, so the id comes from the login manager
    // rather than from the shown profile.
    body.setUID(manager ? manager->getUserId() : std::nullopt);
    body.setNoti(text);
    showLoading();
    send(CommandKey::personalNoti, EntityHandler::forClass<RP_PersonalNoti_S>().convertToJson(body));
}

void ProfileVC::requestSetUserMemo(const std::string& text) {
    if (!userDetail)
        return;
    RP_UserDetail_Memo_R memo;
    // The existing post-it id is sent back with the memo text, and it is left out when the member
    // has no memo yet.
    memo.setPostItId(userDetail->memo() ? userDetail->memo()->postItId() : std::nullopt);
    memo.setMemo(text);
    RP_SetUserMemo_S body;
    body.setUID(userDetail->uID());
    body.setUTY(userDetail->uTY());
    // The memo travels as a JSON string inside the request body, and as "{}" if it cannot be
    // converted.
    body.setMemo(EntityHandler::forClass<RP_UserDetail_Memo_R>().convertToJson(memo).value_or("{}"));
    showLoading();
    send(CommandKey::setUserMemo, EntityHandler::forClass<RP_SetUserMemo_S>().convertToJson(body));
}

void ProfileVC::createChat() {
    if (isMyProfile || !userDetail)
        return;
    showLoading();
    std::vector<std::string> ids;
    // A member without an id gives an empty member list.
    if (userDetail->uID())
        ids.push_back(*userDetail->uID());
    std::weak_ptr<ProfileVC> weak = self();
    std::make_shared<API>()->createRoomWithConfirm(ids, [weak](const std::shared_ptr<Model>& answer) {
        if (auto s = weak.lock())
            s->onCreateRoom(answer);
        else
            hideLoading();
    });
}

void ProfileVC::onCreateRoom(const std::shared_ptr<Model>& answer) {
    auto room = std::dynamic_pointer_cast<RP_CreateChatRoom_R>(answer);
    // An answer that is not a created room only ends the loading.
    if (!room) {
        hideLoading();
        return;
    }
    hideLoading();
    // The older screens show this profile too: there the older room takes the profile's place.
    if (ChatRoomOpener::onOlderScreens()) {
        const auto& factory = ScreenFactory::shared();
        auto older = factory.olderChatRoom ? factory.olderChatRoom(*room) : nullptr;
        auto below = presentingViewController();
        if (older && below) {
            // The older room is presented by the controller below only after this screen has been
            // dismissed, so the two never show at once.
            dismiss(false, [below, older] { below->present(older, true); });
            return;
        }
    }
    auto screen = ChatRoomOpener::makeChatScreen(room->roomId().value_or(""));
    if (screen) {
        ChatRoomOpener::selectChatTab();
        // The chat tab is selected first and the chat screen is pushed after pushDelay.
        ui::RunLoop::main().asyncAfter(ChatRoomOpener::pushDelay,
                                       [screen] { ChatRoomOpener::pushChatScreen(screen); });
    }
    // This screen closes in both cases, even when no chat screen could be made.
    close();
}

void ProfileVC::sendNote() {
    auto composer = std::make_shared<SendNoteViewController>();
    // The note is addressed to the member only when both the detail's id and userData exist;
    // otherwise the composer opens with no recipient.
    if (userDetail && userDetail->uID() && userData) {
        composer->toMemberList = {userData};
        composer->isReply = true;
    }
    std::weak_ptr<ProfileVC> weak = self();
    presentInSheetPanel(*this, composer, std::static_pointer_cast<SheetPanelControllerDelegate>(self()),
                        [weak] {
                            if (auto s = weak.lock())
                                s->dismissSheetPanel();
                        });
}

void ProfileVC::dismissSheetPanel() {
    dismissPresentedSheetPanel(*this);
    ui::log("dismissSheetPanel");
}

void ProfileVC::panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) {
    // Only the panel that this screen is presenting is re-laid out after a drag.
    if (presentedViewController().get() == &panel)
        panel.setLayout(sheetLayoutAfterDrag(velocity));
}

// --- answers

void ProfileVC::responseTcpData(std::int32_t status, std::int32_t,
                                const std::optional<std::string>& responseCode,
                                const std::optional<std::string>& data, bool,
                                const std::optional<std::string>&, const RequestKey& requestKey) {
    // A request key that is absent becomes the empty string, which matches no command and so only
    // ends the loading.
    handleResponse(status, responseCode, data, requestKey.asString().value_or(""));
}

void ProfileVC::handleResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                               const std::optional<std::string>& data, const std::string& requestKey) {
    const bool known = requestKey == CommandKey::getUserDetail || requestKey == CommandKey::personalNoti ||
                       requestKey == CommandKey::setUserMemo;
    if (known) {
        // Success needs all three: the success status, the "svok" response code and some data.
        const bool ok = status == CommHandler::statusSuccess && responseCode == "svok" && data;
        if (!ok) {
            // Every failed answer shows an alert, except a lost connection while the app is in the
            // background.
            if (!(status == CommHandler::statusNoConnection && _App::shared().isBackground))
                _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
        } else if (requestKey == CommandKey::getUserDetail) {
            // An answer that fails to decode leaves the previous detail and the table as they
            // were.
            if (auto answer = EntityHandler::forClass<RP_UserDetail_R>().convert<RP_UserDetail_R>(*data)) {
                userDetail = answer;
                profileTableView->reloadData();
                ui::log("response and reload tableview");
            }
        } else if (requestKey == CommandKey::personalNoti) {
            if (auto answer =
                    EntityHandler::forClass<RP_PersonalNoti_S>().convert<RP_PersonalNoti_S>(*data)) {
                std::weak_ptr<ProfileVC> weak = self();
                // The model has decoded the notice already.
                ui::RunLoop::main().async([weak, notice = answer->noti().value_or("")] {
                    if (auto s = weak.lock())
                        s->applyPersonalNoti(notice);
                });
            }
        } else if (auto answer =
                       EntityHandler::forClass<RP_SetUserMemo_S>().convert<RP_SetUserMemo_S>(*data)) {
            std::weak_ptr<ProfileVC> weak = self();
            // The memo from the answer is applied on the main run loop, and only while the screen
            // still exists.
            ui::RunLoop::main().async([weak, memo = answer->memo()] {
                if (auto s = weak.lock())
                    s->applyMemo(memo);
            });
        }
    }
    // Runs for every response, known or not, to end the loading that the request started.
    hideLoading();
}

void ProfileVC::applyPersonalNoti(const std::string& notice) {
    // The new notice is stored both with the login manager and in the shown detail, and the table
    // is reloaded to display it.
    if (auto manager = AppDelegate::sharedLoginManager())
        manager->setPersonalNotice(notice);
    if (userDetail)
        userDetail->setPersonalNotiInfo(notice);
    profileTableView->reloadData();
}

void ProfileVC::applyMemo(const std::optional<std::string>& memo) {
    if (!userDetail)
        return;
    // A member without a memo gets an empty memo object first, so the new text has somewhere to
    // go.
    if (!userDetail->memo())
        userDetail->setMemo(std::make_shared<RP_UserDetail_Memo_R>());
    userDetail->memo()->setMemo(memo);
    profileTableView->reloadData();
}
