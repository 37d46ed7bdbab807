/*
 * Handles chat rooms for signed-in members: listing rooms, paging messages, creating rooms with
 * optional invitations, sending, marking as read and leaving. State lives in the world's
 * CompanyData, and each change is written through world.records() as it is made. Pushes to members
 * are queued on request.afterAnswer, so the caller gets its answer first. sendChat puts a date
 * line before the first message of a day, so message sequences can skip one, and trims the oldest
 * messages past the room's byte limit. A SendControls object shared by sendChat and the test-only
 * nextSendChat scripts one refusal or early echo per person.
 */
#include "tools/devserver/ChatService.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>
#include <set>

#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/DateLine.h"
#include "tools/devserver/ServerTime.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;

// A member's display text is the name and position joined by a space; an unknown id is shown as
// itself.
std::string chatterInfo(const CompanyData& data, const std::string& userId) {
    const Member* m = data.member(userId);
    return m ? m->name + " " + m->position : userId;
}

// The room's last message into a list item or a room description (both have the same fields); a
// date line says nothing of the conversation.
template <class Item>
void fillLast(Item& item, const ChatRoom& room, int32_t upTo = INT32_MAX) {
    // Searches from the newest message; upTo caps the sequence, so a member who left sees the last
    // message before their leave. When nothing qualifies, the item's last-chat fields stay unset.
    auto it = std::find_if(room.messages.rbegin(), room.messages.rend(),
                           [&](const auto& m) { return m->chatSequence() <= upTo && !DateLine::is(*m); });
    if (it == room.messages.rend())
        return;
    const auto& last = **it;
    item.setLastChatType(last.chatType());
    item.setLastChatContent(last.chatContent());
    item.setLastChatContent_TypeFile(last.chatContent_TypeFile());
    item.setLastChatContent_TypeImage(last.chatContent_TypeImage());
    item.setLastChatContent_TypeUserEmoticon(last.chatContent_TypeUserEmoticon());
    item.setLastChatTime(last.chatTime());
    item.setLastChatSequence(last.chatSequence());
}

// Describes the room as one viewer sees it: the viewer's own flags and marks when they are or were
// a member, and a chatter list of members still in the room. totalChatCount is the last sequence,
// which also counts date lines.
RP_CreateChatRoom_R describe(const ChatRoom& room, const CompanyData& data, const std::string& viewer) {
    RP_CreateChatRoom_R info;
    info.setRoomId(room.roomId);
    info.setRoomName(formEncode(ChatService::displayName(room, data, viewer)));
    // A member who left sees the room as it stood then.
    const RoomMember* self = room.member(viewer);
    fillLast(info, room, self && self->exited ? self->exitedSequence : INT32_MAX);
    if (const RoomMember* me = self) {
        info.setFavorite(me->favorite);
        info.setNoti(me->noti);
        info.setEnteredSquence(me->enteredSequence);
        info.setReadSequence(me->readSequence);
    }
    entity::ModelList<RP_CreateChatRoom_ChatterId_R> chatters;
    for (const auto& m : room.members) {
        if (m.exited)
            continue;
        auto chatter = std::make_shared<RP_CreateChatRoom_ChatterId_R>();
        chatter->setChatterId(m.userId);
        chatter->setEnteredSequence(m.enteredSequence);
        chatter->setReadSequence(m.readSequence);
        chatters.push_back(std::move(chatter));
    }
    info.setChatterIdList(std::move(chatters));
    info.setTotalChatCount(room.lastSequence);
    return info;
}

// One row of the room list for an active member; newChatCount comes from the room's unread count
// for that member.
std::shared_ptr<RP_ChatRoomListItem_R> listItem(const ChatRoom& room, const CompanyData& data,
                                                const RoomMember& viewer) {
    auto item = std::make_shared<RP_ChatRoomListItem_R>();
    item->setRoomId(room.roomId);
    item->setRoomName(formEncode(ChatService::displayName(room, data, viewer.userId)));
    fillLast(*item, room);
    item->setFavorite(viewer.favorite);
    item->setNoti(viewer.noti);
    const auto ids = room.activeMemberIds();
    item->setChatterCount(static_cast<int32_t>(ids.size()));
    item->setEnteredSquence(viewer.enteredSequence);
    item->setReadSequence(viewer.readSequence);
    item->setNewChatCount(room.unreadCount(viewer));
    item->setDispUserIds(entity::ValueList(ids.begin(), ids.end()));
    return item;
}

