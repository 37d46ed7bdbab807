// DataManager as the application's listener of the server's pushes.

#include <algorithm>
#include <array>

#include "core/APNSData.h"
#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/ChatRoomListResponseDelegate.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/PushNotiPresenter.h"
#include "core/PushText.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ServerSettingModels.h"
#include "entity/models/ShortMessageCallModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/SystemSound.h"
#include "platform/services/UserNotificationCenter.h"

namespace {

namespace K = CommandKey;

// In the order of registration.
constexpr std::array<std::string_view, 14> listenerKeys{K::notifyAttachment,
                                                        K::notifyUserfulSentences,
                                                        K::notifyCountChanged,
                                                        K::notifyBuddyAlias,
                                                        K::notiChat,
                                                        K::createdChatRoom,
                                                        K::notiExitRoom,
                                                        K::notiUnreadCount,
                                                        K::alertMessage,
                                                        K::notifyStatusChanged,
                                                        K::notifyMissedCall,
                                                        K::notifyPushNotiConfig,
                                                        K::notiInvitationWithConfirm,
                                                        K::notiRejectedInvitation};

// Pushes of the message box, presence, calls, settings and invitations also come with "0000".
bool acceptsZeroCode(std::string_view key) {
    // Every other key, notiChat and the other room pushes among them, is accepted only with
    // "svok": notiChat with "0000" is dropped by onPush, while alertMessage with "0000" goes
    // through.
    return key == K::alertMessage || key == K::notifyStatusChanged || key == K::notifyMissedCall ||
           key == K::notifyPushNotiConfig || key == K::notiInvitationWithConfirm ||
           key == K::notiRejectedInvitation;
}

// A remote push's layout: {"aps": {"alert": {"loc-key": kind, "loc-args": [argument]}}} plus the
// caller's top-level keys.
ui::Dictionary pushUserInfo(const std::string& kind, const std::string& argument) {
    // Built inside out: the alert dictionary goes into aps, and aps into the returned dictionary.
    // loc-args always holds exactly one string, and callers add their own keys such as roomId or
    // msgId beside "aps".
    auto alert = std::make_shared<ui::Dictionary>();
    (*alert)["loc-key"] = kind;
    (*alert)["loc-args"] = ui::Value::List{ui::Value(argument)};
    auto aps = std::make_shared<ui::Dictionary>();
    (*aps)["alert"] = ui::Value(alert);
    ui::Dictionary info;
    info["aps"] = ui::Value(aps);
    return info;
}

template <class T>
void post(const char* name, const std::shared_ptr<T>& object) {
    // Posts to the default centre with the decoded model as the notification's object; the names
    // used here are NotifyStatusChanged, NotiRejectedInvitation, NotiExitRoom, NewMessage and
    // NotifyMissedCall.
    ui::NotificationCenter::defaultCenter().post(name, object);
}

}  // namespace

// The isRegistered flag makes a second call do nothing. shared_from_this needs this DataManager to
// be owned by a shared_ptr already. Each of the fourteen keys is registered with its command code
// and carries its own key string as the RequestKey.
void DataManager::registerTcpListeners() {
    if (isRegistered)
        return;
    isRegistered = true;
    for (auto key : listenerKeys)
        TcpChannel::current().registerTcpListener(shared_from_this(), CommandTable::code(key), 0,
                                                  RequestKey(std::string(key)));
}

void DataManager::postLocalNotification(const std::string& body, const ui::Dictionary& userInfo,
                                        const std::string& identifier) {
    ui::NotificationRequest request;
    request.identifier = identifier;
    request.content.body = body;
    request.content.sound = ui::NotificationSound::defaultSound();
    request.content.userInfo = userInfo;
    // The category equals the identifier, so DesktopNotificationPresenter::describe finds the
    // actions registered under that identifier.
    request.content.categoryIdentifier = identifier;
    // Fires after 0.01 seconds, once, so it is delivered through the notification centre rather
    // than shown directly.
    request.trigger = ui::TimeIntervalNotificationTrigger{0.01, false};
    ui::UserNotificationCenter::current().addNotificationRequest(std::move(request));
}

