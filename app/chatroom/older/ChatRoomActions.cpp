// The older room's actions: the side panel, the favourite mark, the notification switch, leaving,
// inviting (an invitation into a one-to-one room becomes a new room), and a member's profile.

#include <algorithm>
#include <set>

#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "chatlist/older/ChatRoomSetupLayout.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "profile/MemberProfileViewController.h"

namespace {

// Gives the signed-in user's id, or none when the app delegate or its login manager is missing.
std::optional<std::string> signedInUser() {
    if (auto app = AppDelegate::shared(); app && app->loginManager)
        return app->loginManager->getUserId();
    return std::nullopt;
}

const ui::Color& dimmed() {
    // Black at alpha 127/255, built once and shared by every call.
    static const ui::Color color = ui::Color::fromRGB255(0, 0, 0, 127.0 / 255.0);
    return color;
}

}  // namespace

// Places the dim backdrop over the whole screen layout and the panel against its right edge. With
// a 375-point-wide layout, the panel's x is 375 - setupPanelWidth when open and 375, just off
// screen, when closed.
void ChatRoomViewController::layoutSetupPanel(bool open) {
    const auto frame = screenLayout->frame();
    if (chatRoomSetupBackView) {
        chatRoomSetupBackView->setFrame({0, frame.origin.y, frame.size.width, frame.size.height});
        chatRoomSetupBackView->setBackgroundColor(open ? dimmed() : ui::Color::clearColor());
    }
    if (chatRoomSetupLayout)
        chatRoomSetupLayout->setFrame({open ? frame.size.width - setupPanelWidth : frame.size.width,
                                       frame.origin.y, setupPanelWidth, frame.size.height});
}

void ChatRoomViewController::openSetupPanel() {
    // The keyboard and the emoticon pad are put away even when the panel then refuses to open.
    inputBar->inputEditText->resignFirstResponder();
    if (isImotiVisible == true)
        hideImotiPad();
    // The panel needs the room and its member list, and only one opens at a time: an existing
    // backdrop means a panel is open or still closing.
    if (!roomInfo || !chatterInfoList || chatRoomSetupBackView)
        return;
    chatRoomSetupBackView = std::make_shared<ui::View>();
    chatRoomSetupLayout = std::make_shared<ChatRoomSetupLayout>();
    chatRoomSetupLayout->parentVC = self();
    chatRoomSetupLayout->dataList = chatterInfoList;
    chatRoomSetupLayout->setFavoriteSelected(roomInfo->favorite());
    chatRoomSetupLayout->overScrollTableView->reloadData();
    // The panel is laid out closed first, so the animation below slides it in from the right edge.
    layoutSetupPanel(false);
    std::weak_ptr<ChatRoomViewController> weak = self();
    // Every closing path holds the controller weakly, so gestures and keys left on the views do
    // nothing once it is gone.
    auto close = [weak](ui::GestureRecognizer&) {
        if (auto me = weak.lock())
            me->closeSetupPanel();
    };
    chatRoomSetupBackView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(close));
    // A swipe closes the panel from either the panel or the backdrop. A tap closes it only from
    // the backdrop, so taps on the panel are left to the panel.
    for (const auto& target :
         {std::static_pointer_cast<ui::View>(chatRoomSetupLayout), chatRoomSetupBackView}) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(close);
        target->addGestureRecognizer(swipe);
    }
    view()->addSubview(chatRoomSetupBackView);
    view()->addSubview(chatRoomSetupLayout);
    // Both views are brought to the front, backdrop first, so the panel ends up above the backdrop
    // and both sit above the room.
    view()->bringSubviewToFront(chatRoomSetupBackView);
    view()->bringSubviewToFront(chatRoomSetupLayout);
    // The panel is registered as a layer with a closing action; closeSetupPanel unregisters it
    // before it animates.
    ui::ModalKeys::layerDidAppear(chatRoomSetupLayout, [weak] {
        if (auto me = weak.lock())
            me->closeSetupPanel();
    });
    ui::View::animate(setupPanelAnimation, [weak] {
        if (auto me = weak.lock())
            me->layoutSetupPanel(true);
    });
}