// The room, when the user is in it.
ChatRoom* roomOf(Request& request, const std::optional<std::string>& roomId, const std::string& userId) {
    ChatRoom* room = request.world.data().room(roomId.value_or(""));
    // Null unless the room exists and the user is an active member; a member who left gets null
    // here.
    return room && room->activeMember(userId) ? room : nullptr;
}

// The room, also when the user left it.
ChatRoom* roomOrLeft(Request& request, const std::optional<std::string>& roomId, const std::string& userId) {
    ChatRoom* room = request.world.data().room(roomId.value_or(""));
    return room && room->member(userId) ? room : nullptr;
}

// Each of the 16 random bytes gives two uppercase hex digits, e.g. 0x3C gives "3C", so the id has
// 32 characters.
std::string newChatId() {
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string id;
    for (unsigned char c : bytes) {
        id.push_back(digits[c >> 4]);
        id.push_back(digits[c & 0xF]);
    }
    return id;
}

// A member id of a request list: texts as they are, whole numbers as their decimal text.
std::optional<std::string> idText(const entity::Json& value) {
    // Ids may arrive as JSON numbers: 1234 becomes "1234". Floats, null and objects give nullopt,
    // which createRoom refuses.
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    return std::nullopt;
}

}  // namespace

std::string ChatService::describeFor(const ChatRoom& room, const CompanyData& data,
                                     const std::string& viewer) {
    return bodyOf(describe(room, data, viewer));
}

std::string ChatService::memberInfo(const CompanyData& data, const std::string& userId) {
    return chatterInfo(data, userId);
}

// A room without a name is named after its other active members, joined by ", ", each by member
// name or else by raw id. A room where the viewer is alone takes the viewer's own name.
std::string ChatService::displayName(const ChatRoom& room, const CompanyData& data,
                                     const std::string& viewer) {
    if (!room.name.empty())
        return room.name;
    std::string name;
    for (const auto& id : room.activeMemberIds()) {
        if (id == viewer)
            continue;
        const Member* m = data.member(id);
        name += (name.empty() ? "" : ", ") + (m ? m->name : id);
    }
    if (name.empty())
        if (const Member* m = data.member(viewer))
            name = m->name;
    return name;
}

// How the next sendChat of a person goes, set by the test control.
struct ChatService::SendControls {
    // One pending instruction; an empty refusal with echoFirst false changes nothing.
    struct Next {
        std::string refusal;  // a result code to answer with, or empty
        bool echoFirst = false;
    };
    std::mutex lock;
    // Keyed by user id, with at most one pending instruction per person; a later nextSendChat
    // replaces an earlier one.
    std::map<std::string, Next> next;  // by person

    // Removes and returns the instruction under the lock, so each one applies to exactly one
    // sendChat; a person with none gets the empty default.
    Next take(const std::string& person) {
        std::lock_guard guard(lock);
        auto it = next.find(person);
        if (it == next.end())
            return {};
        Next taken = it->second;
        next.erase(it);
        return taken;
    }
};

// Pushes only when the room holds an invitation for the invitee and they have a connection;
// otherwise it returns false and the invitation waits. The delivered mark is set and saved the
// first time only, and a later call pushes again without saving.
bool ChatService::deliverInvitation(ServerWorld& world, ChatRoom& room, const std::string& invitee) {
    auto it = std::find_if(room.invitations.begin(), room.invitations.end(),
                           [&](const Invitation& i) { return i.invitee == invitee; });
    if (it == room.invitations.end() || !world.connectionOf(invitee))
        return false;
    RP_NotiInvitationWithConfirm_R invitation;
    invitation.setRoomId(room.roomId);
    invitation.setInviteChatterId(it->inviter);
    invitation.setInviteChatterInfo(chatterInfo(world.data(), it->inviter));
    world.push(invitee, kNotiInvitationWithConfirm, bodyOf(invitation));
    if (!it->delivered) {
        it->delivered = true;
        world.records().saveInvitation(room.roomId, *it);
    }
    return true;
}

