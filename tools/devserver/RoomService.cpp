/*
 * Serves room actions other than listing and messaging: renaming, favourite and notification
 * switches, inviting, and answering an invitation. Most handlers first resolve the room through
 * activeRoom, which also requires the caller to be an active member. Each handler changes the
 * in-memory room, then saves the change to records. Pushes to other members are queued on
 * request.afterAnswer so they follow the caller's answer. enterRoom and tellMembersWhoJoined are
 * shared by inviting and accepting.
 */
#include "tools/devserver/RoomService.h"

#include <algorithm>

#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "tools/devserver/ChatService.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;

// The member enters (again) after the room's last message, which counts as read: only what comes
// after it is new to them.
RoomMember& enterRoom(ChatRoom& room, const std::string& userId) {
    // Example: with lastSequence 41 the member starts at 42 and has read 41. Re-entering replaces
    // the whole entry, so other fields take a fresh RoomMember's defaults.
    RoomMember entered{userId, room.lastSequence + 1};
    entered.readSequence = room.lastSequence;
    RoomMember* again = room.member(userId);
    if (again)
        *again = entered;
    else
        again = &room.members.emplace_back(entered);
    return *again;
}

// Those already in the room hear who joined, so an open room shows its new members.
void tellMembersWhoJoined(ServerWorld& world, const ChatRoom& room, const std::vector<std::string>& joined) {
    // Serialised once and sent unchanged to each member who is told.
    RP_NotiInvitedChatter_R told;
    told.setRoomId(room.roomId);
    entity::ModelList<RP_NotiInvitedChatter_Item_R> list;
    for (const auto& id : joined) {
        auto item = std::make_shared<RP_NotiInvitedChatter_Item_R>();
        item->setChatterId(id);
        item->setChatterInfo(ChatService::memberInfo(world.data(), id));
        list.push_back(item);
    }
    told.setChatterList(list);
    const std::string body = bodyOf(told);
    // The newly joined are skipped here: they get the room itself through kCreatedChatRoom
    // instead.
    for (const auto& id : room.activeMemberIds())
        if (std::find(joined.begin(), joined.end(), id) == joined.end())
            world.push(id, RoomService::kNotiChatterInvite, body);
}

// Gives null both for an unknown room and for a caller who is not an active member, so handlers
// refuse both alike.
ChatRoom* activeRoom(Request& request, const std::optional<std::string>& roomId) {
    ChatRoom* room = request.world.data().room(roomId.value_or(""));
    return room && room->activeMember(signedInUser(request)) ? room : nullptr;
}

}  // namespace

void RoomService::registerIn(CommandTable& table) {
    table.add(kChangeRoomName, &RoomService::changeRoomName);
    table.add(kChatterInvite, &RoomService::chatterInvite);
    table.add(kSetFavorite, &RoomService::setFavorite);
    table.add(kSetNoti, &RoomService::setNoti);
    table.add(kAcceptInvitation, &RoomService::acceptInvitation);
    table.add(kRejectInvitation, &RoomService::rejectInvitation);
}

Reply RoomService::changeRoomName(Request& request) {
    auto body = parseBody<RP_ChangeRoomName_S>(request.frame);
    ChatRoom* room = activeRoom(request, body->roomId());
    if (!room)
        return notARoomMember();
    const std::string name = body->roomName().value_or("");
    // The bounds count bytes, not characters.
    if (name.empty() || name.size() > 200)
        return Reply::refuse("sve1", "대화방 이름은 1~200바이트여야 합니다");
    room->name = name;
    request.world.records().saveRoom(*room);
    RP_ChangeRoomName_S answer;
    answer.setRoomId(room->roomId);
    // Read back into the request's own class, which takes the name as sent.
    answer.setRoomName(name);
    return Reply::ok(bodyOf(answer));
}

Reply RoomService::chatterInvite(Request& request) {
    auto body = parseBody<RP_ChatterInvite_S>(request.frame);
    CompanyData& data = request.world.data();
    ChatRoom* found = activeRoom(request, body->roomId());
    if (!found)
        return notARoomMember();
    ChatRoom& room = *found;
    std::vector<std::string> joined;
    // Any non-string or unknown id refuses the whole request before anything is saved. Ids already
    // active, or listed twice, are skipped, so ["a","a"] adds a once.
    for (const auto& value : body->chatterList().value_or(entity::ValueList{})) {
        if (!value.is_string() || !data.member(value.get<std::string>()))
            return Reply::refuse("sve1", "알 수 없는 사용자입니다: " + value.dump());
        const std::string id = value.get<std::string>();
        if (room.activeMember(id) || std::find(joined.begin(), joined.end(), id) != joined.end())
            continue;
        joined.push_back(id);
    }
    // Counted after skipping: with 9 active, 2 new and a limit of 10, the request is refused and
    // nobody enters.
    if (room.activeMemberIds().size() + joined.size() > request.world.settings().limits.maxRoomMembers)
        return Reply::refuse("sve1", "한 대화방에 참여할 수 있는 인원을 넘었습니다");
    for (const auto& id : joined)
        request.world.records().saveRoomMember(room.roomId, enterRoom(room, id));
    // Runs after the answer: each joined member gets the room, and the earlier members hear who
    // joined. With no one joined, nothing is pushed.
    request.afterAnswer.push_back([&world = request.world, &room, joined] {
        for (const auto& id : joined)
            world.push(id, kCreatedChatRoom, ChatService::describeFor(room, world.data(), id));
        if (!joined.empty())
            tellMembersWhoJoined(world, room, joined);
    });
    return Reply::ok();
}