void ChatRoomViewController::closeSetupPanel() {
    if (!chatRoomSetupBackView)
        return;
    // The panel snaps to its open layout first, so the slide out always starts from the open
    // position, even in the middle of opening.
    layoutSetupPanel(true);
    // Both views are captured here, so the completion removes exactly these two whatever the
    // members hold by then.
    auto back = chatRoomSetupBackView;
    auto panel = chatRoomSetupLayout;
    ui::ModalKeys::layerDidDisappear(*panel);
    std::weak_ptr<ChatRoomViewController> weak = self();
    ui::View::animate(
        setupPanelAnimation,
        [weak] {
            if (auto me = weak.lock())
                me->layoutSetupPanel(false);
        },
        [weak, back, panel](bool) {
            back->removeFromSuperview();
            panel->removeFromSuperview();
            // The members are cleared only if they still hold this panel, and only after the
            // animation. Until then, openSetupPanel stays blocked.
            if (auto me = weak.lock(); me && me->chatRoomSetupBackView == back) {
                me->chatRoomSetupBackView.reset();
                me->chatRoomSetupLayout.reset();
            }
        });
}

std::vector<ui::KeyCommand> ChatRoomViewController::keyCommands() {
    std::weak_ptr<ChatRoomViewController> weak = self();
    // Escape closes the side panel if it is open, or else hides the emoticon pad if that is
    // showing. One of these happens per press; otherwise Escape does nothing.
    return {{ui::keyInputEscape, ui::keyModifierNone, [weak](ui::Responder&) {
                 auto me = weak.lock();
                 if (!me)
                     return;
                 if (me->chatRoomSetupBackView)
                     me->closeSetupPanel();
                 else if (me->isImotiVisible == true)
                     me->hideImotiPad();
             }}};
}

void ChatRoomViewController::toggleFavorite() {
    if (!roomInfo)
        return;
    RP_SetFavorite_S body;
    body.setRoomId(roomId);
    // Flips the mark: a favourite value of 0 sends isAdd 1, and any other value sends 0.
    body.setIsAdd(roomInfo->favorite() == 0 ? 1 : 0);
    startLoadingView();
    send(CommandKey::setFavorite, EntityHandler::forClass<RP_SetFavorite_S>().convertToJson(body));
}

void ChatRoomViewController::toggleAlarm() {
    if (!roomId)
        return;
    // Flips the stored notification setting for this room on the device; this call sends nothing
    // to the server.
    KavroDataBaseHelper::updateChatAlarm(*roomId, !KavroDataBaseHelper::isChatRommNoti(*roomId));
}

void ChatRoomViewController::confirmExit() {
    auto sheet = std::make_shared<CommonActionSheetViewController>();
    sheet->actionSheetDelegate = std::static_pointer_cast<CommonActionSheetViewControllerDelegate>(self());
    sheet->titleStr = localizedMessage("DIALOGTEXTCHATROOMEXIT");
    // The first button carries action code 0 and the second code 1; onExitAction acts only on 0.
    sheet->addActionButton(nullptr, std::string("예"), 0);
    sheet->addActionButton(nullptr, std::string("아니오"), 1);
    present(sheet, false);
}

void ChatRoomViewController::onExitAction(int actionCode) {
    if (actionCode != 0)
        return;
    RP_ExitChatRoom_S body;
    body.setRoomId(roomId);
    // Leaves the room with isSave set to 1, and waits for the server's answer under the loading
    // view.
    body.setIsSave(1);
    startLoadingView();
    send(CommandKey::exitChatRoom, EntityHandler::forClass<RP_ExitChatRoom_S>().convertToJson(body));
}

void ChatRoomViewController::openInvite() {
    auto picker = std::make_shared<ChatBuddyPopupViewController>();
    picker->delegate = std::static_pointer_cast<ChatBuddyPopupVCDelegate>(self());
    // Groups cannot be picked, so only the chosen users reach onInviteUsersSelected, and an empty
    // choice becomes an empty list.
    picker->canGroupSelect = false;
    picker->titleBase = localizedMessage("TEXTINVITECHATROOM");
    present(picker, true);
}

void ChatRoomViewController::onChatBuddySelected(const ChosenGroups&, const ChosenUsers& users) {
    onInviteUsersSelected(users.value_or(entity::ModelList<RP_DptUser_R>{}));
}

