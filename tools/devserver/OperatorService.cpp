/*
 * Carries out actions that come from outside the members: a missed call reported by the phone
 * system, and administrator changes to attachment limits, useful sentences and aliases. Each
 * action is a job handed to the runner, so it executes on the server's I/O thread inside one store
 * batch, and any exception it throws is rethrown on the calling thread. A job writes the store,
 * builds a notification model, turns it into an XML or JSON body and pushes it to members who have
 * a connection; it returns how many connections were told. A push listener installed by the
 * constructor shares one OperatorState with the jobs, so the counters last pushed to each member
 * are kept in a single place. command() parses one operator line into these actions and turns
 * every std::exception into an error reply.
 */
#include "tools/devserver/OperatorService.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ServerSettingModels.h"
#include "entity/models/ShortMessageCallModels.h"
#include "tools/devserver/CallHistoryService.h"
#include "tools/devserver/IpPhoneService.h"
#include "tools/devserver/ServerTime.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using nlohmann::json;

// Push codes the listener watches: a chat and an unread-count change. Every other pushed code is
// ignored.
constexpr std::uint32_t kNotiChat = 0x09000024;
constexpr std::uint32_t kNotiUnreadCount = 0x09000026;
// Bound in bytes, because checkText compares std::string::size: a text of 1000 bytes passes and
// one of 1001 throws.
constexpr std::size_t kMaxText = 1000;

// Operator text goes into XML and JSON bodies: plain printable text of a bounded size only.
void checkText(const std::string& text, const char* what) {
    if (text.size() > kMaxText)
        throw std::invalid_argument(std::string(what) + " is too long");
    // Any byte below 0x20, tab and newline included, is refused. Bytes at 0x80 and above pass
    // because the char is read as unsigned, so multi-byte UTF-8 text is kept.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        throw std::invalid_argument(std::string(what) + " holds control characters");
}

bool isPhoneNumber(const std::string& text) {
    // A caller who is not a member must be non-empty, no longer than IpPhoneService::kMaxNumber
    // and accepted by isDialable. If any of these fails, missedCall throws.
    return !text.empty() && text.size() <= IpPhoneService::kMaxNumber && isDialable(text);
}

// Throws std::invalid_argument for an unknown id, which command() turns into an error reply. The
// reference points into the world's data and is used only while the job runs.
const Member& memberOf(const CompanyData& data, const std::string& userId) {
    const Member* m = data.member(userId);
    if (!m)
        throw std::invalid_argument("no member " + userId);
    return *m;
}

std::string departmentName(const CompanyData& data, const Member& m) {
    const Department* d = data.department(m.deptId);
    // A member whose department is not found gets an empty department name instead of an error.
    return d ? d->name : std::string();
}

// Pushes to the user when connected; whether it went.
bool pushTo(ServerWorld& world, const std::string& userId, std::uint32_t code, const std::string& body) {
    // The connection is checked first so that callers count only the pushes that had someone to
    // reach.
    if (!world.connectionOf(userId))
        return false;
    world.push(userId, code, body);
    return true;
}

// Tries every member in the world's data, so the count is at most the number of members with a
// connection. Members who are signed out are skipped without an error.
std::size_t pushToEveryone(ServerWorld& world, std::uint32_t code, const std::string& body) {
    std::size_t told = 0;
    for (const auto& m : world.data().members)
        told += pushTo(world, m.userId, code, body) ? 1 : 0;
    return told;
}

std::string countersBody(const std::string& name, std::int32_t count) {
    // Each counters push carries a single named item, so every counter change goes out on its own.
    RP_NotifyCountChanged_R counters;
    auto item = std::make_shared<RP_NotifyCountChanged_Item_R>();
    item->setName(name);
    item->setCnt(count);
    counters.setCountItems(entity::ModelList<RP_NotifyCountChanged_Item_R>{item});
    return bodyOf(counters);
}

// Unread chats of the member over every room not left.
std::int32_t unreadChats(const CompanyData& data, const std::string& userId) {
    std::int32_t total = 0;
    for (const auto& [id, room] : data.rooms)
        if (const RoomMember* m = room.activeMember(userId))
            total += room.unreadCount(*m);
    return total;
}

