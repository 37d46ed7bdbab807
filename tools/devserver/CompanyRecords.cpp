/*
 * Mirrors CompanyData into the SQL store and reads it back. fill writes a whole seeded company
 * once, into a store that filled reports as empty. load rebuilds a CompanyData from the tables,
 * indexing members before the rooms and logs that name them. The other methods each write one
 * change, mostly as upserts keyed like the in-memory lists, so saving again replaces the row. Id
 * lists are kept as JSON text in one column, and two named store counters supply new room and
 * history ids.
 */
#include "tools/devserver/CompanyRecords.h"

#include <algorithm>
#include <stdexcept>

#include "entity/EntityHandler.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using nlohmann::json;

// Names of the store counters behind nextRoomId and nextHistoryId.
constexpr char kRoomCounter[] = "room";
constexpr char kHistoryCounter[] = "history";

// An id list is stored as the text of one JSON array, such as ["a","b"].
std::string listText(const std::vector<std::string>& items) {
    return json(items).dump();
}

// Reads that text back without throwing: text that does not parse, or is not an array, gives an
// empty list, and non-string items are skipped.
std::vector<std::string> listOf(const std::string& text) {
    const json list = json::parse(text, nullptr, false);
    std::vector<std::string> items;
    if (list.is_array())
        for (const auto& item : list)
            if (item.is_string())
                items.push_back(item.get<std::string>());
    return items;
}

// Store integers are narrowed to the model's 32-bit fields.
int32_t int32Of(const Store::Rows& rows, int column) {
    return static_cast<int32_t>(rows.integer(column));
}

}  // namespace

bool CompanyRecords::filled() const {
    // Any company row is enough to count the store as filled.
    return store_.query("SELECT 1 FROM company").next();
}

void CompanyRecords::fill(const CompanyData& company) {
    // The company row always takes id 1. Departments, members, messages and chat logs use plain
    // inserts with no conflict clause, unlike the upserts used for groups, rooms, room members and
    // invitations.
    store_.run("INSERT INTO company(id, name, client_version, update_url) VALUES (1, ?, ?, ?)",
               company.companyName, company.clientVersion, company.updateUrl);
    for (const auto& d : company.departments)
        store_.run("INSERT INTO departments(id, parent_id, name, name_en, seq) VALUES (?, ?, ?, ?, ?)", d.id,
                   d.parentId, d.name, d.nameEn, d.seq);
    // The password record is stored as its JSON text, or as NULL when the member has none;
    // mainPost is stored as 1 or 0.
    for (const auto& m : company.members)
        store_.run(
            "INSERT INTO members(user_id, login_id, master_user_id, name, name_en, position, dept_id, tel,"
            " extension, mobile, email, picture, biz, status, phone_status, seq, password, main_post)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            m.userId, m.loginId, m.masterUserId, m.name, m.nameEn, m.position, m.deptId, m.tel, m.extension,
            m.mobile, m.email, m.picture, m.biz, m.status, m.phoneStatus, m.seq,
            m.password ? std::optional<std::string>(m.password->toJson().dump()) : std::nullopt,
            m.mainPost ? 1 : 0);
    for (const auto& g : company.buddyGroups)
        saveBuddyGroup(g);
    // Tracks the highest history id held by any room member or chat log. The history counter,
    // which nextHistoryId draws from, is then raised with one past it.
    int32_t lastHistory = 0;
    for (const auto& [id, room] : company.rooms) {
        saveRoom(room);
        for (const auto& m : room.members) {
            saveRoomMember(room.roomId, m);
            lastHistory = std::max(lastHistory, m.historyId);
        }
        // Each message is stored with its bodyOf text, which loadRooms reads back with the entity
        // reader.
        for (const auto& message : room.messages)
            addMessage(*message, bodyOf(*message));
        for (const auto& invitation : room.invitations)
            saveInvitation(room.roomId, invitation);
    }
    for (const auto& log : company.chatLogs) {
        addChatLog(log);
        lastHistory = std::max(lastHistory, log.historyId);
    }
    store_.raise(kHistoryCounter, lastHistory + 1);
}