// Dispatches a push by its key after two filters. The key must be one of the fourteen registered,
// and the code must be "svok", or "0000" for the keys acceptsZeroCode lists. Presence pushes and
// rejected invitations are only decoded and posted, and the four setting keys fall to
// onServerSetting.
void DataManager::onPush(const std::string& key, const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data) {
    // createdChatRoom pushes end here, before the code check.
    if (key == K::createdChatRoom)
        return;
    const bool known = std::find(listenerKeys.begin(), listenerKeys.end(), key) != listenerKeys.end();
    if (!known || !(responseCode == "svok" || (responseCode == "0000" && acceptsZeroCode(key))))
        return;
    if (key == K::notiChat) {
        onNotiChat(data);
    } else if (key == K::notiExitRoom) {
        onNotiExitRoom(data);
    } else if (key == K::notiUnreadCount) {
        onNotiUnreadCount(data);
    } else if (key == K::alertMessage) {
        onAlertMessage(data);
    } else if (key == K::notifyStatusChanged) {
        if (auto status = decodeAnswer<RP_NotifyStatusChanged_R>(data))
            post("NotifyStatusChanged", status);
    } else if (key == K::notifyMissedCall) {
        onNotifyMissedCall(data);
    } else if (key == K::notifyPushNotiConfig) {
        onNotifyPushNotiConfig(data);
    } else if (key == K::notiInvitationWithConfirm) {
        onNotiInvitationWithConfirm(data);
    } else if (key == K::notiRejectedInvitation) {
        if (auto rejected = decodeAnswer<RP_NotiRejectedInvitation_S>(data))
            post("NotiRejectedInvitation", rejected);
    } else {
        onServerSetting(key, data);
    }
}

// Applies one chat message to the room list: it updates or creates the room's row, re-sorts, tells
// the screen, then may raise a local notification. Type 9 is dropped before anything else, and
// type 2 is dropped after the room lookup, so neither touches the list.
void DataManager::onNotiChat(const std::optional<std::string>& data) {
    auto m = decodeAnswer<RP_ChatMessageItem_R>(data);
    if (!m || m->chatType() == 9)
        return;
    int index = m->roomId() ? indexOfRoom(m->roomId()) : -1;
    if (m->chatType() == 2)
        return;
    // A null list is replaced by an empty one so the new row has somewhere to go.
    if (!chatRoomList)
        chatRoomList = std::make_shared<RoomList>();
    std::shared_ptr<RP_ChatRoomListItem_R> room;
    // An unknown room gets a bare row with noti 1 and is remembered in roomsFromPush_. Its details
    // are then asked with a roomInfo request, and onRoomInfo fills them in when the answer comes
    // and recounts the unread messages from the sequences.
    if (index < 0) {
        room = std::make_shared<RP_ChatRoomListItem_R>();
        room->setRoomId(m->roomId());
        room->setNoti(1);
        chatRoomList->push_back(room);
        if (m->roomId())
            roomsFromPush_.insert(*m->roomId());
        RP_ChatRoomInfo_S request;
        request.setRoomId(m->roomId());
        send(CommandTable::code(K::roomInfo),
             EntityHandler::forClass<RP_ChatRoomInfo_S>().convertToJson(request), K::roomInfo);
    } else {
        room = (*chatRoomList)[static_cast<std::size_t>(index)];
    }

    room->setLastChatType(m->chatType());
    if (m->chatType() == 5)
        room->setLastChatContent(imageText());
    else
        room->setLastChatContent(m->chatContent().value_or(""));
    room->setLastChatContent_TypeFile(m->chatContent_TypeFile());
    room->setLastChatContent_TypeImage(m->chatContent_TypeImage());
    room->setLastChatContent_TypeEmoticon(m->chatContent_TypeEmoticon());
    room->setLastChatContent_TypeUserEmoticon(m->chatContent_TypeUserEmoticon());
    room->setLastChatTime(m->chatTime());
    room->setLastChatSequence(m->chatSequence());

    const auto own = AppDelegate::signedInUserId();
    const bool fromMe = m->chatterId() && m->chatterId() == own;
    // Unread is the message sequence minus the room's read sequence: message 120 in a room read up
    // to 115 gives 5. A message from the signed-in user sets it to 0.
    room->setNewChatCount(fromMe ? 0 : m->chatSequence() - room->readSequence());

    // Sorting after the update moves the room to its place by the new last time; the delegate then
    // reloads the whole list.
    sortRoomList();
    if (auto d = delegate())
        d->onChatRoomListChanged();

    const auto roomId = m->roomId().value_or("");
    auto appDelegate = AppDelegate::shared();
    const bool onScreen = appDelegate && appDelegate->currentRoomId == m->roomId();
    // No notification is raised when the stored setting for this room is off, when this room is
    // the one on screen, or when the row's noti is not 1.
    if (!KavroDataBaseHelper::isChatRommNoti(roomId) || onScreen || room->noti() != 1)
        return;
    const std::string content = room->lastChatContent().value_or("");
    // The body and loc-args can differ. For the user's own message the body is the room name
    // followed by a fixed sentence, while loc-args keeps the message content.
    const std::string argument = m->chatterId() == own
                                     ? room->roomName().value_or("") + " 대화방에 메시지를 전달하였습니다."
                                     : content;
    auto info = pushUserInfo("RP1", content);
    info["roomId"] = roomId;
    postLocalNotification(pushKindText("RP1", argument), info, AppDelegate::chatNotificationId);
}

