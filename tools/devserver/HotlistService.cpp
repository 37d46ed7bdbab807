/*
 * Implements five client commands on the directory screens: the caller's own personal notice, a
 * person's detail card, the viewer's private memo about a person, and renaming or deleting the
 * caller's favourite groups. Each handler parses its body, finds the signed-in user, and refuses
 * with a coded message rather than throwing when the target does not exist. Notices and memos live
 * in the store, one notice per user and one memo per viewer and person. Favourite groups are
 * changed in the world's in-memory data first and then written through its records, so both stay
 * in step.
 */
#include "tools/devserver/HotlistService.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "entity/Json.h"
#include "entity/models/MemberDetailModels.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/URL.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

// Counter name passed to store.next; each new memo draws its post-it id from it.
constexpr char kPostItCounter[] = "postIt";

// Notices travel percent-encoded (the client reads "+" as a space, then decodes).
std::string encoded(const std::string& text) {
    return ui::percentEncode(text, ui::URLCharacters::Unreserved);
}

// A non-empty uID naming anyone else is refused, so a caller can only ever set their own notice; a
// missing or empty uID means the caller.
Reply personalNoti(CommandTable::Request& request) {
    auto body = parseBody<RP_PersonalNoti_S>(request.frame);
    const std::string user = signedInUser(request);
    if (body->uID() && !body->uID()->empty() && *body->uID() != user)
        return Reply::refuse("sve1", "본인의 알림말만 설정할 수 있습니다");
    // The client sends the notice as typed; the model would read it form-decoded.
    const auto json = entity::Json::parse(request.frame.body, nullptr, false);
    // Anything but a string "noti" in a JSON object gives no notice, which is stored and echoed as
    // an empty string.
    const auto noti = json.is_object() && json.contains("noti") && json["noti"].is_string()
                          ? std::optional<std::string>(json["noti"].get<std::string>())
                          : std::nullopt;
    checkTextLength(noti);
    // One row per user: a second notice replaces the text instead of adding a row.
    request.world.store().run(
        "INSERT INTO notices(user_id, text) VALUES (?, ?)"
        " ON CONFLICT(user_id) DO UPDATE SET text = excluded.text",
        user, noti.value_or(""));
    RP_PersonalNoti_S answer;
    answer.setUID(user);
    answer.setNoti(encoded(noti.value_or("")));
    return Reply::ok(bodyOf(answer));
}

// Every viewer's private address book holds this entry (no private book is kept yet): no photo,
// no extension, a second telephone.
std::optional<RP_UserDetail_R> privateEntry(const std::string& id) {
    // Only the one fixed id gets an entry; every other id gives none, and callers turn that into
    // "not found".
    if (id != HotlistService::kPrivateEntryId)
        return std::nullopt;
    RP_UserDetail_R entry;
    entry.setUID(id);
    entry.setUNM("한가람");
    entry.setCNM("가람상사");
    entry.setDept("구매팀");
    entry.setPoz("과장");
    entry.setBiz("02-777-1200");
    entry.setTel2("02-777-1201");
    entry.setMob1("010-7777-1202");
    entry.setEml1("garam.han@garam.example");
    entry.setPic("Thumbnail_photo-none.png,0,20200101000000");
    entry.setUTY(2);
    return entry;
}

// The viewer's own memo about the person (none set: an empty one).
RP_UserDetail_Memo_R memoOf(Store& store, const std::string& viewer, const std::string& id) {
    RP_UserDetail_Memo_R memo;
    auto rows =
        store.query("SELECT post_it_id, memo FROM user_memos WHERE viewer = ? AND person = ?", viewer, id);
    // Only the first row is read; with none, post-it id and memo stay unset, which setUserMemo
    // reads as "no memo yet".
    if (rows.next()) {
        memo.setPostItId(rows.text(0));
        memo.setMemo(rows.text(1));
    }
    return memo;
}

