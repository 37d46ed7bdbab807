/*
 * Turns a seed JSON document into the server's in-memory company model and answers lookups on it.
 * Seed::load reads the file, and Seed::parse checks each section in a fixed order, throwing
 * std::runtime_error through bad() on the first problem. Members are indexed before anything names
 * them, and each room's message sequences are recorded before chat logs map message counts onto
 * them. Room histories are rebuilt with date lines inserted, and seeded read and leave counts
 * become sequences. Member lookups go through maps built by index(); department and room-member
 * lookups scan their lists.
 */
#include "tools/devserver/CompanyData.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

#include "entity/EntityHandler.h"
#include "entity/Json.h"
#include "tools/devserver/DateLine.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using nlohmann::json;

// Every seed error passes through here, so each message carries the "seed: " prefix and parsing
// stops at the first fault.
[[noreturn]] void bad(const std::string& what) {
    throw std::runtime_error("seed: " + what);
}

// A missing key and a JSON null read alike: as empty text, or as an error when the key is
// required. Any other non-string value is an error, so a number is never turned into text.
std::string text(const json& object, const char* key, bool required = false) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required)
            bad(std::string("missing \"") + key + "\" in " + object.dump());
        return {};
    }
    if (!it->is_string())
        bad(std::string("\"") + key + "\" is not a text in " + object.dump());
    return it->get<std::string>();
}

// Missing or null gives the fallback. A float or a text value throws; it is not rounded or parsed.
int32_t number(const json& object, const char* key, int32_t fallback = 0) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (!it->is_number_integer())
        bad(std::string("\"") + key + "\" is not an integer in " + object.dump());
    return it->get<int32_t>();
}

// Only an absent key reads as empty here; a null value is not an array and throws, unlike in text
// and number. The empty list is static so that a reference to it can be returned.
const json& array(const json& object, const char* key) {
    static const json empty = json::array();
    const auto it = object.find(key);
    if (it == object.end())
        return empty;
    if (!it->is_array())
        bad(std::string("\"") + key + "\" is not a list");
    return *it;
}

// An absent key gives an empty vector; any element that is not a string throws.
std::vector<std::string> texts(const json& object, const char* key) {
    std::vector<std::string> out;
    for (const json& value : array(object, key)) {
        if (!value.is_string())
            bad(std::string("\"") + key + "\" holds a value that is not a text");
        out.push_back(value.get<std::string>());
    }
    return out;
}

// The sequence of a room's n-th seeded message (0 before the first), from the sequences of its
// messages in order; n is taken within them.
int32_t sequenceOfMessage(const std::vector<int32_t>& sequences, int32_t n) {
    const auto count = static_cast<int32_t>(sequences.size());
    // n counts seeded messages from 1 and is clamped to their number. With sequences {2, 3, 5}, n
    // = 2 gives 3 and n = 7 gives 5; n = 0, or an empty list, gives 0.
    return n <= 0 || count == 0 ? 0 : sequences[static_cast<std::size_t>(std::min(n, count) - 1)];
}

std::string seededChatId(const ChatRoom& room, int32_t sequence) {
    // Room "R1" at sequence 4 gives "SEEDR1-4". The date lines that parse inserts use the same
    // form, so ids within a room differ as long as their sequences do.
    return "SEED" + room.roomId + "-" + std::to_string(sequence);
}

// Builds one seeded message at the given sequence. The sender must already be indexed in data; the
// sender's name and position, joined by a space, become the chatter info.
std::shared_ptr<RP_ChatMessageItem_R> seededMessage(const ChatRoom& room, const json& entry,
                                                    const CompanyData& data, int32_t sequence) {
    auto message = std::make_shared<RP_ChatMessageItem_R>();
    message->setRoomId(room.roomId);
    message->setChatId(seededChatId(room, sequence));
    message->setChatSequence(sequence);
    const std::string chatter = text(entry, "chatterId", true);
    const Member* sender = data.member(chatter);
    if (!sender)
        bad("message from unknown member " + chatter);
    message->setChatterId(chatter);
    message->setChatterInfo(sender->name + " " + sender->position);
    message->setChatTime(text(entry, "time", true));
    // The type defaults to 1 when the entry gives none.
    message->setChatType(number(entry, "type", 1));
    if (entry.contains("content") && entry.at("content").is_object()) {
        // A file or an own emoticon: the content is read as the wire carries it for the type.
        const json wire{{"chatType", message->chatType()}, {"chatContent", entry.at("content")}};
        // Sends the object through the entity reader used for wire bodies, so file and emoticon
        // payloads are checked against the message type. A failed conversion, or one that yields
        // neither kind, stops the seed.
        auto typed =
            EntityHandler::forClass<RP_ChatMessageItem_R>().convert<RP_ChatMessageItem_R>(wire.dump());
        if (!typed || (!typed->chatContent_TypeFile() && !typed->chatContent_TypeUserEmoticon()))
            bad("message content that does not fit its type in room " + room.roomId);
        message->setChatContent(typed->chatContent());
        message->setChatContent_TypeFile(typed->chatContent_TypeFile());
        message->setChatContent_TypeUserEmoticon(typed->chatContent_TypeUserEmoticon());
    } else {
        // Plain content is text; absent content gives an empty body.
        message->setChatContent(text(entry, "content"));
    }
    // The image attachment is optional and is set alongside the content; its fields default to
    // empty or zero.
    if (entry.contains("image") && entry.at("image").is_object()) {
        const json& picture = entry.at("image");
        auto image = std::make_shared<RP_ChatType_Image_R>();
        image->setFileName(text(picture, "fileName"));
        image->setFileSize(number(picture, "fileSize"));
        image->setFileId(text(picture, "fileId"));
        image->setUniqueFileName(text(picture, "uniqueFileName"));
        image->setThumbnaill(text(picture, "thumbnaill"));
        message->setChatContent_TypeImage(image);
    }
    // Every seeded message carries the same fixed font.
    auto font = std::make_shared<RP_ChatFont>();
    font->setFont("맑은 고딕, 10pt");
    font->setForeColor("Black");
    message->setChatFont(font);
    return message;
}

}  // namespace