void ChatService::registerIn(CommandTable& table, ServerWorld& world) {
    // Invitations made while the member was away wait for their sign-in.
    world.addSignInListener([&world](const std::string& userId) {
        // On each sign-in, every room holding an undelivered invitation for the user pushes it;
        // break stops after the first matching invitation in that room.
        for (auto& [id, room] : world.data().rooms)
            for (const auto& invitation : room.invitations)
                if (invitation.invitee == userId && !invitation.delivered) {
                    deliverInvitation(world, room, userId);
                    break;
                }
    });
    // One SendControls for this table, owned jointly by both lambdas, so it lives as long as
    // either of them.
    auto controls = std::make_shared<SendControls>();
    table.add(kSendChat, [controls](Request& request) { return sendChat(request, *controls); });
    // nextSendChat is registered only when test controls are on; otherwise the table has no
    // handler for that command.
    if (testControlsEnabled())
        table.add(kNextSendChat, [controls](Request& request) { return nextSendChat(request, *controls); });
    table.add(kChatRoomList, &ChatService::chatRoomList);
    table.add(kChatList, &ChatService::chatList);
    table.add(kCreateRoom, &ChatService::createRoom);
    table.add(kRoomInfo, &ChatService::roomInfo);
    table.add(kReadChat, &ChatService::readChat);
    table.add(kExitChatRoom, &ChatService::exitChatRoom);
}

Reply ChatService::chatRoomList(Request& request) {
    auto body = parseBody<RP_ChatRoomList_S>(request.frame);
    const CompanyData& data = request.world.data();
    const std::string me = *request.client.signIn().userId;
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;

    // With the time each room last changed: its last message, or its making while it has none.
    std::vector<std::pair<std::string, std::shared_ptr<RP_ChatRoomListItem_R>>> listed;
    for (const auto& [id, room] : data.rooms)
        if (const RoomMember* member = room.activeMember(me)) {
            auto item = listItem(room, data, *member);
            // The sort key is the last message time, or the creation time for a room without
            // messages; keys are compared as strings.
            listed.emplace_back(item->lastChatTime().value_or(room.createdTime), std::move(item));
        }
    // Favourites first, then the newest, so a new room is found on the first page.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        // Only the value 1 counts as a favourite; any other value sorts with the rest.
        if ((a.second->favorite() == 1) != (b.second->favorite() == 1))
            return a.second->favorite() == 1;
        return a.first > b.first;
    });
    std::vector<std::shared_ptr<RP_ChatRoomListItem_R>> rooms;
    for (auto& entry : listed)
        rooms.push_back(std::move(entry.second));
    // currentCount counts from 1: the next page after n rows asks with n + 1.
    const std::size_t offset =
        body->currentCount() > 0 ? static_cast<std::size_t>(body->currentCount()) - 1 : 0;
    const std::size_t count = body->requestCount() > 0
                                  ? std::min(static_cast<std::size_t>(body->requestCount()), maxPage)
                                  : maxPage;
    entity::ModelList<RP_ChatRoomListItem_R> page;
    for (std::size_t i = offset; i < rooms.size() && page.size() < count; ++i)
        page.push_back(rooms[i]);
    RP_ChatRoomList_R answer;
    answer.setRoomList(std::move(page));
    return Reply::ok(bodyOf(answer));
}

Reply ChatService::roomInfo(Request& request) {
    auto body = parseBody<RP_ChatRoomInfo_S>(request.frame);
    const std::string me = *request.client.signIn().userId;
    // A member who left can still fetch the room's description.
    ChatRoom* found = roomOrLeft(request, body->roomId(), me);
    if (!found)
        return notARoomMember();
    ChatRoom& room = *found;
    RP_CreateChatRoom_R info = describe(room, request.world.data(), me);
    // describe listed current members only; for a member who left, this swaps in the chatters
    // saved in their newest log of this room, scanning chatLogs from the end. When they left
    // without saving, the current members stay.
    if (room.member(me)->exited) {
        // The members as they were at the latest stored leave.
        const auto& logs = request.world.data().chatLogs;
        for (auto it = logs.rbegin(); it != logs.rend(); ++it) {
            if (it->owner != me || it->roomId != room.roomId)
                continue;
            entity::ModelList<RP_CreateChatRoom_ChatterId_R> chatters;
            for (const auto& id : it->chatterIds) {
                auto chatter = std::make_shared<RP_CreateChatRoom_ChatterId_R>();
                chatter->setChatterId(id);
                chatters.push_back(std::move(chatter));
            }
            info.setChatterIdList(std::move(chatters));
            break;
        }
    }
    return Reply::ok(bodyOf(info));
}