Reply getUserDetail(CommandTable::Request& request) {
    Store& store = request.world.store();
    auto body = parseBody<RP_UserDetail_S>(request.frame);
    const std::string viewer = signedInUser(request);
    // With no uID the viewer's own card is returned.
    const std::string id = body->uID().value_or(viewer);
    // Kind 2 looks only at the private entry, never at members, so a member id with kind 2 is
    // refused.
    if (body->uTY() == 2) {
        auto entry = privateEntry(id);
        if (!entry)
            return Reply::refuse("svnf", "항목을 찾을 수 없습니다");
        entry->setMemo(std::make_shared<RP_UserDetail_Memo_R>(memoOf(store, viewer, id)));
        return Reply::ok(bodyOf(*entry));
    }
    const CompanyData& data = request.world.data();
    const Member* m = data.member(id);
    if (!m)
        return Reply::refuse("svnf", "사용자를 찾을 수 없습니다");
    const Department* d = data.department(m->deptId);
    // A member whose department is missing still gets a card, with empty department, group and
    // team names.
    const std::string deptName = d ? d->name : std::string();
    RP_UserDetail_R answer;
    answer.setUID(m->userId);
    answer.setUNM(m->name);
    answer.setCNM(data.companyName);
    answer.setDept(deptName);
    answer.setGNM(deptName);
    answer.setTeamNM(deptName);
    answer.setNickNM(m->nameEn);
    answer.setPoz(m->position);
    if (!m->biz.empty())
        answer.setBiz(m->biz);
    // The extension is the first telephone, the office number the second.
    answer.setTel1(m->extension);
    answer.setTel2(m->tel);
    answer.setMob1(m->mobile);
    answer.setEml1(m->email);
    if (!m->picture.empty())
        answer.setPic(m->picture);
    answer.setUTY(1);
    answer.setSta(m->status);
    answer.setTelSta(m->phoneStatus);
    // Present whenever the member ever sent a notice, even an empty one, because personalNoti
    // stores an empty text rather than deleting the row.
    if (auto notice = HotlistService::personalNotice(store, m->userId))
        answer.setPersonalNotiInfo(encoded(*notice));
    answer.setMemo(std::make_shared<RP_UserDetail_Memo_R>(memoOf(store, viewer, m->userId)));
    return Reply::ok(bodyOf(answer));
}

Reply setUserMemo(CommandTable::Request& request) {
    auto body = parseBody<RP_SetUserMemo_S>(request.frame);
    const std::string viewer = signedInUser(request);
    const std::string id = body->uID().value_or("");
    // An absent uID becomes "", which matches neither a member nor the private entry and is
    // refused.
    if (!request.world.data().member(id) && !privateEntry(id))
        return Reply::refuse("svnf", "사용자를 찾을 수 없습니다");
    checkTextLength(body->memo());
    Store& store = request.world.store();
    RP_UserDetail_Memo_R kept = memoOf(store, viewer, id);
    // A post-it id is drawn only for a first memo; the upsert below updates just the memo, so the
    // id stays fixed for that viewer and person.
    if (!kept.postItId())
        kept.setPostItId(std::to_string(store.next(kPostItCounter, 1)));
    kept.setMemo(HotlistService::memoText(body->memo().value_or("")));
    store.run(
        "INSERT INTO user_memos(viewer, person, post_it_id, memo) VALUES (?, ?, ?, ?)"
        " ON CONFLICT(viewer, person) DO UPDATE SET memo = excluded.memo",
        viewer, id, *kept.postItId(), *kept.memo());
    RP_SetUserMemo_S answer;
    answer.setUID(id);
    // The kind is echoed as sent; it is not checked against the kind of the person.
    answer.setUTY(body->uTY());
    answer.setMemo(kept.memo());
    return Reply::ok(bodyOf(answer));
}

// Linear search over all groups of all owners; the pointer returned is invalidated by any later
// change to data.buddyGroups.
BuddyGroup* favouriteGroup(CompanyData& data, const std::string& owner, int32_t id) {
    for (auto& g : data.buddyGroups)
        if (g.owner == owner && g.id == id)
            return &g;
    return nullptr;
}