CompanyData CompanyRecords::load() const {
    CompanyData company;
    {
        auto rows = store_.query("SELECT name, client_version, update_url FROM company");
        // load expects the company row and throws when it is absent.
        if (!rows.next())
            throw std::runtime_error("devserver: the store holds no company");
        company.companyName = rows.text(0);
        company.clientVersion = rows.text(1);
        company.updateUrl = rows.text(2);
    }
    for (auto rows =
             store_.query("SELECT id, parent_id, name, name_en, seq FROM departments ORDER BY ordinal");
         rows.next();)
        company.departments.push_back(
            {int32Of(rows, 0), int32Of(rows, 1), rows.text(2), rows.text(3), int32Of(rows, 4)});
    for (auto rows = store_.query(
             "SELECT user_id, login_id, master_user_id, name, name_en, position, dept_id, tel, extension,"
             " mobile, email, picture, biz, status, phone_status, seq, password, main_post"
             " FROM members ORDER BY ordinal");
         rows.next();) {
        Member m;
        m.userId = rows.text(0);
        m.loginId = rows.text(1);
        m.masterUserId = rows.text(2);
        m.name = rows.text(3);
        m.nameEn = rows.text(4);
        m.position = rows.text(5);
        m.deptId = int32Of(rows, 6);
        m.tel = rows.text(7);
        m.extension = rows.text(8);
        m.mobile = rows.text(9);
        m.email = rows.text(10);
        m.picture = rows.text(11);
        m.biz = rows.text(12);
        m.status = int32Of(rows, 13);
        m.phoneStatus = int32Of(rows, 14);
        m.seq = int32Of(rows, 15);
        // A NULL column leaves the member without a password. Otherwise the text is parsed without
        // exceptions and handed to PasswordHash::fromJson.
        if (const auto record = rows.optionalText(16))
            m.password = PasswordHash::fromJson(json::parse(*record, nullptr, false));
        m.mainPost = rows.integer(17) != 0;
        company.members.push_back(std::move(m));
    }
    // Members are indexed before groups, rooms and logs are added, as in Seed::parse.
    company.index();
    for (auto rows = store_.query(
             "SELECT id, parent_id, owner, name, seq, members FROM buddy_groups ORDER BY ordinal");
         rows.next();)
        company.buddyGroups.push_back({int32Of(rows, 0), int32Of(rows, 1), rows.text(2), rows.text(3),
                                       int32Of(rows, 4), listOf(rows.text(5))});
    loadRooms(company);
    for (auto rows = store_.query(
             "SELECT owner, room_id, history_id, room_name, created, entered_sequence, exited_sequence,"
             " chatters FROM chat_logs ORDER BY ordinal");
         rows.next();)
        company.chatLogs.push_back({rows.text(0), rows.text(1), int32Of(rows, 2), rows.text(3), rows.text(4),
                                    int32Of(rows, 5), int32Of(rows, 6), listOf(rows.text(7))});
    return company;
}

// Rooms are created first so that members, messages and invitations can be attached by room id.
// Member and invitation rows for an unknown room are skipped, but a message row for one throws.
void CompanyRecords::loadRooms(CompanyData& company) const {
    for (auto rows = store_.query("SELECT room_id, name, created, last_sequence FROM rooms"); rows.next();) {
        ChatRoom room;
        room.roomId = rows.text(0);
        room.name = rows.text(1);
        room.createdTime = rows.text(2);
        // lastSequence comes from the room row, not from the messages, some of which dropMessages
        // may have removed.
        room.lastSequence = int32Of(rows, 3);
        company.rooms.emplace(room.roomId, std::move(room));
    }
    for (auto rows = store_.query(
             "SELECT room_id, user_id, entered_sequence, read_sequence, exited_sequence, exited, favorite,"
             " noti, history_id FROM room_members ORDER BY ordinal");
         rows.next();)
        if (ChatRoom* room = company.room(rows.text(0)))
            room->members.push_back({rows.text(1), int32Of(rows, 2), int32Of(rows, 3), int32Of(rows, 4),
                                     rows.integer(5) != 0, int32Of(rows, 6), int32Of(rows, 7),
                                     int32Of(rows, 8)});
    const auto reader = EntityHandler::forClass<RP_ChatMessageItem_R>();
    // Ordering by room and sequence appends each room's messages oldest first, as the deque
    // expects.
    for (auto rows = store_.query("SELECT room_id, body FROM messages ORDER BY room_id, sequence");
         rows.next();) {
        ChatRoom* room = company.room(rows.text(0));
        const std::string body = rows.text(1);
        auto message = reader.convert<RP_ChatMessageItem_R>(std::string_view(body));
        if (!room || !message)
            throw std::runtime_error("devserver: the store holds a message it cannot read");
        // historyBytes is rebuilt from the sizes of the stored bodies, covering only the messages
        // still held.
        room->historyBytes += body.size();
        room->messages.push_back(std::move(message));
    }
    for (auto rows =
             store_.query("SELECT room_id, invitee, inviter, delivered FROM invitations ORDER BY ordinal");
         rows.next();)
        if (ChatRoom* room = company.room(rows.text(0)))
            room->invitations.push_back({rows.text(1), rows.text(2), rows.integer(3) != 0});
}

// Only password, biz, mobile, email and status are written; every other column keeps its stored
// value. An unknown user_id updates no row.
void CompanyRecords::saveMember(const Member& m) {
    store_.run(
        "UPDATE members SET password = ?, biz = ?, mobile = ?, email = ?, status = ? WHERE user_id = ?",
        m.password ? std::optional<std::string>(m.password->toJson().dump()) : std::nullopt, m.biz, m.mobile,
        m.email, m.status, m.userId);
}