std::int32_t number(const std::string& text, const char* what) {
    std::int32_t value = 0;
    // from_chars accepts a leading minus but no plus sign or spaces, and the whole text must be
    // consumed. So "12a" and "" throw, while "-3" gives -3. A value out of the int32 range also
    // fails and throws.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw std::invalid_argument(std::string(what) + " is not a whole number");
    return value;
}

std::string told(std::size_t count) {
    // The singular is used only for exactly one, so 0 gives "ok: 0 connections told".
    return "ok: " + std::to_string(count) + (count == 1 ? " connection" : " connections") + " told";
}

}  // namespace

// Outside the file's anonymous namespace: the shared state below holds one.
// The counters a member was told last, so an unchanged one is not pushed again.
struct OperatorCounters {
    // Keyed by user id, then by counter name. An entry is written only after a push actually
    // reached a connection, so a member who was signed out is pushed the same value again later.
    std::map<std::string, std::map<std::string, std::int32_t>> told;

    void push(ServerWorld& world, const std::string& userId, const std::string& name, std::int32_t count) {
        auto& last = told[userId];
        // A value equal to the last one delivered sends nothing. An unread count of 3 after 3
        // stays quiet, while 3 after 2 is pushed.
        if (auto it = last.find(name); it != last.end() && it->second == count)
            return;
        if (pushTo(world, userId, OperatorService::kNotifyCountChanged, countersBody(name, count)))
            last[name] = count;
    }
};

// What the service and its push listener share.
struct OperatorState {
    // Held through a shared_ptr by both the service and the listener's capture, so the listener
    // keeps the counters alive on its own.
    OperatorCounters counters;
};

OperatorService::OperatorService(ServerWorld& world, Runner runner)
    : world_(world), runner_(std::move(runner)) {
    // The listener captures this shared pointer by value and the world by reference, not the
    // service object.
    auto state = state_ = std::make_shared<OperatorState>();
    // A chat from someone else raises a member's unread count; the member's own read lowers it.
    world_.addPushListener(
        [&world, state](const std::string& userId, std::uint32_t code, const std::string& body) {
            if (code != kNotiChat && code != kNotiUnreadCount)
                return;
            // Parsed without exceptions. A body that is not JSON gives a discarded value, which is
            // not an object, so the push is ignored.
            const auto pushed = json::parse(body, nullptr, false);
            if (!pushed.is_object())
                return;
            // Whether the member receiving this push is the one who acted.
            const bool ownAct = pushed.value("chatterId", "") == userId;
            // The counter is refreshed for a chat by someone else, or for an unread-count change
            // from the member's own act. A chat with chatterId "a" pushed to "b" passes; the same
            // chat pushed to "a" stops here.
            if ((code == kNotiChat) == ownAct)
                return;
            // Recounts over all rooms instead of adjusting by one. The OperatorCounters check
            // suppresses the push when the total did not move.
            state->counters.push(world, userId, kUnreadChatCounter, unreadChats(world.data(), userId));
        });
}

