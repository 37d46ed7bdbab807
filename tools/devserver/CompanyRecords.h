#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/devserver/CompanyData.h"

namespace devserver {

class Store;

// The company's rows in the store: a new store is filled from the seed, every start loads the
// company from it, and each change of the company is written here as it is made.
class CompanyRecords {
  public:
    explicit CompanyRecords(Store& store) : store_(store) {}

    // Whether the store holds a company yet.
    bool filled() const;
    // Writes the seed's company into a store that holds none.
    void fill(const CompanyData& company);
    // The company as the store holds it.
    CompanyData load() const;

    // What changes of a member: the password, the profile's values, the presence.
    void saveMember(const Member& member);
    // The group with its members, made or changed.
    void saveBuddyGroup(const BuddyGroup& group);
    void removeBuddyGroups(const std::string& owner, const std::set<int32_t>& ids);

    // The room's own fields: name, creation, last sequence.
    void saveRoom(const ChatRoom& room);
    void saveRoomMember(const std::string& roomId, const RoomMember& member);
    // A message kept in its room, with the JSON the clients get of it.
    void addMessage(const RP_ChatMessageItem_R& message, const std::string& body);
    // The room's messages up to the sequence are no longer kept.
    void dropMessages(const std::string& roomId, int32_t upToSequence);
    void saveInvitation(const std::string& roomId, const Invitation& invitation);
    void removeInvitation(const std::string& roomId, const std::string& invitee);
    void addChatLog(const ChatLog& log);
    void removeChatLogs(const std::string& owner, const std::vector<std::string>& roomIds);

    // A room id no room has yet; a one-to-one room's carries the mark "-002" after its first
    // character, by which the clients tell such rooms apart.
    std::string nextRoomId(const CompanyData& company, bool oneToOne);
    // The id a member's leave stores its log under.
    int32_t nextHistoryId();

  private:
    void loadRooms(CompanyData& company) const;

    Store& store_;
};

}  // namespace devserver
