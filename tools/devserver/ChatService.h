#pragma once

#include <map>
#include <string>

#include "tools/devserver/CommandTable.h"

namespace devserver {

struct ChatRoom;
class CompanyData;
class ServerWorld;

// Family 0x09: the room list, room information, creating and leaving rooms, history, sending and
// read marks, with the pushes the members' clients listen to. With KAVRO_DEVSERVER_TEST_CONTROLS=1
// in the environment a signed-in client may also ask how its own next sendChat goes: refused with a
// result code, or its notiChat pushed to the sender before the answer. An invitation that asks first
// reaches a member who was away at their next sign-in.
class ChatService {
  public:
    static constexpr std::uint32_t kChatRoomList = 0x09000001;
    static constexpr std::uint32_t kChatList = 0x09000002;
    static constexpr std::uint32_t kCreateRoom = 0x09000003;
    static constexpr std::uint32_t kRoomInfo = 0x09000004;
    static constexpr std::uint32_t kSendChat = 0x09000006;
    static constexpr std::uint32_t kReadChat = 0x09000007;
    static constexpr std::uint32_t kExitChatRoom = 0x09000008;
    // Pushes.
    static constexpr std::uint32_t kCreatedChatRoom = 0x09000021;
    static constexpr std::uint32_t kNotiChat = 0x09000024;
    static constexpr std::uint32_t kNotiExitRoom = 0x09000025;
    static constexpr std::uint32_t kNotiUnreadCount = 0x09000026;
    static constexpr std::uint32_t kNotiInvitationWithConfirm = 0x09000032;
    // Test control.
    static constexpr std::uint32_t kNextSendChat = 0x0F00F002;

    static void registerIn(CommandTable& table, ServerWorld& world);

    // The room's name as the viewer sees it: its own name, else the other members' names.
    static std::string displayName(const ChatRoom& room, const CompanyData& data, const std::string& viewer);
    // The room's description (RP_CreateChatRoom_R) as the viewer sees it, a member who left as it
    // stood when they left.
    static std::string describeFor(const ChatRoom& room, const CompanyData& data, const std::string& viewer);
    // "name position" of a member.
    static std::string memberInfo(const CompanyData& data, const std::string& userId);

  private:
    using Request = CommandTable::Request;
    using Reply = CommandTable::Reply;

    static Reply chatRoomList(Request& request);
    static Reply chatList(Request& request);
    static Reply createRoom(Request& request);
    static Reply roomInfo(Request& request);
    struct SendControls;
    static Reply sendChat(Request& request, SendControls& controls);
    static Reply nextSendChat(Request& request, SendControls& controls);
    static Reply readChat(Request& request);
    static Reply exitChatRoom(Request& request);
    // Pushes the invitation to the member when connected; true when it went.
    static bool deliverInvitation(ServerWorld& world, ChatRoom& room, const std::string& invitee);
};

}  // namespace devserver