Reply renameFavouriteGroup(CommandTable::Request& request) {
    auto body = parseBody<RP_GroupModify_S>(request.frame);
    const std::string name = body->gNM().value_or("");
    // A name of only spaces, tabs or line breaks is rejected before its length is checked.
    if (name.find_first_not_of(" \t\r\n") == std::string::npos)
        throw BadRequest("그룹 이름을 입력하세요");
    checkTextLength(body->gNM());
    BuddyGroup* group = favouriteGroup(request.world.data(), signedInUser(request), body->gID());
    if (!group)
        return Reply::refuse("svnf", "그룹을 찾을 수 없습니다");
    group->name = name;
    request.world.records().saveBuddyGroup(*group);
    RP_GroupAddModify_R answer;
    answer.setGID(group->id);
    answer.setGNM(group->name);
    answer.setGTY(HotlistService::kFavourites);
    answer.setPID(group->parentId);
    answer.setSeq(group->seq);
    return Reply::ok(bodyOf(answer));
}

// Deleting a group deletes the groups under it; the answer names every id gone, joined by ",".
Reply deleteFavouriteGroups(CommandTable::Request& request) {
    auto body = parseBody<RP_GroupDelete_S>(request.frame);
    const std::string text = body->gID().value_or("");
    int32_t id = 0;
    // The whole text must be one integer: "12a", "" or " 12" are rejected as a bad request.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size())
        throw BadRequest("gID must be a group id");
    CompanyData& data = request.world.data();
    const std::string owner = signedInUser(request);
    if (!favouriteGroup(data, owner, id))
        return Reply::refuse("svnf", "그룹을 찾을 수 없습니다");
    std::set<int32_t> gone{id};
    // Passes repeat until one adds nothing, so children listed before their parents are still
    // found; for example, deleting 5 with groups 3 (under 1) then 1 (under 5): pass one adds 1,
    // pass two adds 3, pass three adds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& g : data.buddyGroups)
            if (g.owner == owner && gone.count(g.parentId) && gone.insert(g.id).second)
                grew = true;
    }
    // The in-memory groups go first, then the stored ones; the answer lists ids from the ordered
    // set, "1,3,5" in the example above.
    std::erase_if(data.buddyGroups,
                  [&](const BuddyGroup& g) { return g.owner == owner && gone.count(g.id); });
    request.world.records().removeBuddyGroups(owner, gone);
    std::string ids;
    for (int32_t g : gone)
        ids += (ids.empty() ? "" : ",") + std::to_string(g);
    RP_GroupDelete_R answer;
    answer.setGID(ids);
    answer.setGTY(HotlistService::kFavourites);
    answer.setATY(0);
    return Reply::ok(bodyOf(answer));
}

}  // namespace

void HotlistService::registerIn(CommandTable& table) {
    table.add(kPersonalNoti, &personalNoti);
    table.add(kGetUserDetail, &getUserDetail);
    table.add(kSetUserMemo, &setUserMemo);
    table.add(kGroupModify, &renameFavouriteGroup);
    table.add(kGroupDelete, &deleteFavouriteGroups);
}

std::string HotlistService::memoText(const std::string& sent) {
    // Parsed without exceptions: text that is not JSON, or JSON that is not an object with a
    // string "memo", is returned unchanged.
    const auto json = entity::Json::parse(sent, nullptr, false);
    if (json.is_object() && json.contains("memo") && json["memo"].is_string())
        return json["memo"].get<std::string>();
    return sent;
}

std::optional<std::string> HotlistService::personalNotice(Store& store, const std::string& userId) {
    auto rows = store.query("SELECT text FROM notices WHERE user_id = ?", userId);
    if (!rows.next())
        return std::nullopt;
    return rows.text(0);
}

}  // namespace devserver