// Handles the answer to the roomInfo request that onNotiChat sends. Every row with that room id
// takes the full description. A room a push created also has its unread count recomputed, never
// below zero: last sequence 9 and read sequence 4 give 5. The id leaves roomsFromPush_ even when
// no row matches any more.
void DataManager::onRoomInfo(bool accepted, const std::optional<std::string>& data) {
    if (!accepted)
        return;
    auto info = decodeAnswer<RP_CreateChatRoom_R>(data);
    if (!info || !chatRoomList)
        return;
    const bool fromPush = info->roomId() && roomsFromPush_.erase(*info->roomId()) > 0;
    for (const auto& room : *chatRoomList) {
        if (!room || room->roomId() != info->roomId())
            continue;
        copyRoomInfoToListItem(room, info);
        // A room a push brought had only the push's sequence to count from.
        if (fromPush)
            room->setNewChatCount(std::max(0, room->lastChatSequence() - room->readSequence()));
    }
    sortRoomList();
    if (auto d = delegate())
        d->onChatRoomListChanged();
}

// Only the signed-in user's own read receipt counts. It moves the room's read sequence and clears
// its unread count, and the screen is told about that single row by index, without a re-sort.
void DataManager::onNotiUnreadCount(const std::optional<std::string>& data) {
    auto u = decodeAnswer<RP_NotiUnreadChatterCount_R>(data);
    if (!u || !u->chatterId() || u->chatterId() != AppDelegate::signedInUserId())
        return;
    const int index = indexOfRoom(u->roomId());
    if (index < 0)
        return;
    auto room = (*chatRoomList)[static_cast<std::size_t>(index)];
    room->setReadSequence(u->readSequence());
    room->setNewChatCount(0);
    if (auto d = delegate())
        d->onChatRoomUpdated(index, room);
}

// When the signed-in user left, the room is removed and nothing is posted. Otherwise the leaver's
// id, compared as a JSON string and first match only, is taken out of the display ids. userIds is
// then rebuilt comma-joined from what remains, before the screen and the NotiExitRoom observers
// hear of it.
void DataManager::onNotiExitRoom(const std::optional<std::string>& data) {
    auto x = decodeAnswer<RP_NotiExitChatRoom_R>(data);
    if (!x)
        return;
    if (x->chatterId() == AppDelegate::signedInUserId()) {
        removeRoom(x->roomId().value_or(""));
        return;
    }
    if (chatRoomList) {
        for (const auto& room : *chatRoomList) {
            if (!room || room->roomId() != x->roomId() || !room->dispUserIds())
                continue;
            auto ids = *room->dispUserIds();
            if (x->chatterId()) {
                auto it = std::find_if(ids.begin(), ids.end(), [&](const entity::Json& id) {
                    return id.is_string() && id.get<std::string>() == *x->chatterId();
                });
                if (it != ids.end())
                    ids.erase(it);
            }
            room->setUserIds(joinIds(ids));
            room->setDispUserIds(std::move(ids));
        }
    }
    if (auto d = delegate())
        d->onChatRoomListChanged();
    post("NotiExitRoom", x);
}

// Only message type 2 is handled. Its sender name is set from its display name before it is posted
// as NewMessage and announced with its title.
void DataManager::onAlertMessage(const std::optional<std::string>& data) {
    auto a = decodeAnswer<RP_GetMessageListItem_R>(data);
    if (!a || a->messageType() != 2)
        return;
    a->setSenderName(a->displayName());
    post("NewMessage", a);
    auto info = pushUserInfo("RP2", a->title().value_or(""));
    info["msgId"] = ui::Value(a->messageId());
    postLocalNotification(pushKindText("RP2", a->title().value_or("")), info,
                          AppDelegate::messageNotificationId);
}

