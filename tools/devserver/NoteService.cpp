/*
 * Serves the note commands from per-person mailboxes held in memory and written through to the
 * store's notes table. registerIn builds one NoteState shared by every handler, and loadNotes
 * fills it once from the store. mailboxOf makes a person's mailbox on first use: it generates
 * notes, adds the seed notes waiting for that owner, and records the box so it is not generated
 * again. Sending gives the sender and each receiver a copy that shares one id. A note with files
 * is held pending until the sender sends it again with that id, and only then is it delivered.
 * Read, star and delete marks are saved per copy by its row.
 */
#include "tools/devserver/NoteService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "entity/models/NoteMessageModels.h"
#include "tools/devserver/CallHistoryService.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/NoteAttachments.h"
#include "tools/devserver/SeededAttachment.h"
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

// One person's copy of a note. Copies in different mailboxes share id and differ in row,
// messageType, recvType and marks.
struct Note {
    // Set by insertNote. saveMarks and the pending delete use it so they touch only this copy.
    std::int64_t row = 0;  // the copy's row in the store
    std::int64_t id = 0;
    std::int32_t messageClass = 1;
    std::int32_t messageType = 2;  // 1 sent by the owner, 2 received
    std::int32_t recvType = 0;     // 1 the owner is a cc receiver
    std::int32_t catId = 0;
    std::int32_t isRead = 0;
    std::int32_t favType = 0;
    bool deleted = false;
    std::string title;
    std::string body;
    std::string sndId;
    std::string senderName;
    std::string receiverNames;
    std::string ccNames;
    // The dashed form sorts as text in time order, which newerFirst and the day filters rely on.
    std::string date;  // "yyyy-MM-dd HH:mm:ss", which orders the box
    // How the lists write the date: the server also answers the compact form, or none at all.
    enum class DateForm { dashed, compact, none } dateForm = DateForm::dashed;
    std::string emerYN;  // an investment notice's urgency, "" for none
    // These are names the client sent. NoteAttachments maps each to a kept file through the note's
    // id.
    std::vector<std::string> files;
    std::vector<std::string> to;  // receivers' user ids
    std::vector<std::string> cc;
};

// A note whose files are still being uploaded: it reaches nobody until its sender sends it again.
struct Pending {
    std::string sender;
    Note note;
    std::vector<std::string> to;
    std::vector<std::string> cc;
};

struct Category {
    std::int32_t catId = 0;
    std::string catName;
    std::int32_t seq = 0;
};

// Newest first, as every list answers.
struct Mailbox {
    std::vector<Note> notes;
    // Every mailbox starts with these four categories. They are not stored, and categoryList
    // answers them as given, negative seq values included.
    std::vector<Category> categories = {
        {15, "프로젝트", 3}, {16, "거래처", -1}, {17, "개인", 0}, {18, "보관", -4}};
};

// Note ids come from this store counter: seedMailbox takes a block with one id per generated note,
// and sendMessage takes one id per note.
constexpr char kNoteCounter[] = "note";
constexpr std::int64_t kFirstNoteId = 900000;
constexpr char kNoteBox[] = "notes";

// The mailboxes as the store holds them; every change is written through.
struct NoteState {
    explicit NoteState(Store& s) : store(s) {}

    Store& store;
    // When set, the named user's mailbox also gets the bulk notes generated in seedMailbox.
    std::optional<NoteService::BulkMailbox> bulk;
    // A key here means the box has been made; the boxes table records the same fact so that a
    // restart does not generate it again.
    std::unordered_map<std::string, Mailbox> mailboxes;
    // The seed's notes of people whose mailbox is not made yet.
    std::unordered_map<std::string, std::vector<Note>> waiting;
    // Keyed by note id, so there is one pending entry per note, owned by its sender.
    std::unordered_map<std::int64_t, Pending> pending;  // by note id
};

std::string idsText(const std::vector<std::string>& ids) {
    return json(ids).dump();
}

// Text that is not a JSON array, and entries that are not strings, are dropped, giving a shorter
// or empty list rather than an error.
std::vector<std::string> idsFrom(const std::string& text) {
    const json list = json::parse(text, nullptr, false);
    std::vector<std::string> ids;
    if (list.is_array())
        for (const auto& id : list)
            if (id.is_string())
                ids.push_back(id.get<std::string>());
    return ids;
}

// A copy of a note in the owner's mailbox (or, pending, held for its sender); its row is noted.
void insertNote(Store& store, const std::string& owner, Note& note, bool pending) {
    // The row is written back into the caller's Note, so a copy taken after this call carries the
    // right row; deliver depends on inserting before it copies into the box.
    note.row = store.insert(
        "INSERT INTO notes(owner, id, pending, message_class, message_type, recv_type, cat_id, is_read,"
        " fav_type, deleted, title, body, snd_id, sender_name, receiver_names, cc_names, date, date_form,"
        " emer_yn, files, to_ids, cc_ids)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        owner, note.id, pending, note.messageClass, note.messageType, note.recvType, note.catId, note.isRead,
        note.favType, note.deleted, note.title, note.body, note.sndId, note.senderName, note.receiverNames,
        note.ccNames, note.date, static_cast<int>(note.dateForm), note.emerYN, idsText(note.files),
        idsText(note.to), idsText(note.cc));
}

// What the owner changes of a copy: read, starred, deleted.
void saveMarks(Store& store, const Note& note) {
    // Only these three columns are written; any other field changed in memory after insert does
    // not reach the store.
    store.run("UPDATE notes SET is_read = ?, fav_type = ?, deleted = ? WHERE ordinal = ?", note.isRead,
              note.favType, note.deleted, note.row);
}

