#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "entity/models/ChatMessageModels.h"
#include "tools/devserver/PasswordHash.h"

namespace devserver {

struct Department {
    int32_t id = 0;
    int32_t parentId = 0;  // 0 for the company itself
    std::string name;
    std::string nameEn;
    int32_t seq = 0;
};

// One post of a person. A person's own post has a login id and a password; a concurrent post names
// its person in masterUserId and is reached only through the person's sign-in. The own post and a
// concurrent post marked mainPost are main positions, the only ones a sign-in may choose; the other
// concurrent posts are additional positions, offered for information.
struct Member {
    std::string userId;
    std::string loginId;
    std::string masterUserId;
    std::string name;
    std::string nameEn;
    std::string position;
    int32_t deptId = 0;
    std::string tel;
    std::string extension;
    std::string mobile;
    std::string email;
    std::string picture;
    std::string biz;
    int32_t status = 0;
    int32_t phoneStatus = 0;
    int32_t seq = 0;
    std::optional<PasswordHash> password;
    bool mainPost = false;

    bool isMainPosition() const { return masterUserId.empty() || mainPost; }
};

struct BuddyGroup {
    int32_t id = 0;
    int32_t parentId = 0;  // 0 at the top of the owner's tree
    std::string owner;
    std::string name;
    int32_t seq = 0;
    std::vector<std::string> members;
};

struct RoomMember {
    std::string userId;
    int32_t enteredSequence = 1;
    int32_t readSequence = 0;
    int32_t exitedSequence = 0;
    bool exited = false;
    int32_t favorite = 0;
    int32_t noti = 1;
    // Set when the member leaves: the left room's history is asked for under it.
    int32_t historyId = 0;
};

// A left room's conversation as one member keeps it: the messages from entering up to leaving, the
// members then. A member who leaves the same room twice keeps two.
struct ChatLog {
    std::string owner;
    std::string roomId;
    int32_t historyId = 0;
    std::string roomName;
    std::string createdDate;  // when it was stored: "yyyy-MM-dd HH:mm:ss"
    int32_t enteredSequence = 1;
    int32_t exitedSequence = 0;
    std::vector<std::string> chatterIds;
};

// An invitation waiting for the invited member's answer.
struct Invitation {
    std::string invitee;
    std::string inviter;
    // Pushed to the invited member; until then it is pushed at their next sign-in.
    bool delivered = false;
};

struct ChatRoom {
    std::string roomId;
    std::string name;  // empty: named after its members for each viewer
    std::string createdTime;
    std::vector<RoomMember> members;
    // The newest messages, oldest first; older ones are dropped when the history grows too large.
    std::deque<std::shared_ptr<RP_ChatMessageItem_R>> messages;
    std::size_t historyBytes = 0;
    int32_t lastSequence = 0;
    std::vector<Invitation> invitations;

    RoomMember* member(const std::string& userId);
    const RoomMember* member(const std::string& userId) const;
    // A member who has not left.
    const RoomMember* activeMember(const std::string& userId) const;
    std::vector<std::string> activeMemberIds() const;
    // The messages after the member's read mark; the date lines among them are not counted.
    int32_t unreadCount(const RoomMember& member) const;
};

// The company and everything about it that changes while the server runs: the organisation, buddy
// groups, rooms with their messages and stored logs. Lives on the server's one I/O thread; every
// change is written to the store too (CompanyRecords).
class CompanyData {
  public:
    std::string companyName;
    std::string clientVersion;
    std::string updateUrl;
    std::vector<Department> departments;
    std::vector<Member> members;
    std::vector<BuddyGroup> buddyGroups;
    std::map<std::string, ChatRoom> rooms;
    std::vector<ChatLog> chatLogs;

    const Member* member(const std::string& userId) const;
    Member* member(const std::string& userId);
    // The person's own post for a login id.
    const Member* memberByLogin(const std::string& loginId) const;
    // The person's own post followed by the concurrent posts.
    std::vector<const Member*> postsOf(const Member& person) const;
    const Department* department(int32_t id) const;
    // From the company down to the department.
    std::vector<const Department*> pathTo(int32_t deptId) const;
    bool inSubtree(int32_t deptId, int32_t rootId) const;

    ChatRoom* room(const std::string& roomId);
    // Looks the members up by id again; called once the member list is complete. Throws
    // std::runtime_error when an id is used twice.
    void index();

  private:
    std::unordered_map<std::string, std::size_t> byUserId_;
    std::unordered_map<std::string, std::size_t> byLoginId_;
};

// What a seed file holds: the company, and the lists the services keep of their own, as the seed
// writes them. It fills a new store only.
struct Seed {
    CompanyData company;
    nlohmann::json notes = nlohmann::json::array();
    nlohmann::json memos = nlohmann::json::array();
    nlohmann::json bookmarks = nlohmann::json::array();
    nlohmann::json callHistory = nlohmann::json::array();

    // Throws std::runtime_error naming what is wrong with the seed.
    static Seed load(const std::filesystem::path& seedFile);
    static Seed parse(const nlohmann::json& seed);
};

}  // namespace devserver