// Linear scan. The pointer refers into members and can be invalidated when that vector
// reallocates.
RoomMember* ChatRoom::member(const std::string& userId) {
    for (auto& m : members)
        if (m.userId == userId)
            return &m;
    return nullptr;
}

const RoomMember* ChatRoom::member(const std::string& userId) const {
    // Reuses the non-const lookup, which only reads, so the room is not modified through the cast.
    return const_cast<ChatRoom*>(this)->member(userId);
}

// Members who left stay in the list with exited set; this lookup hides them.
const RoomMember* ChatRoom::activeMember(const std::string& userId) const {
    const RoomMember* m = member(userId);
    return m && !m->exited ? m : nullptr;
}

std::vector<std::string> ChatRoom::activeMemberIds() const {
    std::vector<std::string> ids;
    for (const auto& m : members)
        if (!m.exited)
            ids.push_back(m.userId);
    return ids;
}

// Counts the sequences past the read mark, then walks back from the newest message over those past
// the mark and subtracts each date line. With lastSequence 10, readSequence 6 and one date line
// among 7 to 10, the result is 3. Only date lines still held in messages are subtracted, and the
// result never drops below 0.
int32_t ChatRoom::unreadCount(const RoomMember& member) const {
    int32_t count = std::max(0, lastSequence - member.readSequence);
    for (auto it = messages.rbegin(); it != messages.rend() && (*it)->chatSequence() > member.readSequence;
         ++it)
        if (DateLine::is(**it))
            --count;
    return std::max(0, count);
}

Seed Seed::load(const std::filesystem::path& seedFile) {
    std::ifstream in(seedFile);
    if (!in)
        bad("cannot open " + seedFile.string());
    // Parsing runs with exceptions off, so malformed JSON becomes a discarded value and is
    // reported through bad() like any other seed error.
    const json seed = json::parse(in, nullptr, false);
    if (seed.is_discarded())
        bad(seedFile.string() + " is not JSON");
    return parse(seed);
}