bool newerFirst(const Note& a, const Note& b) {
    // Equal dates fall back to the higher id. For example, two notes sent in the same second list
    // the later-numbered one first.
    return a.date != b.date ? a.date > b.date : a.id > b.id;
}

void loadNotes(NoteState& state) {
    for (auto rows = state.store.query("SELECT owner FROM boxes WHERE kind = ?", kNoteBox); rows.next();)
        state.mailboxes.emplace(rows.text(0), Mailbox{});
    // Rows are read newest-stored first. A note to oneself leaves two copies with equal date and
    // id in one box, and the stable sort below keeps the received copy, which deliver stores
    // second, ahead of the sent copy.
    for (auto rows = state.store.query(
             "SELECT ordinal, owner, id, pending, message_class, message_type, recv_type, cat_id, is_read,"
             " fav_type, deleted, title, body, snd_id, sender_name, receiver_names, cc_names, date,"
             " date_form, emer_yn, files, to_ids, cc_ids FROM notes ORDER BY ordinal DESC");
         rows.next();) {
        Note note;
        note.row = rows.integer(0);
        const std::string owner = rows.text(1);
        note.id = rows.integer(2);
        const bool pending = rows.integer(3) != 0;
        note.messageClass = static_cast<std::int32_t>(rows.integer(4));
        note.messageType = static_cast<std::int32_t>(rows.integer(5));
        note.recvType = static_cast<std::int32_t>(rows.integer(6));
        note.catId = static_cast<std::int32_t>(rows.integer(7));
        note.isRead = static_cast<std::int32_t>(rows.integer(8));
        note.favType = static_cast<std::int32_t>(rows.integer(9));
        note.deleted = rows.integer(10) != 0;
        note.title = rows.text(11);
        note.body = rows.text(12);
        note.sndId = rows.text(13);
        note.senderName = rows.text(14);
        note.receiverNames = rows.text(15);
        note.ccNames = rows.text(16);
        note.date = rows.text(17);
        // An out-of-range stored value still becomes a valid form: 7 becomes none and -1 becomes
        // dashed.
        note.dateForm = static_cast<Note::DateForm>(std::clamp<std::int64_t>(rows.integer(18), 0, 2));
        note.emerYN = rows.text(19);
        note.files = idsFrom(rows.text(20));
        note.to = idsFrom(rows.text(21));
        note.cc = idsFrom(rows.text(22));
        // A pending copy goes only to state.pending, and is never shown in a box, until it is
        // resent.
        if (pending) {
            const auto id = note.id;
            state.pending[id] = Pending{owner, note, note.to, note.cc};
        } else if (auto box = state.mailboxes.find(owner); box != state.mailboxes.end()) {
            box->second.notes.push_back(std::move(note));
        } else {
            // These are the seed notes that fill stored for people who have not opened their
            // mailbox yet.
            state.waiting[owner].push_back(std::move(note));
        }
    }
    // Newest first, as the boxes were kept; of two copies of one moment the later kept comes first.
    for (auto& [owner, box] : state.mailboxes)
        std::stable_sort(box.notes.begin(), box.notes.end(), newerFirst);
}

// Ids that are not strings are skipped, and the names are joined with ", ", so two ids give
// "name1, name2".
std::string joinNames(const CompanyData& data, const json& ids) {
    std::string out;
    if (!ids.is_array())
        return out;
    for (const auto& id : ids) {
        if (!id.is_string())
            continue;
        if (!out.empty())
            out += ", ";
        out += nameOf(data, id.get<std::string>());
    }
    return out;
}

std::vector<std::string> idsIn(const json& ids) {
    std::vector<std::string> out;
    if (ids.is_array())
        for (const auto& id : ids)
            if (id.is_string())
                out.push_back(id.get<std::string>());
    return out;
}

std::string namesOf(const CompanyData& data, const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids)
        out += (out.empty() ? "" : ", ") + nameOf(data, id);
    return out;
}

// The notes made for every period, two a day back; every third carries a file.
constexpr int kMadeNotes = 40;
// Every third generated note gets a file: n = 0, 3, … 39 gives 14 names of the form 자료_n.pdf.
// seededFileNames uses the same rule, so the two lists match.
std::string madeFileName(int n) {
    return n % 3 == 0 ? "자료_" + std::to_string(n) + ".pdf" : std::string();
}
// The files of the notes made to show what a note's detail copes with.
constexpr const char* kShownFiles[] = {"실적보고서.pdf", "매출표.xlsx"};

// Seoul's time the given seconds ago.
std::string secondsAgo(std::int64_t seconds) {
    return ServerTime::text(ServerTime::Clock::now() - std::chrono::seconds(seconds));
}

// A note of the seed as its owner keeps it.
Note seededNote(const CompanyData& data, const json& seeded, const std::string& owner) {
    Note note;
    note.id = seeded.value("messageId", std::int64_t{0});
    // The box "sent" makes the owner the sender. "deleted" stays a received note marked deleted,
    // and any other value is a received note.
    const std::string kind = seeded.value("box", "inbox");
    note.messageType = kind == "sent" ? 1 : 2;
    note.deleted = kind == "deleted";
    note.sndId = seeded.value("sender", "");
    note.senderName = nameOf(data, note.sndId);
    note.receiverNames = joinNames(data, seeded.value("to", json::array()));
    note.ccNames = joinNames(data, seeded.value("cc", json::array()));
    note.to = idsIn(seeded.value("to", json::array()));
    note.cc = idsIn(seeded.value("cc", json::array()));
    // The owner counts as a cc receiver only when listed in cc and not also in to.
    if (note.messageType == 2 && std::find(note.to.begin(), note.to.end(), owner) == note.to.end() &&
        std::find(note.cc.begin(), note.cc.end(), owner) != note.cc.end())
        note.recvType = 1;
    note.title = seeded.value("title", "");
    note.body = seeded.value("body", "");
    note.date = seeded.value("sent", "");
    // The condition reads as (read || sent) ? 1 : 0, so a sent copy is always read.
    note.isRead = seeded.value("read", false) || note.messageType == 1 ? 1 : 0;
    note.favType = seeded.value("favorite", false) ? 1 : 0;
    return note;
}