Reply RoomService::setFavorite(Request& request) {
    auto body = parseBody<RP_SetFavorite_S>(request.frame);
    ChatRoom* room = activeRoom(request, body->roomId());
    if (!room)
        return notARoomMember();
    // activeRoom has proved the caller is a member, so member() is non-null. Any value other than
    // 1 clears the favourite.
    room->member(signedInUser(request))->favorite = body->isAdd() == 1 ? 1 : 0;
    request.world.records().saveRoomMember(room->roomId, *room->member(signedInUser(request)));
    RP_SetFavorite_S answer;
    answer.setRoomId(room->roomId);
    // Echoes the stored value, so a sent 5 comes back as 0.
    answer.setIsAdd(room->member(signedInUser(request))->favorite);
    return Reply::ok(bodyOf(answer));
}

Reply RoomService::setNoti(Request& request) {
    auto body = parseBody<RP_SetNoti_S>(request.frame);
    ChatRoom* room = activeRoom(request, body->roomId());
    if (!room)
        return notARoomMember();
    // Any non-zero value turns notifications on.
    room->member(signedInUser(request))->noti = body->noti() == 0 ? 0 : 1;
    request.world.records().saveRoomMember(room->roomId, *room->member(signedInUser(request)));
    RP_SetNoti_S answer;
    answer.setRoomId(room->roomId);
    answer.setNoti(room->member(signedInUser(request))->noti);
    return Reply::ok(bodyOf(answer));
}

Reply RoomService::acceptInvitation(Request& request) {
    auto body = parseBody<RP_NotiAcceptedInvitation_S>(request.frame);
    // Found without activeRoom: an invitee is not yet a member.
    ChatRoom* room = request.world.data().room(body->roomId().value_or(""));
    const std::string self = signedInUser(request);
    if (!room)
        return notARoomMember();
    auto it = std::find_if(room->invitations.begin(), room->invitations.end(),
                           [&](const Invitation& i) { return i.invitee == self; });
    // Only the member asked answers, and only once.
    if (it == room->invitations.end())
        return Reply::refuse("sve1", "그 대화방에 초대되지 않았습니다");
    // The invitation leaves memory and the store first, so a second answer finds none and is
    // refused.
    room->invitations.erase(it);
    request.world.records().removeInvitation(room->roomId, self);
    // A member already active is not entered again, keeping their read position; the pushes below
    // still go out.
    if (!room->activeMember(self))
        request.world.records().saveRoomMember(room->roomId, enterRoom(*room, self));
    // As for anyone who joins: the room reaches the member's list.
    request.afterAnswer.push_back([&world = request.world, room, self] {
        world.push(self, kCreatedChatRoom, ChatService::describeFor(*room, world.data(), self));
        tellMembersWhoJoined(world, *room, {self});
    });
    return Reply::ok(ChatService::describeFor(*room, request.world.data(), self));
}

Reply RoomService::rejectInvitation(Request& request) {
    auto body = parseBody<RP_NotiRejectedInvitation_S>(request.frame);
    ChatRoom* room = request.world.data().room(body->roomId().value_or(""));
    const std::string self = signedInUser(request);
    if (!room)
        return notARoomMember();
    auto it = std::find_if(room->invitations.begin(), room->invitations.end(),
                           [&](const Invitation& i) { return i.invitee == self; });
    if (it == room->invitations.end())
        return Reply::refuse("sve1", "그 대화방에 초대되지 않았습니다");
    // Copied before erase, which invalidates the iterator.
    const std::string inviter = it->inviter;
    room->invitations.erase(it);
    request.world.records().removeInvitation(room->roomId, self);
    // The inviter hears it from the server, which names the member itself.
    RP_NotiRejectedInvitation_S rejected;
    rejected.setRoomId(room->roomId);
    rejected.setChatterId(self);
    rejected.setChatterInfo(ChatService::memberInfo(request.world.data(), self));
    rejected.setInviteChatterId(inviter);
    // The body is serialised now and pushed after the answer; push does nothing when the inviter
    // has no open connection.
    request.afterAnswer.push_back([&world = request.world, inviter, pushed = bodyOf(rejected)] {
        world.push(inviter, kNotiRejectedInvitation, pushed);
    });
    return Reply::ok();
}

}  // namespace devserver