bool ChatRoomViewController::isOneToOneRoom() const {
    // A room counts as one-to-one when exactly one listed chatter is not the signed-in user and
    // the room id holds "-002" after at least one leading character. For example, chatters {me, A}
    // with id "X-002" give true, but "-002X" gives false because the match is at 0.
    if (!roomInfo || !roomInfo->chatterIdList() || !roomInfo->roomId())
        return false;
    const auto me = signedInUser();
    const auto others = std::count_if(roomInfo->chatterIdList()->begin(), roomInfo->chatterIdList()->end(),
                                      [&](const auto& c) { return c && c->chatterId() != me; });
    const auto at = roomInfo->roomId()->find("-002");
    return others == 1 && at != std::string::npos && at >= 1;
}

void ChatRoomViewController::onInviteUsersSelected(const entity::ModelList<RP_DptUser_R>& users) {
    if (!roomInfo)
        return;
    const auto me = signedInUser();
    auto warn = [this] {
        showToast(localizedMessage("TOASTWARNINGINVITECHATROOM"), ui::Color::fromRGB255(0, 0, 0, 0.8),
                  ui::Color::whiteColor(), 2.5f);
    };
    // Inviting into a one-to-one room creates a new room instead. The CreateChatRoom notification
    // carries the current partner as oldUsers and the picked users as newUsers, and this room then
    // closes.
    if (isOneToOneRoom()) {
        auto oldUsers = std::make_shared<entity::ModelList<RP_DptUser_R>>();
        if (chatterInfoList)
            for (const auto& member : *chatterInfoList)
                if (member && member->userId() != me) {
                    auto user = std::make_shared<RP_DptUser_R>();
                    user->setUID(member->userId());
                    user->setUNM(member->userName());
                    oldUsers->push_back(user);
                }
        auto newUsers = std::make_shared<entity::ModelList<RP_DptUser_R>>();
        // Picked users are kept once each, and the signed-in user and users without an id are
        // skipped; picking A twice leaves one user.
        std::set<std::string> seen;
        for (const auto& user : users)
            if (user && user->getUserId() && user->getUserId() != me &&
                seen.insert(*user->getUserId()).second)
                newUsers->push_back(user);
        // Exactly one new user is refused with the warning toast; any other count goes on to post
        // the request.
        if (newUsers->size() == 1) {
            warn();
            return;
        }
        auto object = std::make_shared<ui::Dictionary>();
        (*object)["oldUsers"] = ui::Value(oldUsers);
        (*object)["newUsers"] = ui::Value(newUsers);
        ui::NotificationCenter::defaultCenter().post("CreateChatRoom", object);
        // The room is dismissed without animation right after posting.
        dismiss(false);
        return;
    }
    RP_ChatterInvite_S body;
    body.setRoomId(roomId);
    entity::ValueList chatters;
    // In an ordinary room only users not already present are invited. A chatter who has exited
    // counts as absent and can be invited back.
    for (const auto& user : users) {
        if (!user || !user->getUserId())
            continue;
        const auto id = *user->getUserId();
        const bool present =
            roomInfo->chatterIdList() &&
            std::any_of(roomInfo->chatterIdList()->begin(), roomInfo->chatterIdList()->end(),
                        [&](const auto& c) { return c && c->isExited() == 0 && c->chatterId() == id; });
        if (!present)
            chatters.push_back(id);
    }
    // When nobody is left to invite, for example because every pick is already in the room, the
    // warning shows and nothing is sent.
    if (chatters.empty()) {
        warn();
        return;
    }
    body.setChatterList(chatters);
    startLoadingView();
    send(CommandKey::chatterInvite, EntityHandler::forClass<RP_ChatterInvite_S>().convertToJson(body));
}

void ChatRoomViewController::showChatterProfile(const Message& message) {
    if (!message)
        return;
    auto profile = std::make_shared<MemberProfileViewController>();
    profile->gID = currentGroupId;
    profile->gNM = currentGroupName;
    profile->gTY = currentGroupType;
    profile->uID = message->chatterId();
    // uTY is 1 for any message that carries a room id, and otherwise the message's chat type.
    profile->uTY = message->roomId() ? 1 : message->chatType();
    present(profile, true);
}