// The seed's own notes of the owner, then notes made for every period: read and unread, sent and
// received, of classes 1, 2, 5, 7 and 8, in the three categories, some starred, some deleted, some
// with files.
Mailbox seedMailbox(const CompanyData& data, const std::string& owner, NoteState& state) {
    Mailbox box;
    std::vector<Note> made;
    std::vector<const Member*> others;
    // Others excludes the owner and every member whose masterUserId is set.
    for (const auto& m : data.members)
        if (m.userId != owner && m.masterUserId.empty())
            others.push_back(&m);
    const Member* me = data.member(owner);
    static const char* titles[] = {"주간 회의 안내",   "보고서 검토 요청",   "출장 일정 공유",
                                   "시스템 점검 공지", "투자 정보 업데이트", "교육 참석 확인",
                                   "예산안 초안",      "고객 미팅 결과"};
    static const std::int32_t classes[] = {1, 2, 5, 7, 8};
    // Days back from now: today, this week, this month, three and six months, this year.
    static const int daysBack[] = {0,  0,  1,   2,   4,   6,   9,   15,  25,  40,
                                   60, 80, 100, 130, 170, 200, 250, 300, 340, 360};
    // There are twenty entries in daysBack and two notes per entry, so n runs from 0 to 39.
    static_assert(std::size(daysBack) * 2 == kMadeNotes);
    const std::string today = ServerTime::now().substr(0, 10);
    int n = 0;
    for (int days : daysBack) {
        for (int k = 0; k < 2; ++k, ++n) {
            Note note;
            // The other side rotates through the others by n. With no others, the owner is on both
            // sides.
            const Member* other =
                others.empty() ? nullptr : others[static_cast<std::size_t>(n) % others.size()];
            const std::string otherId = other ? other->userId : owner;
            // n % 3 == 1 (1, 4, 7, …) makes a sent note, and the rest are received. Of the
            // received ones, n % 5 == 4 makes the owner a cc receiver.
            note.messageType = n % 3 == 1 ? 1 : 2;
            note.sndId = note.messageType == 1 ? owner : otherId;
            note.senderName = note.messageType == 1 ? (me ? me->name : owner) : nameOf(data, otherId);
            note.receiverNames = note.messageType == 1 ? nameOf(data, otherId) : (me ? me->name : owner);
            note.recvType = note.messageType == 2 && n % 5 == 4 ? 1 : 0;
            if (note.messageType == 1)
                note.to = {otherId};
            else if (note.recvType == 1)
                note.cc = {owner};
            else
                note.to = {owner};
            note.messageClass = classes[n % 5];
            // Only class 1 gets a category. For example, n = 0 is class 1 and gets catId 15, and n
            // = 5 is class 1 with n % 4 == 1, so it gets 0.
            note.catId = note.messageClass == 1 ? (n % 4 == 0   ? 15
                                                   : n % 4 == 2 ? 16
                                                   : n % 4 == 3 ? 17
                                                                : 0)
                                                : 0;
            note.isRead = note.messageType == 1 || n % 2 == 0 ? 1 : 0;
            note.favType = n % 4 == 1 ? 1 : 0;
            note.deleted = n % 7 == 3;
            note.title = titles[n % 8];
            // Class 7 falls on n % 5 == 3, so n = 3, 13, 23 and 33 are the urgent ones.
            if (note.messageClass == 7 && n % 10 == 3)
                note.emerYN = "Y";
            // Some notes in the server's compact date form, and the oldest with none.
            if (n % 6 == 5)
                note.dateForm = Note::DateForm::compact;
            if (days == daysBack[std::size(daysBack) - 1] && k == 1)
                note.dateForm = Note::DateForm::none;
            note.body = note.title + " 본문입니다.";
            if (const auto file = madeFileName(n); !file.empty())
                note.files = {file};
            // The offset is days, plus (2k + 1) hours, plus n minutes. For example, n = 3 (days 0,
            // k 1) is 3 hours 3 minutes ago.
            note.date = secondsAgo(std::int64_t{days} * 86400 + (k * 2 + 1) * 3600 + n * 60);
            // Today's first notes stay on today even just after midnight.
            if (days == 0 && note.date.substr(0, 10) != today)
                note.date = today + " 00:0" + std::to_string(k) + ":00";
            made.push_back(std::move(note));
        }
    }
    // Notes that show what a note's detail must cope with.
    if (others.size() >= 4) {
        const std::string& a = others[0]->userId;
        const std::string& b = others[1]->userId;
        const std::string& c = others[2]->userId;
        const std::string& d = others[3]->userId;
        struct Made {
            std::int32_t messageType;
            std::int32_t messageClass;
            std::string sender;
            std::vector<std::string> to;
            std::vector<std::string> cc;
            const char* title;
            const char* body;
            std::vector<std::string> files;
        };
        // These notes cover a receiver who is in both to and cc, a sender who is also in to, a
        // note to oneself, and a class 2 notice. The first carries both shown files.
        const Made shown[] = {
            {2,
             1,
             a,
             {owner, b},
             {c, b},
             "분기 실적 보고",
             "<div>안녕하세요.</div><div>분기 실적 보고서를 공유합니다.</div><br><div>1. 매출 현황</div>"
             "<div>2. 다음 분기 계획</div>",
             {std::begin(kShownFiles), std::end(kShownFiles)}},
            {2,
             1,
             a,
             {a, owner},
             {},
             "본인 포함 공지",
             "<div>저를 포함한 모두에게 보냅니다.</div><div>확인 부탁드립니다.</div>",
             {}},
            {1, 1, owner, {owner}, {}, "나에게 쓴 메모", "<div>잊지 말 것</div><div>보고서 제출</div>", {}},
            {2,
             2,
             d,
             {owner},
             {},
             "전사 공지사항",
             "<div>전사 공지입니다.</div><div>시스템 점검 안내</div>",
             {}},
        };
        int minutes = 10;
        for (const auto& m : shown) {
            Note note;
            note.messageType = m.messageType;
            note.messageClass = m.messageClass;
            note.sndId = m.sender;
            note.senderName = nameOf(data, m.sender);
            note.to = m.to;
            note.cc = m.cc;
            note.receiverNames = namesOf(data, m.to);
            note.ccNames = namesOf(data, m.cc);
            note.title = m.title;
            note.body = m.body;
            note.files = m.files;
            note.isRead = m.messageType == 1 ? 1 : 0;
            if (m.messageType == 1)
                note.catId = 18;  // the note to oneself, filed in the box sorted among the fixed ones
            // The shown notes are dated three days back plus 10, 20, 30 and 40 minutes.
            note.date = secondsAgo(86400 * 3 + minutes * 60);
            minutes += 10;
            made.push_back(std::move(note));
        }
    }
    // Bulk notes are received notes spaced five minutes apart: note 12 is dated an hour ago.
    if (state.bulk && state.bulk->userId == owner) {
        for (std::size_t i = 0; i < state.bulk->count; ++i) {
            Note note;
            note.messageType = 2;
            note.sndId = others.empty() ? owner : others[i % others.size()]->userId;
            note.senderName = nameOf(data, note.sndId);
            note.receiverNames = me ? me->name : owner;
            note.to = {owner};
            note.messageClass = classes[i % 5];
            note.isRead = i % 2 ? 1 : 0;
            note.title = "대량 쪽지 " + std::to_string(i);
            note.date = secondsAgo(static_cast<std::int64_t>(i) * 300);
            made.push_back(std::move(note));
        }
    }
    // Numbered in the order made, then kept.
    std::int64_t id = made.empty() ? 0 : state.store.next(kNoteCounter, kFirstNoteId, std::ssize(made));
    for (auto& note : made) {
        note.id = id++;
        insertNote(state.store, owner, note, false);
        // Each generated file name points to the kept name that SeededAttachment gives for it; the
        // seed's own notes get no mapping here.
        for (const auto& file : note.files)
            NoteAttachments::attach(state.store, note.id, file, SeededAttachment::storedName(file));
    }
    // The waiting seed notes were already stored by fill, so they join the box without being
    // inserted again.
    if (auto seeded = state.waiting.find(owner); seeded != state.waiting.end()) {
        box.notes = std::move(seeded->second);
        state.waiting.erase(seeded);
    }
    box.notes.insert(box.notes.end(), std::make_move_iterator(made.begin()),
                     std::make_move_iterator(made.end()));
    // The merge of seed notes and generated notes is sorted by newerFirst.
    std::stable_sort(box.notes.begin(), box.notes.end(), newerFirst);
    return box;
}