Reply ChatService::chatList(Request& request) {
    auto body = parseBody<RP_ChatMessageList_S>(request.frame);
    const std::string me = *request.client.signIn().userId;
    // A left room's history is asked for under the history id its member got on leaving.
    ChatRoom* found = body->historyId() >= 1 ? roomOrLeft(request, body->roomId(), me)
                                             : roomOf(request, body->roomId(), me);
    if (!found)
        return notARoomMember();
    ChatRoom& room = *found;
    const RoomMember& self = *room.member(me);
    // Messages are bounded by the member's own span: from their entry up to their leave, or with
    // no upper limit while they remain.
    int32_t last = self.exited ? self.exitedSequence : INT32_MAX;
    int32_t entered = self.enteredSequence;
    if (body->historyId() >= 1) {
        // A stored log: the messages from entering up to leaving that time.
        const auto& logs = request.world.data().chatLogs;
        // The history id must match a log of this caller and this room; otherwise the request is
        // refused as from a non-member.
        const auto log = std::find_if(logs.begin(), logs.end(), [&](const ChatLog& l) {
            return l.owner == me && l.roomId == room.roomId && l.historyId == body->historyId();
        });
        if (log == logs.end())
            return notARoomMember();
        last = log->exitedSequence;
        entered = log->enteredSequence;
    }
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;
    // A given count is capped at maxPage; with none the page holds 50.
    const std::size_t count =
        body->chatCount() > 0 ? std::min(static_cast<std::size_t>(body->chatCount()), maxPage) : 50;

    entity::ModelList<RP_ChatMessageItem_R> page;
    // Direction 1 reads forward; any other value reads backward.
    if (body->direction() == 1) {
        // From the sequence towards newer messages, oldest first.
        for (const auto& m : room.messages)
            if (m->chatSequence() >= std::max(body->chatSequence(), entered) && m->chatSequence() <= last &&
                page.size() < count)
                page.push_back(m);
    } else {
        // Up to the sequence (the newest when none is given) towards older messages, newest first.
        const int32_t from =
            std::min(body->chatSequence() > 0 ? body->chatSequence() : room.lastSequence, last);
        for (auto it = room.messages.rbegin(); it != room.messages.rend() && page.size() < count; ++it)
            if ((*it)->chatSequence() <= from && (*it)->chatSequence() >= entered)
                page.push_back(*it);
    }
    RP_ChatMessageList_R answer;
    answer.setRoomId(room.roomId);
    answer.setHistoryId(body->historyId());
    answer.setChatList(std::move(page));
    return Reply::ok(bodyOf(answer));
}