Seed Seed::parse(const json& seed) {
    if (!seed.is_object())
        bad("not an object");
    Seed parsed;
    CompanyData& data = parsed.company;
    // The history id handed to chat logs that give none; it is kept past every explicit id seen so
    // far.
    int32_t nextHistory = 1;
    // Each room's sequences of its seeded messages, in order.
    std::map<std::string, std::vector<int32_t>> seededSequences;
    // A missing company section becomes an empty object, which then fails on the required name.
    const json company = seed.value("company", json::object());
    data.companyName = text(company, "name", true);
    data.clientVersion = text(company, "clientVersion");
    data.updateUrl = text(company, "updateUrl");

    for (const json& d : array(seed, "departments"))
        data.departments.push_back({number(d, "id"), number(d, "parentId"), text(d, "name", true),
                                    text(d, "nameEn"), number(d, "seq")});

    for (const json& m : array(seed, "members")) {
        Member member;
        member.userId = text(m, "userId", true);
        member.masterUserId = text(m, "masterUserId");
        // Only an own post (no masterUserId) gets a login id; for a concurrent post, any loginId
        // the seed gives is dropped. An own post without a loginId signs in with its userId.
        member.loginId = member.masterUserId.empty() ? text(m, "loginId") : std::string();
        if (member.masterUserId.empty() && member.loginId.empty())
            member.loginId = member.userId;
        member.name = text(m, "name", true);
        member.nameEn = text(m, "nameEn");
        member.position = text(m, "position");
        member.deptId = number(m, "deptId");
        member.tel = text(m, "tel");
        member.extension = text(m, "extension");
        member.mobile = text(m, "mobile");
        member.email = text(m, "email");
        member.picture = text(m, "picture");
        member.biz = text(m, "biz");
        member.status = number(m, "status");
        member.phoneStatus = number(m, "phoneStatus");
        member.seq = number(m, "seq");
        // mainPost is honoured only on concurrent posts, because an own post is a main position
        // anyway.
        member.mainPost = !member.masterUserId.empty() && m.value("mainPost", false);
        if (m.contains("password")) {
            // A password record that is present but unreadable is an error; it does not leave the
            // member without a password.
            member.password = PasswordHash::fromJson(m.at("password"));
            if (!member.password)
                bad("malformed password record of " + member.userId);
        }
        data.members.push_back(std::move(member));
    }
    // The index must exist before the checks below and before every later section looks members
    // up. It also throws on a repeated user id or login id.
    data.index();
    for (const auto& m : data.members) {
        // Every member must name a listed department, including one whose deptId is absent and so
        // 0.
        if (!data.department(m.deptId))
            bad(m.userId + " is in unknown department " + std::to_string(m.deptId));
        if (!m.masterUserId.empty() && !data.member(m.masterUserId))
            bad(m.userId + " names unknown person " + m.masterUserId);
    }

    for (const json& g : array(seed, "buddyGroups")) {
        // owner and name are required, and every listed member id must be known.
        BuddyGroup group{number(g, "id"),       number(g, "parentId"), text(g, "owner", true),
                         text(g, "name", true), number(g, "seq"),      texts(g, "members")};
        for (const auto& id : group.members)
            if (!data.member(id))
                bad("buddy group " + group.name + " holds unknown member " + id);
        data.buddyGroups.push_back(std::move(group));
    }

    for (const json& r : array(seed, "chatRooms")) {
        ChatRoom room;
        room.roomId = text(r, "roomId", true);
        room.name = text(r, "name");
        room.createdTime = text(r, "created");
        for (const json& m : array(r, "members")) {
            RoomMember member;
            member.userId = text(m, "userId", true);
            if (!data.member(member.userId))
                bad("room " + room.roomId + " holds unknown member " + member.userId);
            // read and exitedSequence arrive as counts of seeded messages and are turned into
            // sequences below; noti defaults to 1.
            member.readSequence = number(m, "read");
            member.favorite = number(m, "favorite");
            member.noti = number(m, "noti", 1);
            member.exited = m.value("exited", false);
            member.exitedSequence = number(m, "exitedSequence");
            room.members.push_back(member);
        }
        // The seed counts read marks and leaves in messages; the history is written as the rooms
        // would have had it, with its date lines, and the marks moved to the messages' sequences.
        std::vector<int32_t> readMessages;
        // The counts are set aside and the marks are reset, so a member whose count is 0 ends with
        // readSequence 0.
        for (auto& member : room.members) {
            readMessages.push_back(member.readSequence);
            member.readSequence = 0;
        }
        std::vector<int32_t>& sequences = seededSequences[room.roomId];
        for (const json& entry : array(r, "messages")) {
            // A seeded date line is the day's own.
            const std::string time = text(entry, "time", true);
            // A date line is appended before a message that opens a new day, taking the id of the
            // next sequence. A seeded date-line entry is kept as given and gets no date line of
            // its own in front.
            if (number(entry, "type", 1) != DateLine::kChatType && DateLine::opensDay(room, time))
                DateLine::append(room, time, seededChatId(room, room.lastSequence + 1));
            // The message takes the sequence after room.lastSequence as it stands once any date
            // line has been appended.
            auto message = seededMessage(room, entry, data, room.lastSequence + 1);
            // historyBytes sums the wire body sizes, the same measure that loadRooms adds up from
            // stored bodies.
            room.historyBytes += bodyOf(*message).size();
            room.lastSequence = message->chatSequence();
            room.messages.push_back(std::move(message));
            sequences.push_back(room.lastSequence);
            // A count of n puts the read mark on the n-th seeded message's sequence: while the
            // count is at least the number of messages seen, the mark follows lastSequence. A
            // count of 2 ends on the second message, past any date line before it; a count beyond
            // the list ends on the last message.
            for (std::size_t i = 0; i < room.members.size(); ++i)
                if (readMessages[i] >= static_cast<int32_t>(sequences.size()))
                    room.members[i].readSequence = room.lastSequence;
        }
        for (auto& member : room.members)
            member.exitedSequence = sequenceOfMessage(sequences, member.exitedSequence);
        if (!data.rooms.emplace(room.roomId, std::move(room)).second)
            bad("room id used twice");
    }

    for (const json& l : array(seed, "chatLogs")) {
        ChatLog log;
        log.owner = text(l, "owner", true);
        log.roomId = text(l, "roomId", true);
        if (!data.member(log.owner) || !data.room(log.roomId))
            bad("chat log of " + log.owner + " names an unknown member or room");
        log.historyId = number(l, "historyId");
        // Logs without a positive id are numbered in order from the counter: ids 0, 5, 0 become 1,
        // 5, 6.
        if (log.historyId < 1)
            log.historyId = nextHistory++;
        else
            nextHistory = std::max(nextHistory, log.historyId + 1);
        log.roomName = text(l, "name");
        log.createdDate = text(l, "created", true);
        // Entered at the n-th message: from the date line in front of it too.
        const auto& sequences = seededSequences.at(log.roomId);
        // entered counts messages from 1, and the log starts one past the previous message's
        // sequence, so a date line in front of the entered message is included. With sequences {2,
        // 3, 5}, entered 3 gives 4; the default of 1 gives 1.
        log.enteredSequence = sequenceOfMessage(sequences, number(l, "entered", 1) - 1) + 1;
        // Without exited, the log runs to the room's last sequence, date lines included.
        log.exitedSequence = l.contains("exited") ? sequenceOfMessage(sequences, number(l, "exited"))
                                                  : data.room(log.roomId)->lastSequence;
        log.chatterIds = texts(l, "members");
        data.chatLogs.push_back(std::move(log));
    }

    // These four lists are kept as raw JSON. Each entry must be an object whose owner is a known
    // member; the list is then copied whole. An absent key leaves an empty array.
    for (const char* key : {"notes", "memos", "bookmarks", "callHistory"}) {
        const json& list = array(seed, key);
        json& target = key == std::string("notes")       ? parsed.notes
                       : key == std::string("memos")     ? parsed.memos
                       : key == std::string("bookmarks") ? parsed.bookmarks
                                                         : parsed.callHistory;
        for (const json& item : list) {
            if (!item.is_object() || !data.member(text(item, "owner", true)))
                bad(std::string("an entry of \"") + key + "\" has no known owner");
        }
        target = list;
    }
    return parsed;
}