// The owner's mailbox, made (once, then kept) on first use.
Mailbox& mailboxOf(NoteState& state, const CompanyData& data, const std::string& owner) {
    auto it = state.mailboxes.find(owner);
    if (it == state.mailboxes.end()) {
        // The boxes row is written after seeding. On a restart, loadNotes sees the row and refills
        // the box from stored rows instead of generating it again.
        it = state.mailboxes.emplace(owner, seedMailbox(data, owner, state)).first;
        state.store.run("INSERT INTO boxes(owner, kind) VALUES (?, ?)", owner, kNoteBox);
    }
    return it->second;
}

// The date as the note's form writes it: "yyyy-MM-dd HH:mm:ss" or "yyyyMMddHHmmss".
std::optional<std::string> shownDate(const Note& note) {
    switch (note.dateForm) {
        case Note::DateForm::dashed:
            return note.date;
        case Note::DateForm::compact: {
            // Compact keeps only the digits, so "yyyy-MM-dd HH:mm:ss" becomes "yyyyMMddHHmmss".
            std::string compact;
            for (char c : note.date)
                if (std::isdigit(static_cast<unsigned char>(c)))
                    compact += c;
            return compact;
        }
        case Note::DateForm::none:
            break;
    }
    return std::nullopt;
}

// The note's files as the lists and the detail give them: a file kept for a name carries its size.
json fileEntries(Store& store, const Note& note) {
    json files = json::array();
    for (const auto& name : note.files) {
        // A size appears only for a name that has a kept file with a files row, so a file still
        // being uploaded is listed without one.
        json file = {{"name", name}, {"isMobile", true}};
        if (const auto size = NoteAttachments::size(store, note.id, name))
            file["size"] = *size;
        files.push_back(std::move(file));
    }
    return files;
}

json noteItem(Store& store, const Note& note) {
    const json files = fileEntries(store, note);
    json item = {{"messageId", note.id},
                 {"messageClass", note.messageClass},
                 {"messageType", note.messageType},
                 {"recvType", note.recvType},
                 {"title", note.title},
                 {"senderName", note.senderName},
                 {"receiverNames", note.receiverNames},
                 {"ccNames", note.ccNames},
                 {"sndId", note.sndId},
                 {"isRead", note.isRead},
                 {"favType", note.favType}};
    // A note with DateForm none has no date key at all.
    if (const auto date = shownDate(note))
        item["date"] = *date;
    if (!files.empty())
        item["files"] = files;
    return item;
}