Reply ChatService::createRoom(Request& request) {
    // The confirming form carries one list more; both read as it.
    auto body = parseBody<RP_CreateChatRoomWithConfirm_S>(request.frame);
    CompanyData& data = request.world.data();
    const Limits& limits = request.world.settings().limits;
    const std::string me = *request.client.signIn().userId;

    // The creator is always the first member; add skips ids already listed.
    std::vector<std::string> members{me};
    auto add = [&](const std::string& id) {
        if (std::find(members.begin(), members.end(), id) == members.end())
            members.push_back(id);
    };
    // The listed members join at once; those of the confirming form's second list are asked first
    // and join when they accept.
    std::vector<std::string> invited;
    // Any id that names no known member refuses the whole request before anything is stored.
    for (const auto* list : {&body->chatterList(), &body->autoInviteChatterList()}) {
        const bool invite = list == &body->autoInviteChatterList();
        for (const auto& value : list->value_or(entity::ValueList{})) {
            const auto id = idText(value);
            if (!id || !data.member(*id))
                return Reply::refuse("sve1", "알 수 없는 사용자입니다: " + value.dump());
            if (!invite)
                add(*id);
            else if (*id != me && std::find(invited.begin(), invited.end(), *id) == invited.end())
                invited.push_back(*id);
        }
    }
    // A group id may match one of the caller's buddy groups, a department, or both, and the
    // members of every match join. An id matching neither refuses the request.
    for (const auto& value : body->groupIdList().value_or(entity::ValueList{})) {
        const auto id = idText(value);
        bool known = false;
        for (const auto& g : data.buddyGroups)
            if (id && g.owner == me && std::to_string(g.id) == *id) {
                known = true;
                for (const auto& member : g.members)
                    add(member);
            }
        for (const auto& m : data.members)
            if (id && std::to_string(m.deptId) == *id) {
                known = true;
                add(m.userId);
            }
        if (!known)
            return Reply::refuse("sve1", "알 수 없는 그룹입니다: " + value.dump());
        // Expansion stops once the limit is passed, and the check below refuses the request.
        if (members.size() > limits.maxRoomMembers)
            break;
    }
    if (members.size() > limits.maxRoomMembers)
        return Reply::refuse("sve1", "한 대화방에 참여할 수 있는 인원을 넘었습니다");
    // A member who joins at once is not asked as well.
    std::erase_if(invited, [&](const std::string& id) {
        return std::find(members.begin(), members.end(), id) != members.end();
    });

    // Two people share one room: asking again opens the room they have.
    const bool oneToOne = members.size() == 2 && invited.empty();
    if (oneToOne) {
        for (auto& [id, room] : data.rooms) {
            auto active = room.activeMemberIds();
            std::sort(active.begin(), active.end());
            auto wanted = members;
            std::sort(wanted.begin(), wanted.end());
            if (room.name.empty() && active == wanted)
                return Reply::ok(bodyOf(describe(room, data, me)));
        }
    }
    // The room limit applies only to new rooms; reopening a one-to-one room still works at the
    // limit.
    if (data.rooms.size() >= limits.maxRooms)
        return Reply::refuse("sve1", "서버의 대화방 수가 한도에 이르렀습니다");

    ChatRoom room;
    room.roomId = request.world.records().nextRoomId(data, oneToOne);
    room.createdTime = ServerTime::now();
    for (const auto& id : members)
        room.members.push_back(RoomMember{id});
    for (const auto& id : invited)
        room.invitations.push_back({id, me});
    // The queued lambdas below capture this reference, so the room must not move or be erased from
    // data.rooms before they run.
    ChatRoom& stored = data.rooms.emplace(room.roomId, std::move(room)).first->second;
    request.world.records().saveRoom(stored);
    for (const auto& member : stored.members)
        request.world.records().saveRoomMember(stored.roomId, member);
    for (const auto& invitation : stored.invitations)
        request.world.records().saveInvitation(stored.roomId, invitation);
    request.world.log("room " + stored.roomId + " created by " + me);

    // Invitations are pushed after the answer, so the creator has the room first; an invitee who
    // is offline gets theirs at sign-in.
    request.afterAnswer.push_back([&world = request.world, &stored, invited] {
        for (const auto& id : invited)
            deliverInvitation(world, stored, id);
    });

    // Every other active member learns of the new room through a description built from their own
    // view.
    request.afterAnswer.push_back([&world = request.world, &stored, me] {
        for (const auto& id : stored.activeMemberIds())
            if (id != me)
                world.push(id, kCreatedChatRoom, bodyOf(describe(stored, world.data(), id)));
    });
    return Reply::ok(bodyOf(describe(stored, data, me)));
}

// {"refuse": "sve1"} or {"echoFirst": true}: the caller's own next sendChat is refused with that
// result code, or pushes its notiChat to the caller before the answer.
Reply ChatService::nextSendChat(Request& request, SendControls& controls) {
    // Invalid JSON throws BadRequest, and a refuse value that is not a four-character string is
    // refused; the instruction is stored for the caller only and replaces any earlier one.
    const std::string& text = request.frame.body;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        throw BadRequest("the body is not a JSON object");
    SendControls::Next next;
    if (json.contains("refuse")) {
        if (!json["refuse"].is_string() || json["refuse"].get<std::string>().size() != 4)
            return Reply::refuse("sve1", "refuse takes a result code of four characters");
        next.refusal = json["refuse"].get<std::string>();
    }
    next.echoFirst = json.value("echoFirst", false);
    std::lock_guard guard(controls.lock);
    controls.next[*request.client.signIn().userId] = next;
    return Reply::ok();
}

