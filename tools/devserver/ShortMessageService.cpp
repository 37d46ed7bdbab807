/*
 * Keeps a short-message box for each post, in memory and written through to the store, and answers
 * sending, listing and deleting. registerIn loads every box once, then adds the send handler and
 * wraps the shared message-list and message-delete commands, handling only requests of the
 * short-message class or delete type and passing the rest to the next handler. boxOf creates a box
 * on first access, seeds it with sample messages and marks it in the store so it is never seeded
 * again. Each box is kept newest first, and a sent message is stored as one copy per box, each
 * with its own id.
 */
#include "tools/devserver/ShortMessageService.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "entity/models/NoteMessageModels.h"
#include "entity/models/ShortMessageCallModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerTime.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;
using nlohmann::json;

// Limit on the message text in bytes, not characters.
constexpr std::size_t maxTextBytes = 2000;
// Counts `to` entries, including those that match no member.
constexpr std::size_t maxReceivers = 100;

struct ShortMessage {
    std::int64_t id = 0;
    std::int32_t messageType = 2;  // 1 sent by the owner, 2 received
    std::string text;
    std::string sndId;
    std::string senderName;
    std::string receiverNames;
    std::string date;  // "yyyy-MM-dd HH:mm:ss"
};

// One counter serves seeding and sending, so ids never repeat across boxes.
constexpr char kShortMessageCounter[] = "shortMessage";
// Passed to the counter as its first value.
constexpr std::int64_t kFirstShortMessageId = 700000;
// Kind of the boxes row that marks a post's short-message box as created.
constexpr char kShortMessageBox[] = "shortMessages";

// The boxes as the store holds them; every change is written through.
struct ShortMessageState {
    explicit ShortMessageState(Store& s) : store(s) {}

    // Referenced, not owned: the store must outlive this state, which all the handlers share.
    Store& store;
    // Newest first.
    std::unordered_map<std::string, std::vector<ShortMessage>> boxes;
};

void keep(Store& store, const std::string& owner, const ShortMessage& message) {
    store.run(
        "INSERT INTO short_messages(owner, id, message_type, text, snd_id, sender_name, receiver_names, date)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        owner, message.id, message.messageType, message.text, message.sndId, message.senderName,
        message.receiverNames, message.date);
}

void loadShortMessages(ShortMessageState& state) {
    // Owners with a box row get an entry even when no messages are left, so boxOf does not seed
    // them again after they delete everything.
    for (auto rows = state.store.query("SELECT owner FROM boxes WHERE kind = ?", kShortMessageBox);
         rows.next();)
        state.boxes.emplace(rows.text(0), std::vector<ShortMessage>{});
    // Sorted newest first to match sends, which insert at the front; the id breaks ties between
    // messages of the same second.
    for (auto rows = state.store.query(
             "SELECT owner, id, message_type, text, snd_id, sender_name, receiver_names, date"
             " FROM short_messages ORDER BY date DESC, id DESC");
         rows.next();)
        state.boxes[rows.text(0)].push_back({rows.integer(1), static_cast<std::int32_t>(rows.integer(2)),
                                             rows.text(3), rows.text(4), rows.text(5), rows.text(6),
                                             rows.text(7)});
}

// Received from three colleagues and sent to two, over the last weeks; one received today.
std::vector<ShortMessage> seedBox(const CompanyData& data, const std::string& owner,
                                  ShortMessageState& state) {
    // Members with a master user id are left out, as in the receiver lookup of sendShortMessage.
    std::vector<const Member*> others;
    for (const auto& m : data.members)
        if (m.userId != owner && m.masterUserId.empty())
            others.push_back(&m);
    std::vector<ShortMessage> box;
    // The samples refer to others 0, 1 and 2, so with fewer than three the box starts empty, and
    // boxOf still marks it, so it is never seeded later.
    if (others.size() < 3)
        return box;
    struct Made {
        std::int32_t messageType;
        std::size_t other;
        const char* text;
        int hoursBack;
    };
    static const Made made[] = {
        {2, 0, "회의실 변경: 3층 소회의실", 1}, {1, 0, "확인했습니다", 2},
        {2, 1, "오늘 점심 같이 하실래요?", 30}, {2, 2, "택배가 1층에 도착했습니다\n수령 부탁드립니다", 75},
        {1, 1, "10분 늦습니다", 200},           {2, 0, "내일 출장 일정 공유드립니다", 500},
    };
    const auto now = ServerTime::Clock::now();
    const std::string today = ServerTime::text(now).substr(0, 10);
    // Asks the counter for six ids at once and uses them one after another from the returned
    // value.
    std::int64_t id = state.store.next(kShortMessageCounter, kFirstShortMessageId, std::ssize(made));
    for (const auto& m : made) {
        ShortMessage message;
        message.id = id++;
        message.messageType = m.messageType;
        message.text = m.text;
        const Member* other = others[m.other];
        // A sent sample (type 1) goes from the owner to the colleague; a received one goes the
        // other way.
        message.sndId = m.messageType == 1 ? owner : other->userId;
        message.senderName = m.messageType == 1 ? nameOf(data, owner) : other->name;
        message.receiverNames = m.messageType == 1 ? other->name : nameOf(data, owner);
        message.date = ServerTime::text(now - std::chrono::hours(m.hoursBack));
        // The first one stays on today even just after midnight.
        if (m.hoursBack == 1 && message.date.substr(0, 10) != today)
            message.date = today + " 00:00:00";
        keep(state.store, owner, message);
        box.push_back(std::move(message));
    }
    return box;
}