// Zero or a negative value gives the fallback.
std::size_t counted(std::int32_t value, std::size_t fallback) {
    return value > 0 ? static_cast<std::size_t>(value) : fallback;
}

Reply messageList(NoteState& state, Request& request) {
    auto body = parseBody<RP_GetMessageList_S>(request.frame);
    auto& box = mailboxOf(state, request.world.data(), *request.client.signIn().userId);
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;
    // A negative currentCount starts from the first match.
    const std::size_t offset = body->currentCount() > 0 ? static_cast<std::size_t>(body->currentCount()) : 0;
    const std::size_t wanted = std::min(counted(body->requestCount(), 20), maxPage);
    // A bound that isDay rejects is ignored rather than refused.
    const auto from = isDay(body->sDate().value_or("")) ? *body->sDate() : std::string();
    const auto to = isDay(body->eDate().value_or("")) ? *body->eDate() : std::string();
    // The keyword counts only in a search (1 in the message box, 100 in the note screens).
    const std::string filter = body->searchType() != 0 ? body->filter().value_or("") : std::string();
    const auto catId = body->catId();
    json list = json::array();
    std::size_t matched = 0;
    for (const auto& note : box.notes) {
        // isDel 1 lists only deleted notes; any other value lists only notes that are not deleted.
        if (note.deleted != (body->isDel() == 1))
            continue;
        if (body->favType() == 1 && note.favType != 1)
            continue;
        // messageClass 100 lists every class, and a messageType other than 1 or 2 lists both
        // directions.
        if (body->messageClass() != 100 && note.messageClass != body->messageClass())
            continue;
        if (catId && note.catId != static_cast<std::int32_t>(catId->longLongValue()))
            continue;
        if ((body->messageType() == 1 || body->messageType() == 2) && note.messageType != body->messageType())
            continue;
        const auto day = dayOf(note.date);
        // Days compare as text, and both bounds are inclusive.
        if ((!from.empty() && day < from) || (!to.empty() && day > to))
            continue;
        // The keyword is a plain substring match on the title, sender names or receiver names; the
        // body is not searched.
        if (!filter.empty() && note.title.find(filter) == std::string::npos &&
            note.senderName.find(filter) == std::string::npos &&
            note.receiverNames.find(filter) == std::string::npos)
            continue;
        // The offset skips matching notes, not box positions. For example, currentCount 20 with
        // requestCount 20 answers matches 21 to 40.
        if (matched++ < offset)
            continue;
        list.push_back(noteItem(state.store, note));
        if (list.size() >= wanted)
            break;
    }
    return Reply::ok(dumpBody({{"messages", list}}));
}

Reply categoryList(NoteState& state, Request& request) {
    auto& box = mailboxOf(state, request.world.data(), *request.client.signIn().userId);
    json items = json::array();
    for (const auto& c : box.categories)
        items.push_back({{"catId", c.catId}, {"catName", c.catName}, {"seq", c.seq}});
    return Reply::ok(dumpBody({{"catItems", items}}));
}

Reply setFavoriteStatus(NoteState& state, Request& request) {
    auto body = parseBody<RP_SetMessageFavoriteStatus_S>(request.frame);
    auto& box = mailboxOf(state, request.world.data(), *request.client.signIn().userId);
    // Only the first copy with this id changes. In a note to oneself, that is the received copy,
    // which sorts first.
    for (auto& note : box.notes) {
        if (note.id != body->msgID())
            continue;
        note.favType = body->favType() == 1 ? 1 : 0;
        saveMarks(state.store, note);
        // The date in the answer is echoed from the request and not taken from the note.
        return Reply::ok(
            dumpBody({{"msgID", note.id}, {"date", body->date().value_or("")}, {"favType", note.favType}}));
    }
    return Reply::refuse("svnf", "쪽지를 찾을 수 없습니다");
}

Reply recoverMessage(NoteState& state, Request& request) {
    auto body = parseBody<RP_RecoverMessage_S>(request.frame);
    // A msgID that numbersOf cannot read, or that is empty, is refused "svbr".
    auto ids = numbersOf(body->msgID().value_or(""));
    if (!ids || ids->empty())
        return Reply::refuse("svbr", "쪽지가 지정되지 않았습니다");
    auto& box = mailboxOf(state, request.world.data(), *request.client.signIn().userId);
    // Every copy in the caller's box with a listed id is restored. Unknown ids are ignored, and
    // the answer is ok even when nothing matched.
    for (auto& note : box.notes)
        if (std::find(ids->begin(), ids->end(), note.id) != ids->end()) {
            note.deleted = false;
            saveMarks(state.store, note);
        }
    return Reply::ok();
}

// "minsu.kim|1,soyeon.lee|1" or "minsu.kim,soyeon.lee": the user ids.
std::vector<std::string> receiversOf(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find(',', start), text.size());
        auto entry = text.substr(start, end - start);
        // Whatever follows "|" is dropped and empty entries are skipped, so "a|1,,b" gives a and
        // b. Duplicates are kept.
        entry = entry.substr(0, entry.find('|'));
        if (!entry.empty())
            ids.push_back(entry);
        start = end + 1;
    }
    return ids;
}

// The caller's copy of a note: only its sender and its receivers hold one.
Note* noteOf(NoteState& state, Request& request, std::int64_t id) {
    auto& box = mailboxOf(state, request.world.data(), *request.client.signIn().userId);
    // Only the caller's box is searched, so a note the caller holds no copy of is nullptr, and the
    // handlers answer it "svnf".
    for (auto& note : box.notes)
        if (note.id == id)
            return &note;
    return nullptr;
}

std::string departmentOf(const CompanyData& data, const std::string& userId) {
    const Member* m = data.member(userId);
    const Department* d = m ? data.department(m->deptId) : nullptr;
    return d ? d->name : std::string();
}