// The missed call is always posted. The banner, the call sound and the optional vibration follow
// only when both isIPPNotice and isIPPAbsenceNoti are on.
void DataManager::onNotifyMissedCall(const std::optional<std::string>& data) {
    auto c = decodeAnswer<RP_NotifyMissedCall_R>(data);
    if (!c)
        return;
    post("NotifyMissedCall", c);
    if (!AppFunc::isIPPNotice() || !AppFunc::isIPPAbsenceNoti())
        return;
    auto apns = std::make_shared<APNSData>();
    apns->argKey = "RP3";
    apns->message = pushKindText("RP3", c->sNM().value_or("") + " " + c->sTel().value_or(""));
    PushNotiPresenter::showBanner(apns);
    AppFunc::playSound("call");
    if (AppFunc::isNotiVibration())
        ui::SystemSound::play(ui::SystemSound::vibrate);
}

// Each entry switches one setting: pushOff 0 turns it on and any other value turns it off. Entries
// without a type, or with a type other than "1" to "4", are skipped.
void DataManager::onNotifyPushNotiConfig(const std::optional<std::string>& data) {
    auto p = decodeAnswer<RP_NotifyPushNotiConfig>(data);
    if (!p || !p->pushNotiConfigs())
        return;
    for (const auto& item : *p->pushNotiConfigs()) {
        if (!item || !item->type())
            continue;
        const bool on = item->pushOff() == 0;
        const auto& type = *item->type();
        // "3" is the absence alarm and "4" the phone alarm, as the IP-phone settings send them.
        if (type == "1")
            AppFunc::setNotiChatting(on);
        else if (type == "2")
            AppFunc::setNotiMessage(on);
        else if (type == "3")
            AppFunc::setIPPAbsenceNoti(on);
        else if (type == "4")
            AppFunc::setIPPNotice(on);
    }
}

// The inviter's description serves as both the loc-args and the body. The RP5 kind matches the
// argKey that DesktopNotificationPresenter::describe checks before adding its yes and no buttons.
void DataManager::onNotiInvitationWithConfirm(const std::optional<std::string>& data) {
    auto i = decodeAnswer<RP_NotiInvitationWithConfirm_R>(data);
    if (!i)
        return;
    const std::string inviter = i->inviteChatterInfo().value_or("");
    auto info = pushUserInfo("RP5", inviter);
    info["roomId"] = i->roomId().value_or("");
    info["inviteChatterId"] = i->inviteChatterId().value_or("");
    postLocalNotification(pushKindText("RP5", inviter), info, AppDelegate::inviteRoomCategoryId);
}

// The four setting pushes are only decoded and logged: as XML for attachments and sentences, and
// as JSON for counts and aliases. Nothing is stored, and a key matching none of them does nothing.
void DataManager::onServerSetting(const std::string& key, const std::optional<std::string>& data) {
    auto logXml = [](const std::shared_ptr<Model>& model, const EntityHandler& handler) {
        if (auto xml = handler.convertToXml(*model))
            ui::log(*xml);
    };
    if (key == K::notifyAttachment) {
        const auto handler = EntityHandler::forClass<RP_NotifyAttachment_R>();
        if (auto model = handler.convert<RP_NotifyAttachment_R>(data))
            logXml(model, handler);
    } else if (key == K::notifyUserfulSentences) {
        const auto handler = EntityHandler::forClass<RP_NotifyUsefulSentences_R>();
        if (auto model = handler.convert<RP_NotifyUsefulSentences_R>(data)) {
            if (model->uSentences())
                ui::log("sentences not nil " + std::to_string(model->uSentences()->size()));
            else
                ui::log("sentences nil");
            logXml(model, handler);
        }
    } else if (key == K::notifyCountChanged) {
        const auto handler = EntityHandler::forClass<RP_NotifyCountChanged_R>();
        if (auto model = handler.convert<RP_NotifyCountChanged_R>(data))
            ui::log(handler.convertToJson(*model).value_or(""));
    } else if (key == K::notifyBuddyAlias) {
        const auto handler = EntityHandler::forClass<RP_NotifyBuddyAliasList_R>();
        if (auto model = handler.convert<RP_NotifyBuddyAliasList_R>(data))
            ui::log(handler.convertToJson(*model).value_or(""));
    }
}