// Upsert keyed by owner and id, so group ids only need to be unique per owner; the member ids go
// in as JSON text.
void CompanyRecords::saveBuddyGroup(const BuddyGroup& g) {
    store_.run(
        "INSERT INTO buddy_groups(owner, id, parent_id, name, seq, members) VALUES (?, ?, ?, ?, ?, ?)"
        " ON CONFLICT(owner, id) DO UPDATE SET parent_id = excluded.parent_id, name = excluded.name,"
        " seq = excluded.seq, members = excluded.members",
        g.owner, g.id, g.parentId, g.name, g.seq, listText(g.members));
}

// Deletes one row per id; an id with no row is ignored.
void CompanyRecords::removeBuddyGroups(const std::string& owner, const std::set<int32_t>& ids) {
    for (const int32_t id : ids)
        store_.run("DELETE FROM buddy_groups WHERE owner = ? AND id = ?", owner, id);
}

void CompanyRecords::saveRoom(const ChatRoom& room) {
    // Upsert by room id that writes the name, the created time and lastSequence.
    store_.run(
        "INSERT INTO rooms(room_id, name, created, last_sequence) VALUES (?, ?, ?, ?)"
        " ON CONFLICT(room_id) DO UPDATE SET name = excluded.name, created = excluded.created,"
        " last_sequence = excluded.last_sequence",
        room.roomId, room.name, room.createdTime, room.lastSequence);
}

void CompanyRecords::saveRoomMember(const std::string& roomId, const RoomMember& m) {
    // One row per member per room: saving again replaces every other column, so the whole
    // RoomMember is written each time.
    store_.run(
        "INSERT INTO room_members(room_id, user_id, entered_sequence, read_sequence, exited_sequence, exited,"
        " favorite, noti, history_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
        " ON CONFLICT(room_id, user_id) DO UPDATE SET entered_sequence = excluded.entered_sequence,"
        " read_sequence = excluded.read_sequence, exited_sequence = excluded.exited_sequence,"
        " exited = excluded.exited, favorite = excluded.favorite, noti = excluded.noti,"
        " history_id = excluded.history_id",
        roomId, m.userId, m.enteredSequence, m.readSequence, m.exitedSequence, m.exited, m.favorite, m.noti,
        m.historyId);
}

void CompanyRecords::addMessage(const RP_ChatMessageItem_R& message, const std::string& body) {
    // Plain insert of a body the caller prepares; loadRooms reads it back from this column.
    store_.run("INSERT INTO messages(room_id, sequence, chat_id, body) VALUES (?, ?, ?, ?)", message.roomId(),
               message.chatSequence(), message.chatId(), body);
}

void CompanyRecords::dropMessages(const std::string& roomId, int32_t upToSequence) {
    // Removes the room's stored messages up to and including upToSequence: 40 deletes every
    // sequence up to 40 and keeps 41 onward.
    store_.run("DELETE FROM messages WHERE room_id = ? AND sequence <= ?", roomId, upToSequence);
}

void CompanyRecords::saveInvitation(const std::string& roomId, const Invitation& invitation) {
    // One invitation per invitee per room; inviting again replaces the inviter and the delivered
    // flag.
    store_.run(
        "INSERT INTO invitations(room_id, invitee, inviter, delivered) VALUES (?, ?, ?, ?)"
        " ON CONFLICT(room_id, invitee)"
        " DO UPDATE SET inviter = excluded.inviter, delivered = excluded.delivered",
        roomId, invitation.invitee, invitation.inviter, invitation.delivered);
}

void CompanyRecords::removeInvitation(const std::string& roomId, const std::string& invitee) {
    store_.run("DELETE FROM invitations WHERE room_id = ? AND invitee = ?", roomId, invitee);
}

void CompanyRecords::addChatLog(const ChatLog& log) {
    // Plain insert, so one owner may keep several logs of the same room.
    store_.run(
        "INSERT INTO chat_logs(owner, room_id, history_id, room_name, created, entered_sequence,"
        " exited_sequence, chatters) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        log.owner, log.roomId, log.historyId, log.roomName, log.createdDate, log.enteredSequence,
        log.exitedSequence, listText(log.chatterIds));
}

void CompanyRecords::removeChatLogs(const std::string& owner, const std::vector<std::string>& roomIds) {
    // Removes every log the owner keeps of each named room, not just one.
    for (const auto& roomId : roomIds)
        store_.run("DELETE FROM chat_logs WHERE owner = ? AND room_id = ?", owner, roomId);
}

std::string CompanyRecords::nextRoomId(const CompanyData& company, bool oneToOne) {
    for (;;) {
        // The id is "R" followed by 100000 plus the counter value, with "-002" added for
        // one-to-one rooms: a counter value of 5 gives "R100005" or "R100005-002". The loop draws
        // again while the id already names a room, such as one loaded from a seed.
        const std::string id =
            "R" + std::to_string(100000 + store_.next(kRoomCounter, 1)) + (oneToOne ? "-002" : "");
        if (!company.rooms.count(id))
            return id;
    }
}

int32_t CompanyRecords::nextHistoryId() {
    // Draws from the same counter that fill raised past the stored history ids.
    return static_cast<int32_t>(store_.next(kHistoryCounter, 1));
}

}  // namespace devserver