// Reading the detail does not mark the copy read; setReadMessage does that.
Reply readMessage(NoteState& state, Request& request) {
    auto body = parseBody<RP_ReadMessage_S>(request.frame);
    const Note* note = noteOf(state, request, body->msgID());
    if (!note)
        return Reply::refuse("svnf", "쪽지를 찾을 수 없습니다");
    const CompanyData& data = request.world.data();
    const Member* sender = data.member(note->sndId);
    const json files = fileEntries(state.store, *note);
    json answer = {{"msgID", note->id},
                   {"sndID", note->sndId},
                   {"sndNM", note->senderName},
                   {"sndPoz", sender ? sender->position : std::string()},
                   {"sndGrp", departmentOf(data, note->sndId)},
                   {"msg", note->body},
                   {"files", files},
                   {"isRead", note->isRead},
                   {"msgCls", note->messageClass},
                   {"receipt", 0},
                   {"recvType", note->recvType},
                   {"reciverTONames", note->receiverNames},
                   {"reciverCCNames", note->ccNames}};
    if (const auto date = shownDate(*note))
        answer["date"] = *date;
    // Only class 7 carries investInfo: an empty object when there is no urgency, or else the
    // emerYN value.
    if (note->messageClass == 7)
        answer["investInfo"] = note->emerYN.empty() ? json::object() : json{{"emerYN", note->emerYN}};
    return Reply::ok(dumpBody(answer));
}

Reply setReadMessage(NoteState& state, Request& request) {
    auto body = parseBody<RP_SetReadMessage_S>(request.frame);
    Note* note = noteOf(state, request, body->msgID());
    if (!note)
        return Reply::refuse("svnf", "쪽지를 찾을 수 없습니다");
    // Only the first copy found is marked read.
    note->isRead = 1;
    saveMarks(state.store, *note);
    return Reply::ok("{}");
}

Reply messageReceivers(NoteState& state, Request& request) {
    auto body = parseBody<RP_GetMessageReceivers_S>(request.frame);
    const Note* note = noteOf(state, request, body->msgID());
    if (!note)
        return Reply::refuse("svnf", "쪽지를 찾을 수 없습니다");
    const CompanyData& data = request.world.data();
    json receivers = json::array();
    // A receiver's read state comes from their own received copy. If that box holds more than one
    // received copy, the last one checked decides.
    const auto add = [&](const std::string& id, std::int32_t recvType) {
        const Member* m = data.member(id);
        bool read = false;
        // Read when the receiver's own copy says so (a mailbox not opened yet is unread).
        if (auto it = state.mailboxes.find(id); it != state.mailboxes.end())
            for (const auto& theirs : it->second.notes)
                if (theirs.id == note->id && theirs.messageType == 2)
                    read = theirs.isRead != 0;
        receivers.push_back({{"rcvID", id},
                             {"rcvNM", nameOf(data, id)},
                             {"rcvPoz", m ? m->position : std::string()},
                             {"rcvGrp", departmentOf(data, id)},
                             {"isRead", read},
                             {"isRecall", false},
                             {"recvType", recvType},
                             {"readTime", ""},
                             {"isDel", false}});
    };
    // A receiver listed in both to and cc appears twice here, once with each recvType.
    for (const auto& id : note->to)
        add(id, 0);
    for (const auto& id : note->cc)
        add(id, 1);
    return Reply::ok(dumpBody({{"msgID", note->id}, {"receivers", receivers}}));
}

// Code 0x05000007 carries notes ("deleteMessage", "deleteIPTMsg": `msgID`) and the call history
// ("deleteCallHistory": `callSeq`); the body tells which.
Reply deleteMessage(NoteState& state, Request& request) {
    auto raw = parseBody<RP_DeleteMessage_S>(request.frame);
    const json body = json::parse(request.frame.body);
    const std::string caller = *request.client.signIn().userId;
    // Only a body that has callSeq and no msgID goes to the call history; any other body is
    // treated as a note deletion.
    if (!body.contains("msgID") && body.contains("callSeq")) {
        // callSeq must be a string that numbersOf can read; a number or any other type is refused.
        const auto seqs =
            body["callSeq"].is_string() ? numbersOf(body["callSeq"].get<std::string>()) : std::nullopt;
        if (!seqs || seqs->empty())
            return Reply::refuse("svbr", "통화 기록이 지정되지 않았습니다");
        CallHistoryService::remove(state.store, caller, *seqs);
        return Reply::ok("{}");
    }
    const auto ids = numbersOf(raw->msgID().value_or(""));
    if (!ids || ids->empty())
        return Reply::refuse("svbr", "쪽지가 지정되지 않았습니다");
    auto& box = mailboxOf(state, request.world.data(), caller);
    bool found = false;
    // Deletion only sets the mark, which recoverMessage clears. The answer is "svnf" only when no
    // listed id matched.
    for (auto& note : box.notes)
        if (std::find(ids->begin(), ids->end(), note.id) != ids->end()) {
            note.deleted = true;
            saveMarks(state.store, note);
            found = true;
        }
    return found ? Reply::ok("{}") : Reply::refuse("svnf", "쪽지를 찾을 수 없습니다");
}