Reply ChatService::sendChat(Request& request, SendControls& controls) {
    auto body = parseBody<RP_SendChat_S>(request.frame);
    CompanyData& data = request.world.data();
    const Limits& limits = request.world.settings().limits;
    const std::string me = *request.client.signIn().userId;
    ChatRoom* found = roomOf(request, body->roomId(), me);
    if (!found)
        return notARoomMember();
    ChatRoom& room = *found;
    // The instruction is taken only after the membership check, and before the resend check, so a
    // scripted refusal also applies to a resend.
    const SendControls::Next next = controls.take(me);
    if (!next.refusal.empty())
        return Reply::refuse(next.refusal, "refused by a test control");

    // A message sent again (same chat id) is the message already stored.
    const std::string chatId = body->chatId().value_or("").empty() ? newChatId() : *body->chatId();
    // A resend returns the stored message and adds or pushes nothing; only kept messages are
    // scanned, so a resend of a trimmed message is stored as new.
    for (const auto& m : room.messages)
        if (m->chatId() == chatId)
            return Reply::ok(bodyOf(*m));

    // The first message of a Seoul day comes after the day's date line.
    const std::string now = ServerTime::now();
    const bool opensDay = DateLine::opensDay(room, now);
    auto message = std::make_shared<RP_ChatMessageItem_R>();
    message->setRoomId(room.roomId);
    message->setChatId(chatId);
    // When a day opens, the message skips one sequence, which is left for the date line; e.g.
    // lastSequence 41 gives the message 43.
    message->setChatSequence(room.lastSequence + (opensDay ? 2 : 1));
    message->setChatterId(me);
    message->setChatterInfo(chatterInfo(data, me));
    message->setChatTime(now);
    message->setChatFont(body->chatFont());
    message->setChatType(body->chatType());
    message->setChatContent(body->chatContent());
    message->setChatContent_TypeFile(body->chatContent_TypeFile());
    message->setChatContent_TypeImage(body->chatContent_TypeImage());
    message->setChatContent_TypeUserEmoticon(body->chatContent_TypeUserEmoticon());
    const std::string pushed = bodyOf(*message);
    // The size is checked before anything is stored, so an oversized message leaves the room and
    // any date line untouched.
    if (pushed.size() > limits.maxMessageBytes)
        throw BadRequest("메시지가 너무 큽니다");

    auto& records = request.world.records();
    DateLine::Added day;
    if (opensDay) {
        // caughtUp lists members who had read everything; their read marks moved past the new line
        // and are saved here.
        day = DateLine::append(room, now, newChatId());
        records.addMessage(*day.line, bodyOf(*day.line));
        for (const auto& id : day.caughtUp)
            records.saveRoomMember(room.roomId, *room.member(id));
    }
    room.lastSequence = message->chatSequence();
    room.messages.push_back(message);
    room.historyBytes += pushed.size();
    records.addMessage(*message, pushed);
    int32_t dropped = 0;
    // Drops the oldest messages until the room fits maxRoomHistoryBytes, always keeping the newest
    // one. dropped ends as the highest sequence removed, and the records drop everything up to it.
    // The subtraction is clamped so historyBytes cannot wrap below zero.
    while (room.historyBytes > limits.maxRoomHistoryBytes && room.messages.size() > 1) {
        room.historyBytes -= std::min(room.historyBytes, bodyOf(*room.messages.front()).size());
        dropped = room.messages.front()->chatSequence();
        room.messages.pop_front();
    }
    if (dropped > 0)
        records.dropMessages(room.roomId, dropped);
    // The sender has read what it sent.
    room.member(me)->readSequence = room.lastSequence;
    records.saveRoom(room);
    records.saveRoomMember(room.roomId, *room.member(me));

    RP_NotiUnreadChatterCount_R read;
    read.setRoomId(room.roomId);
    read.setChatterId(me);
    read.setReadSequence(room.lastSequence);
    // A date line is kept, never pushed: a client takes every notiChat for a message (last message,
    // unread count, notification). A member who had read everything is told first that their read mark
    // moved past it, so the client counts only the message.
    auto tellDay = [&world = request.world, &room, day](const std::string& id) {
        // A read-mark notice goes out only when a date line was added and only to a member it
        // caught up, with the line's sequence.
        if (!day.line || std::find(day.caughtUp.begin(), day.caughtUp.end(), id) == day.caughtUp.end())
            return;
        RP_NotiUnreadChatterCount_R moved;
        moved.setRoomId(room.roomId);
        moved.setChatterId(id);
        moved.setReadSequence(day.line->chatSequence());
        world.push(id, kNotiUnreadCount, bodyOf(moved));
    };
    // With echoFirst the sender gets its own notiChat before the answer, and the queued loop below
    // then skips the sender.
    if (next.echoFirst) {
        tellDay(me);
        request.world.push(me, kNotiChat, pushed);
    }
    request.afterAnswer.push_back(
        [&world = request.world, &room, pushed, unread = bodyOf(read), me, echoed = next.echoFirst, tellDay] {
            for (const auto& id : room.activeMemberIds())
                if (!echoed || id != me) {
                    tellDay(id);
                    world.push(id, kNotiChat, pushed);
                }
            world.pushToRoom(room, kNotiUnreadCount, unread);
        });
    return Reply::ok(pushed);
}

