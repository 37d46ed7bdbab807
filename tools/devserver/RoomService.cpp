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
    if (name.empty() || name.size() > 200)
        return Reply::refuse("sve1", "a room name is 1 to 200 bytes");
    room->name = name;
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
    for (const auto& value : body->chatterList().value_or(entity::ValueList{})) {
        if (!value.is_string() || !data.member(value.get<std::string>()))
            return Reply::refuse("sve1", "unknown member " + value.dump());
        const std::string id = value.get<std::string>();
        if (room.activeMember(id) || std::find(joined.begin(), joined.end(), id) != joined.end())
            continue;
        joined.push_back(id);
    }
    if (room.activeMemberIds().size() + joined.size() > request.world.settings().limits.maxRoomMembers)
        return Reply::refuse("sve1", "too many members for one room");
    for (const auto& id : joined) {
        if (RoomMember* again = room.member(id)) {
            *again = RoomMember{id, room.lastSequence + 1};
        } else {
            room.members.push_back(RoomMember{id, room.lastSequence + 1});
        }
    }
    request.afterAnswer.push_back([&world = request.world, &room, joined] {
        for (const auto& id : joined)
            world.push(id, kCreatedChatRoom, ChatService::describeFor(room, world.data(), id));
    });
    return Reply::ok();
}

Reply RoomService::setFavorite(Request& request) {
    auto body = parseBody<RP_SetFavorite_S>(request.frame);
    ChatRoom* room = activeRoom(request, body->roomId());
    if (!room)
        return notARoomMember();
    room->member(signedInUser(request))->favorite = body->isAdd() == 1 ? 1 : 0;
    RP_SetFavorite_S answer;
    answer.setRoomId(room->roomId);
    answer.setIsAdd(room->member(signedInUser(request))->favorite);
    return Reply::ok(bodyOf(answer));
}

Reply RoomService::setNoti(Request& request) {
    auto body = parseBody<RP_SetNoti_S>(request.frame);
    ChatRoom* room = activeRoom(request, body->roomId());
    if (!room)
        return notARoomMember();
    room->member(signedInUser(request))->noti = body->noti() == 0 ? 0 : 1;
    RP_SetNoti_S answer;
    answer.setRoomId(room->roomId);
    answer.setNoti(room->member(signedInUser(request))->noti);
    return Reply::ok(bodyOf(answer));
}

Reply RoomService::acceptInvitation(Request& request) {
    auto body = parseBody<RP_NotiAcceptedInvitation_S>(request.frame);
    ChatRoom* room = request.world.data().room(body->roomId().value_or(""));
    const std::string self = signedInUser(request);
    if (!room)
        return notARoomMember();
    auto it = std::find_if(room->invitations.begin(), room->invitations.end(),
                           [&](const Invitation& i) { return i.invitee == self; });
    // Only the member asked answers, and only once.
    if (it == room->invitations.end())
        return Reply::refuse("sve1", "no invitation to that room");
    room->invitations.erase(it);
    if (!room->activeMember(self)) {
        if (RoomMember* again = room->member(self))
            *again = RoomMember{self, room->lastSequence + 1};
        else
            room->members.push_back(RoomMember{self, room->lastSequence + 1});
    }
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
        return Reply::refuse("sve1", "no invitation to that room");
    const std::string inviter = it->inviter;
    room->invitations.erase(it);
    // The inviter hears it from the server, which names the member itself.
    RP_NotiRejectedInvitation_S rejected;
    rejected.setRoomId(room->roomId);
    rejected.setChatterId(self);
    rejected.setChatterInfo(ChatService::memberInfo(request.world.data(), self));
    rejected.setInviteChatterId(inviter);
    request.afterAnswer.push_back([&world = request.world, inviter, pushed = bodyOf(rejected)] {
        world.push(inviter, kNotiRejectedInvitation, pushed);
    });
    return Reply::ok();
}

}  // namespace devserver