std::vector<ShortMessage>& boxOf(ShortMessageState& state, const CompanyData& data,
                                 const std::string& owner) {
    auto it = state.boxes.find(owner);
    if (it == state.boxes.end()) {
        // seedBox writes its messages before the box row is inserted; both happen only on the
        // first access for that owner.
        it = state.boxes.emplace(owner, seedBox(data, owner, state)).first;
        state.store.run("INSERT INTO boxes(owner, kind) VALUES (?, ?)", owner, kShortMessageBox);
    }
    return it->second;
}

json shortMessageItem(const ShortMessage& message) {
    json item = {{"messageId", message.id},
                 {"messageClass", ShortMessageService::kShortMessageClass},
                 {"messageType", message.messageType},
                 {"recvType", 0},
                 {"title", message.text},
                 {"senderName", message.senderName},
                 {"receiverNames", message.receiverNames},
                 {"ccNames", ""},
                 {"isRead", 1},
                 {"favType", 0},
                 {"date", message.date}};
    // Only a received one names its sender by id; a sent one has only the receivers' names.
    if (message.messageType == 2)
        item["sndId"] = message.sndId;
    return item;
}

Reply shortMessageList(ShortMessageState& state, Request& request, const RP_GetMessageList_S& body) {
    auto& box = boxOf(state, request.world.data(), *request.client.signIn().userId);
    // A zero or negative currentCount starts at the first match; a zero or negative requestCount
    // means 20; the page size is capped by maxPageSize either way.
    const std::size_t offset = body.currentCount() > 0 ? static_cast<std::size_t>(body.currentCount()) : 0;
    const std::size_t wanted =
        std::min(body.requestCount() > 0 ? static_cast<std::size_t>(body.requestCount()) : std::size_t{20},
                 request.world.settings().limits.maxPageSize);
    // A bound that is not eight digits is ignored rather than refused; both bounds include their
    // own day.
    const auto from = isDay(body.sDate().value_or("")) ? *body.sDate() : std::string();
    const auto to = isDay(body.eDate().value_or("")) ? *body.eDate() : std::string();
    // The text filter applies only with searchType 1, as a case-sensitive byte match on the text,
    // the sender name or the receiver names.
    const std::string filter = body.searchType() == 1 ? body.filter().value_or("") : std::string();
    json list = json::array();
    std::size_t matched = 0;
    for (const auto& message : box) {
        // A messageType other than 1 or 2 lists both kinds.
        if ((body.messageType() == 1 || body.messageType() == 2) && message.messageType != body.messageType())
            continue;
        const auto day = dayOf(message.date);
        if ((!from.empty() && day < from) || (!to.empty() && day > to))
            continue;
        if (!filter.empty() && message.text.find(filter) == std::string::npos &&
            message.senderName.find(filter) == std::string::npos &&
            message.receiverNames.find(filter) == std::string::npos)
            continue;
        // The offset counts only messages that passed the filters, so currentCount 20 with
        // requestCount 20 returns matches 21 to 40.
        if (matched++ < offset)
            continue;
        list.push_back(shortMessageItem(message));
        if (list.size() >= wanted)
            break;
    }
    return Reply::ok(dumpBody({{"messages", list}}));
}

// Only the caller's own copies go.
Reply deleteShortMessages(ShortMessageState& state, Request& request, const RP_DeleteMessage_S& body) {
    const auto ids = numbersOf(body.msgID().value_or(""));
    // "12,,7" or an empty msgID refuses the whole request before any box is opened.
    if (!ids || ids->empty())
        return Reply::refuse("svbr", "문자 메시지가 지정되지 않았습니다");
    // Opening the box may seed it first, as a list request would.
    auto& box = boxOf(state, request.world.data(), *request.client.signIn().userId);
    const std::string& owner = signedInUser(request);
    const auto before = box.size();
    box.erase(std::remove_if(box.begin(), box.end(),
                             [&](const ShortMessage& m) {
                                 return std::find(ids->begin(), ids->end(), m.id) != ids->end();
                             }),
              box.end());
    // Store rows are deleted for every id given, whether or not it was in memory; only the owner's
    // copy goes, and the other party's copy stays.
    for (const auto id : *ids)
        state.store.run("DELETE FROM short_messages WHERE owner = ? AND id = ?", owner, id);
    // "svnf" is answered only when none of the ids was in the box.
    return box.size() != before ? Reply::ok("{}") : Reply::refuse("svnf", "문자 메시지를 찾을 수 없습니다");
}