Reply ChatService::readChat(Request& request) {
    auto body = parseBody<RP_ReadChat_S>(request.frame);
    const std::string me = *request.client.signIn().userId;
    ChatRoom* found = roomOf(request, body->roomId(), me);
    if (!found)
        return notARoomMember();
    ChatRoom& room = *found;
    RoomMember& member = *room.member(me);
    // Example: chatSequence 500 in a room at 120 marks up to 120, and a negative value marks 0; a
    // mark never moves back, and an unchanged mark pushes nothing.
    const int32_t upTo = std::clamp(body->chatSequence(), 0, room.lastSequence);
    if (upTo > member.readSequence) {
        member.readSequence = upTo;
        request.world.records().saveRoomMember(room.roomId, member);
        RP_NotiUnreadChatterCount_R read;
        read.setRoomId(room.roomId);
        read.setChatterId(me);
        read.setReadSequence(upTo);
        request.afterAnswer.push_back([&world = request.world, &room, unread = bodyOf(read)] {
            world.pushToRoom(room, kNotiUnreadCount, unread);
        });
    }
    RP_ReadChat_S answer;
    answer.setRoomId(room.roomId);
    // Answers the member's mark after the update, which may exceed the sequence asked for.
    answer.setChatSequence(member.readSequence);
    return Reply::ok(bodyOf(answer));
}

Reply ChatService::exitChatRoom(Request& request) {
    auto body = parseBody<RP_ExitChatRoom_S>(request.frame);
    const std::string me = *request.client.signIn().userId;
    ChatRoom* found = roomOf(request, body->roomId(), me);
    if (!found)
        return notARoomMember();
    ChatRoom& room = *found;
    RoomMember& member = *room.member(me);
    // The chatters are taken before the leave is marked, so a saved log includes the member who
    // leaves.
    const auto chatters = room.activeMemberIds();
    member.exited = true;
    member.exitedSequence = room.lastSequence;
    // A new history id is taken on every leave, even one that saves no log.
    member.historyId = request.world.records().nextHistoryId();
    request.world.records().saveRoomMember(room.roomId, member);
    // Only a leave that asks to save keeps the conversation as a log.
    if (body->isSave() != 0) {
        ChatLog log{me,
                    room.roomId,
                    member.historyId,
                    displayName(room, request.world.data(), me),
                    ServerTime::now(),
                    member.enteredSequence,
                    member.exitedSequence,
                    chatters};
        request.world.records().addChatLog(log);
        request.world.data().chatLogs.push_back(std::move(log));
    }

    RP_NotiExitChatRoom_R left;
    left.setRoomId(room.roomId);
    left.setChatterId(me);
    left.setChatterInfo(chatterInfo(request.world.data(), me));
    left.setExitedSequence(member.exitedSequence);
    // The notice goes to the leaver directly as well as to the room.
    request.afterAnswer.push_back([&world = request.world, &room, me, pushed = bodyOf(left)] {
        world.push(me, kNotiExitRoom, pushed);
        world.pushToRoom(room, kNotiExitRoom, pushed);
    });
    RP_ExitChatRoom_S answer;
    answer.setRoomId(room.roomId);
    answer.setIsSave(body->isSave());
    return Reply::ok(bodyOf(answer));
}

}  // namespace devserver