// Rebuilds both maps from scratch. They hold positions in members, so index() has to run again
// after that list changes. Concurrent posts have empty login ids and stay out of the login map.
void CompanyData::index() {
    byUserId_.clear();
    byLoginId_.clear();
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!byUserId_.emplace(members[i].userId, i).second)
            bad("user id used twice: " + members[i].userId);
        if (!members[i].loginId.empty() && !byLoginId_.emplace(members[i].loginId, i).second)
            bad("login id used twice: " + members[i].loginId);
    }
}

const Member* CompanyData::member(const std::string& userId) const {
    const auto it = byUserId_.find(userId);
    return it == byUserId_.end() ? nullptr : &members[it->second];
}

Member* CompanyData::member(const std::string& userId) {
    const auto it = byUserId_.find(userId);
    return it == byUserId_.end() ? nullptr : &members[it->second];
}

// Only own posts are in the login map, so a concurrent post is never found here.
const Member* CompanyData::memberByLogin(const std::string& loginId) const {
    const auto it = byLoginId_.find(loginId);
    return it == byLoginId_.end() ? nullptr : &members[it->second];
}

std::vector<const Member*> CompanyData::postsOf(const Member& person) const {
    // The person comes first, then every member whose masterUserId is the person's userId, in list
    // order.
    std::vector<const Member*> posts{&person};
    for (const auto& m : members)
        if (m.masterUserId == person.userId)
            posts.push_back(&m);
    return posts;
}

// Linear scan; an id of 0 finds nothing unless some department has id 0.
const Department* CompanyData::department(int32_t id) const {
    for (const auto& d : departments)
        if (d.id == id)
            return &d;
    return nullptr;
}

std::vector<const Department*> CompanyData::pathTo(int32_t deptId) const {
    std::vector<const Department*> path;
    std::set<int32_t> seen;
    // Walks up through parentId, inserting each department at the front. The walk stops at an id
    // with no department or at one already seen, so a cycle cannot loop. For 7 → 3 → 1 → 0 with no
    // department 0, the result is [1, 3, 7].
    for (const Department* d = department(deptId); d && seen.insert(d->id).second;
         d = department(d->parentId))
        path.insert(path.begin(), d);
    return path;
}

bool CompanyData::inSubtree(int32_t deptId, int32_t rootId) const {
    // True when rootId lies on the path, so a department is in its own subtree; an unknown deptId
    // gives false.
    for (const Department* d : pathTo(deptId))
        if (d->id == rootId)
            return true;
    return false;
}

// An unknown id gives nullptr.
ChatRoom* CompanyData::room(const std::string& roomId) {
    const auto it = rooms.find(roomId);
    return it == rooms.end() ? nullptr : &it->second;
}

}  // namespace devserver