// The sender is the member signed in, whatever name and number the body gives; receivers are the
// members whose extension (the lists' `tel1`, which the client sends) or office number a `to` entry
// names (others are outside numbers: only named).
Reply sendShortMessage(ShortMessageState& state, Request& request) {
    auto body = parseBody<RP_SendShortMessage_S>(request.frame);
    const auto& data = request.world.data();
    const std::string sender = *request.client.signIn().userId;
    const std::string text = body->msgContent().value_or("");
    // Text made only of spaces, tabs and line breaks counts as empty.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return Reply::refuse("svbr", "내용이 없습니다");
    if (text.size() > maxTextBytes)
        return Reply::refuse("svbr", "내용이 너무 깁니다");
    if (!body->to() || body->to()->empty())
        return Reply::refuse("svbr", "받는 사람이 없습니다");
    if (body->to()->size() > maxReceivers)
        return Reply::refuse("svbr", "받는 사람이 너무 많습니다");
    std::string names;
    std::vector<std::string> receivers;
    // An entry with no number refuses the whole message before anything is stored.
    for (const auto& to : *body->to()) {
        const auto number = to ? to->no().value_or("") : std::string();
        if (number.empty())
            return Reply::refuse("svbr", "번호가 없는 받는 사람이 있습니다");
        // Receiver names are joined with ", ", using the number when an entry has no name.
        names += (names.empty() ? "" : ", ") + to->nm().value_or(number);
        // One number can match several members; each member is added once, even when several
        // entries name them.
        for (const auto& m : data.members)
            if (m.masterUserId.empty() && (m.extension == number || m.tel == number) &&
                std::find(receivers.begin(), receivers.end(), m.userId) == receivers.end())
                receivers.push_back(m.userId);
    }
    ShortMessage message;
    message.text = text;
    message.sndId = sender;
    message.senderName = nameOf(data, sender);
    message.receiverNames = names;
    message.date = ServerTime::now();
    ShortMessage sent = message;
    auto& own = boxOf(state, data, sender);
    // Each copy draws its own id from the counter; the reply's msgID is that of the sender's copy.
    sent.id = state.store.next(kShortMessageCounter, kFirstShortMessageId);
    sent.messageType = 1;
    keep(state.store, sender, sent);
    own.insert(own.begin(), sent);
    for (const auto& id : receivers) {
        ShortMessage received = message;
        auto& theirs = boxOf(state, data, id);
        received.id = state.store.next(kShortMessageCounter, kFirstShortMessageId);
        received.messageType = 2;
        // A receiver's copy names only that receiver, not the whole list.
        received.receiverNames = nameOf(data, id);
        keep(state.store, id, received);
        theirs.insert(theirs.begin(), received);
    }
    // "delivered" counts the members reached; outside numbers are only named and not counted.
    return Reply::ok(dumpBody({{"msgID", sent.id}, {"delivered", receivers.size()}}));
}

}  // namespace

void ShortMessageService::registerIn(CommandTable& table, ServerWorld& world) {
    auto state = std::make_shared<ShortMessageState>(world.store());
    // Boxes are loaded before any handler is added, so the first request already sees what the
    // store holds.
    loadShortMessages(*state);
    table.add(kSendShortMessage, [state](Request& r) { return sendShortMessage(*state, r); });
    table.wrap(kMessageList, [state](Request& r, const CommandTable::Handler& next) {
        auto body = parseBody<RP_GetMessageList_S>(r.frame);
        // Requests of any other message class go on to the next handler untouched.
        return body->messageClass() == kShortMessageClass ? shortMessageList(*state, r, *body) : next(r);
    });
    table.wrap(kDeleteMessage, [state](Request& r, const CommandTable::Handler& next) {
        // A lenient parse comes first, so a body of another shape goes on to the next handler
        // instead of failing the typed parse.
        const json raw = json::parse(r.frame.body, nullptr, false);
        if (!raw.is_object() || raw.value("msgType", json()) != json(kShortMessageDelete))
            return next(r);
        return deleteShortMessages(*state, r, *parseBody<RP_DeleteMessage_S>(r.frame));
    });
}

}  // namespace devserver