template <class Result>
Result OperatorService::run(const std::function<Result()>& job) {
    // Held in an optional because Result need not be default-constructible. It stays empty only
    // when the job threw or never ran, and both cases are handled before the dereference.
    std::optional<Result> result;
    std::exception_ptr failure;
    // Capturing by reference holds only because the runner waits for the job to finish before it
    // returns.
    const bool ran = runner_([&] {
        try {
            // What the job changed is in the store before its pushes go out.
            Store::Batch batch(world_.store());
            result = job();
            batch.commit();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The runner returns false without running the job when the server is down, and the result is
    // then empty.
    if (!ran)
        throw std::logic_error("the server is not running");
    // The job's own exception, such as std::invalid_argument for an unknown member, resurfaces on
    // the calling thread.
    if (failure)
        std::rethrow_exception(failure);
    return *result;
}

std::size_t OperatorService::missedCall(const std::string& calleeId, const std::string& caller) {
    return run<std::size_t>([&] {
        CompanyData& data = world_.data();
        // The callee must be a member; the caller may instead be an outside number.
        const Member& callee = memberOf(data, calleeId);
        const Member* from = data.member(caller);
        if (!from && !isPhoneNumber(caller))
            throw std::invalid_argument("the caller is neither a member nor a phone number");
        const std::string when = ServerTime::now();
        // For a member caller, the number shown is the extension, or the office telephone when
        // there is no extension. An outside caller's text is used as given.
        const std::string number = from ? (from->extension.empty() ? from->tel : from->extension) : caller;
        // The sequence number returned by the call history becomes the call's id in the push. An
        // outside caller is recorded with an empty user id.
        const std::int64_t seq = CallHistoryService::recordMissed(world_.store(), callee.userId,
                                                                  from ? from->userId : "", number, when);
        world_.log("operator: missed call " + std::to_string(seq) + " to " + callee.userId);

        RP_NotifyMissedCall_R call;
        call.setCID(std::to_string(seq));
        // Sender id, name and department are set only for a member caller; an outside call carries
        // just the number.
        if (from) {
            call.setSID(from->userId);
            call.setSNM(from->name);
            call.setSGrp(departmentName(data, *from));
        }
        call.setSTel(number);
        call.setPID(callee.userId);
        call.setPNM(callee.name);
        call.setPTel(callee.extension.empty() ? callee.tel : callee.extension);
        call.setPGrp(departmentName(data, callee));
        call.setDate(when);
        // At most one connection is told, the callee's, and the counter push below is not counted.
        const std::size_t count = pushTo(world_, callee.userId, kNotifyMissedCall, bodyOf(call)) ? 1 : 0;
        // Sent after the call is recorded, so the unread missed-call count already includes this
        // call.
        state_->counters.push(world_, callee.userId, kMissedCallCounter,
                              CallHistoryService::unreadMissed(world_.store(), callee.userId));
        return count;
    });
}

std::size_t OperatorService::setAttachmentLimits(const AttachmentLimits& limits) {
    // Checked before the job, so bad text throws on the calling thread and never reaches the I/O
    // thread. Only the two text fields are checked here.
    checkText(limits.msgSize, "the message size");
    checkText(limits.chatSize, "the chat size");
    return run<std::size_t>([&] {
        RP_NotifyAttachment_R model;
        model.setDTY(limits.dTY);
        model.setMsgSize(limits.msgSize);
        model.setMsgCnt(limits.msgCnt);
        model.setChatSize(limits.chatSize);
        // The clients read these limits in their XML form.
        const auto xml = EntityHandler::forClass<RP_NotifyAttachment_R>().convertToXml(model);
        if (!xml)
            throw std::invalid_argument("the limits do not make a document");
        world_.log("operator: attachment limits changed");
        // Every connected member is told, and this job writes nothing to the store.
        return pushToEveryone(world_, kNotifyAttachment, *xml);
    });
}

std::size_t OperatorService::setUsefulSentences(const std::vector<UsefulSentence>& sentences) {
    // Every sentence is checked before any is stored, so one bad text leaves the stored list as it
    // was.
    for (const auto& s : sentences) {
        checkText(s.hKey, "a sentence's key");
        checkText(s.kWord, "a sentence");
    }
    return run<std::size_t>([&] {
        // The table is replaced as a whole: the given list becomes the full set, and an empty list
        // clears it. Rows are inserted in the given order.
        world_.store().run("DELETE FROM useful_sentences");
        for (const auto& s : sentences)
            world_.store().run("INSERT INTO useful_sentences(h_key, k_word, a_ty, d_ty) VALUES (?, ?, ?, ?)",
                               s.hKey, s.kWord, s.aTY, s.dTY);
        RP_NotifyUsefulSentences_R model;
        entity::ModelList<RP_NotifyUsefulSentence_R> list;
        for (const auto& s : sentences) {
            auto item = std::make_shared<RP_NotifyUsefulSentence_R>();
            item->setHKey(s.hKey);
            item->setKWord(s.kWord);
            item->setATY(s.aTY);
            item->setDTY(s.dTY);
            list.push_back(std::move(item));
        }
        model.setUSentences(std::move(list));
        const auto xml = EntityHandler::forClass<RP_NotifyUsefulSentences_R>().convertToXml(model);
        if (!xml)
            throw std::invalid_argument("the sentences do not make a document");
        world_.log("operator: " + std::to_string(sentences.size()) + " useful sentences");
        return pushToEveryone(world_, kNotifyUsefulSentences, *xml);
    });
}

std::size_t OperatorService::setAlias(const std::string& userId, const std::string& alias) {
    checkText(alias, "the alias");
    return run<std::size_t>([&] {
        CompanyData& data = world_.data();
        const Member& member = memberOf(data, userId);
        // An empty alias deletes the row instead of storing an empty one. The push below still
        // carries the empty alias.
        if (alias.empty())
            world_.store().run("DELETE FROM aliases WHERE user_id = ?", member.userId);
        else
            world_.store().run(
                "INSERT INTO aliases(user_id, alias) VALUES (?, ?)"
                " ON CONFLICT(user_id) DO UPDATE SET alias = excluded.alias",
                member.userId, alias);
        RP_NotifyBuddyAliasList_R model;
        auto item = std::make_shared<RP_NotifyBuddyAliasItem_R>();
        item->setUID(member.userId);
        item->setAlias(alias);
        model.setUsers(entity::ModelList<RP_NotifyBuddyAliasItem_R>{item});
        const std::string body = bodyOf(model);
        // Those who keep the member in a buddy group, each once.
        std::vector<std::string> owners;
        // An owner who keeps the member in several groups is pushed once. Owners stay in the order
        // they first appear.
        for (const auto& group : data.buddyGroups)
            if (std::find(group.members.begin(), group.members.end(), member.userId) != group.members.end() &&
                std::find(owners.begin(), owners.end(), group.owner) == owners.end())
                owners.push_back(group.owner);
        std::size_t count = 0;
        for (const auto& owner : owners)
            count += pushTo(world_, owner, kNotifyBuddyAlias, body) ? 1 : 0;
        world_.log("operator: alias of " + member.userId);
        return count;
    });
}

// Read back in ordinal order. It must run on the I/O thread, which is why command() wraps it in
// run.
std::vector<OperatorService::UsefulSentence> OperatorService::usefulSentences() {
    std::vector<UsefulSentence> sentences;
    for (auto rows =
             world_.store().query("SELECT h_key, k_word, a_ty, d_ty FROM useful_sentences ORDER BY ordinal");
         rows.next();)
        sentences.push_back({rows.text(0), rows.text(1), static_cast<std::int32_t>(rows.integer(2)),
                             static_cast<std::int32_t>(rows.integer(3))});
    return sentences;
}

std::string OperatorService::help() {
    return "commands:\n"
           "  missed-call CALLEE CALLER            CALLER: a member's user id or a phone number\n"
           "  attachment-limits DTY MSGCNT MSGSIZE CHATSIZE\n"
           "  sentence KEY [TEXT]                  sets a useful sentence (no text: removes it)\n"
           "  alias USER [ALIAS]                   sets a member's alias (none: clears it)\n"
           "  help";
}

// The verb is the first word and the rest are split on whitespace. Texts of several words are
// taken again from the raw line by rest().
std::string OperatorService::command(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // The text after the first `n` words, as typed.
    const auto rest = [&](std::size_t n) {
        std::istringstream again(line);
        std::string skip;
        for (std::size_t i = 0; i <= n; ++i)
            again >> skip;
        std::string text;
        std::getline(again, text);
        const auto first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first);
    };
    try {
        // A blank line gives an empty reply, not an error.
        if (verb.empty())
            return {};
        if (verb == "help")
            return help();
        // A wrong number of words falls through to the error reply with the help text.
        if (verb == "missed-call" && words.size() == 2)
            return told(missedCall(words[0], words[1]));
        if (verb == "attachment-limits" && words.size() == 4)
            return told(setAttachmentLimits(
                {number(words[0], "DTY"), words[2], number(words[1], "MSGCNT"), words[3]}));
        if (verb == "sentence" && !words.empty()) {
            const std::string key = words[0];
            const std::string text = rest(1);
            // The current list is read in one job and the whole new list is written by
            // setUsefulSentences in another. A key given again replaces its sentence and moves it
            // to the end; with no text the key is only removed. New sentences get aTY and dTY 0.
            auto sentences = run<std::vector<UsefulSentence>>([&] { return usefulSentences(); });
            std::erase_if(sentences, [&](const UsefulSentence& s) { return s.hKey == key; });
            if (!text.empty())
                sentences.push_back({key, text, 0, 0});
            return told(setUsefulSentences(sentences));
        }
        if (verb == "alias" && !words.empty())
            return told(setAlias(words[0], rest(1)));
        return "error: not a command; " + help();
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace devserver