// Members named by "toGroupIdList": a department (and the ones under it) or a buddy group of the
// sender's own.
std::optional<std::vector<std::string>> groupMembers(const CompanyData& data, const std::string& sender,
                                                     const std::string& groupIds) {
    std::vector<std::string> members;
    // No groups gives an empty list. Each id is tried first as a department, then as one of the
    // sender's own buddy groups, and an id that is neither fails the whole list.
    if (groupIds.empty())
        return members;
    const auto ids = numbersOf(groupIds);
    if (!ids)
        return std::nullopt;
    for (const auto id : *ids) {
        if (data.department(static_cast<std::int32_t>(id))) {
            // Department members are those with no masterUserId whose department lies in the
            // subtree. The same person can come in twice through two ids; sendMessage drops those
            // repeats when it merges them into to.
            for (const auto& m : data.members)
                if (m.masterUserId.empty() && data.inSubtree(m.deptId, static_cast<std::int32_t>(id)))
                    members.push_back(m.userId);
            continue;
        }
        const auto group = std::find_if(data.buddyGroups.begin(), data.buddyGroups.end(),
                                        [&](const BuddyGroup& g) { return g.id == id && g.owner == sender; });
        if (group == data.buddyGroups.end())
            return std::nullopt;
        members.insert(members.end(), group->members.begin(), group->members.end());
    }
    return members;
}

// Into the sender's sent box and every receiver's inbox, pushed to those signed in.
void deliver(NoteState& state, Request& request, const std::string& sender, const Note& note,
             const std::vector<std::string>& to, const std::vector<std::string>& cc) {
    auto& world = request.world;
    Note sent = note;
    sent.messageType = 1;
    sent.isRead = 1;
    // own stays valid while mailboxOf later adds receivers' boxes, because references to
    // unordered_map elements survive insertion and rehashing.
    auto& own = mailboxOf(state, world.data(), sender).notes;
    // The copy is inserted before it goes into the box so that the box's copy carries its row.
    insertNote(state.store, sender, sent, false);
    own.insert(own.begin(), sent);
    std::vector<std::pair<std::string, std::int32_t>> receivers;
    for (const auto& id : to)
        receivers.emplace_back(id, 0);
    for (const auto& id : cc)
        receivers.emplace_back(id, 1);
    std::vector<std::string> delivered;
    // The first role wins: a person in both to and cc gets one copy with recvType 0. Sending to
    // oneself puts the received copy into the sender's own box as well.
    for (const auto& [id, recvType] : receivers) {
        if (std::find(delivered.begin(), delivered.end(), id) != delivered.end())
            continue;
        delivered.push_back(id);
        Note received = note;
        received.messageType = 2;
        received.recvType = recvType;
        auto& theirs = mailboxOf(state, world.data(), id).notes;
        insertNote(state.store, id, received, false);
        theirs.insert(theirs.begin(), received);
        // The push is built from the receiver's copy. It is sent after the answer, with the
        // receiver and the text held by value.
        json pushed = noteItem(state.store, received);
        pushed["displayName"] = received.senderName;
        request.afterAnswer.push_back([&world, receiver = id, text = dumpBody(pushed)] {
            world.push(receiver, NoteService::kAlertMessage, text);
        });
    }
}

// "a.pdf|1,Camera_1.png|0": names with where each comes from; none for an entry of another form.
std::optional<std::vector<std::pair<std::string, bool>>> filesOf(const std::string& text) {
    std::vector<std::pair<std::string, bool>> files;  // name, carried over from the referenced note
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find(',', start), text.size());
        const auto entry = text.substr(start, end - start);
        // The last "|" splits an entry, so "a|b.pdf|1" is the name "a|b.pdf", carried over.
        // "x.pdf", "|1" and an empty entry between commas make the whole list none. A trailing
        // comma ends the loop without adding an entry.
        const auto bar = entry.rfind('|');
        if (bar == std::string::npos || bar == 0 || (entry.substr(bar) != "|0" && entry.substr(bar) != "|1"))
            return std::nullopt;
        files.emplace_back(entry.substr(0, bar), entry.substr(bar) == "|1");
        start = end + 1;
    }
    return files;
}

// "sendMessage" makes the note and answers its id; a note with files is complete only when the
// same body comes again with that id ("reSendMessage"), after its new files were uploaded under it.
Reply sendMessage(NoteState& state, Request& request) {
    auto body = parseBody<RP_SendMessage_S>(request.frame);
    auto& world = request.world;
    const std::string sender = *request.client.signIn().userId;
    // A nonzero msgID is the resend that completes a pending note. Only its sender can complete
    // it.
    if (body->msgID() != 0) {
        auto it = state.pending.find(body->msgID());
        // A resend of a note already delivered answers its id again, which makes a repeated resend
        // harmless.
        if (it == state.pending.end() || it->second.sender != sender) {
            // Sent again after it was complete: nothing more to do.
            for (const auto& note : mailboxOf(state, world.data(), sender).notes)
                if (note.id == body->msgID() && note.messageType == 1)
                    return Reply::ok(dumpBody({{"msgID", note.id}}));
            return Reply::refuse("svnf", "쪽지를 찾을 수 없습니다");
        }
        Pending pending = std::move(it->second);
        state.pending.erase(it);
        // The pending row is removed, and deliver stores fresh copies. The uploaded files stay
        // reachable because note_files is keyed by the note id, not by row.
        state.store.run("DELETE FROM notes WHERE ordinal = ?", pending.note.row);
        deliver(state, request, sender, pending.note, pending.to, pending.cc);
        return Reply::ok(dumpBody({{"msgID", pending.note.id}}));
    }
    auto to = receiversOf(body->rcvID().value_or(""));
    const auto cc = receiversOf(body->ccID().value_or(""));
    const auto grouped = groupMembers(world.data(), sender, body->toGroupIdList().value_or(""));
    if (!grouped)
        return Reply::refuse("svbr", "알 수 없는 그룹입니다");
    for (const auto& id : *grouped)
        if (std::find(to.begin(), to.end(), id) == to.end())
            to.push_back(id);
    // Group members join to unless already there, and only then is the empty check made, so a
    // request with only groups is accepted.
    if (to.empty() && cc.empty())
        return Reply::refuse("svbr", "받는 사람이 없습니다");
    // Every listed receiver must be a known member. Group members always pass, since they come
    // from the company data.
    for (const auto& id : to)
        if (!world.data().member(id))
            return Reply::refuse("svbr", "알 수 없는 받는 사람입니다");
    for (const auto& id : cc)
        if (!world.data().member(id))
            return Reply::refuse("svbr", "알 수 없는 받는 사람입니다");
    const auto files = filesOf(body->files().value_or(""));
    if (!files)
        return Reply::refuse("svbr", "a file entry is not name|0 or name|1");
    // The text is msgText, else msgContent, else empty. The title is its first line, cut to at
    // most 120 bytes.
    const std::string text = body->msgText().value_or(body->msgContent().value_or(""));
    Note note;
    note.id = state.store.next(kNoteCounter, kFirstNoteId);
    // Class 5 is kept, and any other class becomes 1.
    note.messageClass = body->msgCls() == 5 ? 5 : 1;
    note.sndId = sender;
    note.senderName = nameOf(world.data(), sender);
    note.to = to;
    note.cc = cc;
    note.receiverNames = namesOf(world.data(), to);
    note.ccNames = namesOf(world.data(), cc);
    note.title = text.substr(0, text.find('\n')).substr(0, 120);
    note.body = body->msgContent().value_or(text);
    note.date = ServerTime::now();
    // Carried-over files must be files of the note answered or forwarded, which the sender holds.
    const Note* referenced = nullptr;
    // The referenced note must be one the sender holds a copy of; with refMsgID 0, nothing is
    // referenced.
    for (const auto& held : mailboxOf(state, world.data(), sender).notes)
        if (body->refMsgID() != 0 && held.id == body->refMsgID())
            referenced = &held;
    for (const auto& [name, carried] : *files) {
        // A carried name must be among the referenced note's files. A "|0" name is a new file to
        // be uploaded under this note's id.
        if (carried && (!referenced || std::find(referenced->files.begin(), referenced->files.end(), name) ==
                                           referenced->files.end()))
            return Reply::refuse("svbr", "전달할 파일이 원래 쪽지에 없습니다");
        note.files.push_back(name);
        if (carried)
            NoteAttachments::carry(state.store, note.id, referenced->id, name);
    }
    // A note without files is delivered at once. Otherwise, its pending copy lets awaited accept
    // uploads for its names until the resend.
    if (files->empty()) {
        deliver(state, request, sender, note, to, cc);
        return Reply::ok(dumpBody({{"msgID", note.id}}));
    }
    const auto id = note.id;
    insertNote(state.store, sender, note, true);
    state.pending[id] = Pending{sender, std::move(note), to, cc};
    return Reply::ok(dumpBody({{"msgID", id}}));
}

}  // namespace

std::optional<NoteService::BulkMailbox> NoteService::bulkFromEnvironment() {
    // The value is "user:count". For example, "u1:500" asks for 500 notes for u1. Count must be
    // all digits and at most 1,000,000, or it keeps its default, and an empty user gives none.
    const char* value = std::getenv("KAVRO_DEVSERVER_BULK_NOTES");
    if (!value || !*value)
        return std::nullopt;
    std::string text = value;
    BulkMailbox bulk;
    const auto colon = text.find(':');
    bulk.userId = text.substr(0, colon);
    if (colon != std::string::npos) {
        std::size_t count = 0;
        const auto digits = text.substr(colon + 1);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (ec == std::errc() && ptr == digits.data() + digits.size() && count <= 1'000'000)
            bulk.count = count;
    }
    if (bulk.userId.empty())
        return std::nullopt;
    return bulk;
}

void NoteService::fill(Store& store, const Seed& seed) {
    // Seed notes are only stored here. loadNotes later holds them as waiting until their owner's
    // mailbox is made.
    for (const auto& seeded : seed.notes) {
        const std::string owner = seeded.value("owner", "");
        Note note = seededNote(seed.company, seeded, owner);
        insertNote(store, owner, note, false);
    }
}

// These are the names seedMailbox attaches to its generated and shown notes, built by the same
// rules.
std::vector<std::string> NoteService::seededFileNames() {
    std::vector<std::string> names;
    for (int n = 0; n < kMadeNotes; ++n)
        if (const auto file = madeFileName(n); !file.empty())
            names.push_back(file);
    names.insert(names.end(), std::begin(kShownFiles), std::end(kShownFiles));
    return names;
}

void NoteService::registerIn(CommandTable& table, ServerWorld& world) {
    registerIn(table, world, bulkFromEnvironment());
}

void NoteService::registerIn(CommandTable& table, ServerWorld& world, std::optional<BulkMailbox> bulk) {
    // A single state is captured by every handler, which keeps it alive as long as the table holds
    // them.
    auto state = std::make_shared<NoteState>(world.store());
    state->bulk = std::move(bulk);
    // The store is loaded once here; after that, the handlers work on memory and write each change
    // through.
    loadNotes(*state);
    table.add(kMessageList, [state](Request& r) { return messageList(*state, r); });
    table.add(kCategoryList, [state](Request& r) { return categoryList(*state, r); });
    table.add(kSetFavoriteStatus, [state](Request& r) { return setFavoriteStatus(*state, r); });
    table.add(kRecoverMessage, [state](Request& r) { return recoverMessage(*state, r); });
    table.add(kSendMessage, [state](Request& r) { return sendMessage(*state, r); });
    table.add(kReadMessage, [state](Request& r) { return readMessage(*state, r); });
    table.add(kSetReadMessage, [state](Request& r) { return setReadMessage(*state, r); });
    table.add(kMessageReceivers, [state](Request& r) { return messageReceivers(*state, r); });
    table.add(kDeleteMessage, [state](Request& r) { return deleteMessage(*state, r); });
}

}  // namespace devserver
