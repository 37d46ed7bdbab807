/*
 * Handles the caller's own buddy groups in the world's company data: making a group, putting
 * people in one, taking people out of all the caller's groups, and deleting several groups at once
 * with everything under them. Each change edits `data.buddyGroups` in memory first and then writes
 * the touched groups through `records()`. Two wraps sit in front of codes owned by other services.
 * A group delete whose `gID` holds a comma is handled here, and a single id goes on to the next
 * handler. A buddy-type department-list request is answered by the next handler, and its rows are
 * then completed with `ruID` and child counts.
 */
#include "tools/devserver/BuddyService.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <vector>

#include "entity/models/OrganisationModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/HotlistService.h"
#include "tools/devserver/OrganisationService.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

// One of the person's own groups that people can be put in: not a joined department.
BuddyGroup* ownBuddyGroup(CompanyData& data, const std::string& owner, int32_t id) {
    // Ids above `kJoinedDepartmentBase` stand for joined departments in the tree, so only lower
    // ids owned by this person can be edited as groups.
    for (auto& g : data.buddyGroups)
        if (g.owner == owner && g.id == id && g.id <= OrganisationService::kJoinedDepartmentBase)
            return &g;
    return nullptr;
}

Reply addBuddyGroup(CommandTable::Request& request) {
    auto body = parseBody<RP_GroupAdd_S>(request.frame);
    if (body->gTY() != OrganisationService::kBuddies)
        throw BadRequest("only buddy groups are made here");
    std::string name = body->gNM().value_or("");
    // An empty or all-blank name is refused; otherwise both ends are trimmed, e.g. "  Team\n"
    // gives first 2, last 5, and keeps "Team".
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        throw BadRequest("그룹 이름을 입력하세요");
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    // The limit is checked on the trimmed text and counts bytes of the string, not characters.
    if (name.size() > HotlistService::kMaxText)
        throw BadRequest("이름이 너무 깁니다");
    CompanyData& data = request.world.data();
    const std::string owner = signedInUser(request);
    int32_t parent = 0;
    // The favourites root means top level and is kept as parent 0; any other `pID` must be one of
    // the caller's own groups.
    if (body->pID() != OrganisationService::kFavouritesRoot) {
        const BuddyGroup* under = ownBuddyGroup(data, owner, body->pID());
        if (!under)
            return Reply::refuse("sve1", "그룹을 찾을 수 없습니다");
        parent = under->id;
    }
    // The id is one past the largest own-range id of any owner, so ids stay unique in the shared
    // list (groups 7001 and 7003 give 7004). `seq` is one past the caller's siblings under the
    // same parent, or 1 when there are none.
    int32_t id = 0;
    int32_t seq = 0;
    for (const auto& g : data.buddyGroups) {
        if (g.id <= OrganisationService::kJoinedDepartmentBase)
            id = std::max(id, g.id);
        if (g.owner == owner && g.parentId == parent)
            seq = std::max(seq, g.seq);
    }
    BuddyGroup group{
        .id = id + 1, .parentId = parent, .owner = owner, .name = name, .seq = seq + 1, .members = {}};
    data.buddyGroups.push_back(group);
    request.world.records().saveBuddyGroup(group);
    RP_GroupAddModify_R answer;
    answer.setGID(group.id);
    answer.setGNM(group.name);
    answer.setGTY(OrganisationService::kBuddies);
    answer.setPID(group.parentId);
    answer.setATY(0);
    answer.setSeq(group.seq);
    return Reply::ok(bodyOf(answer));
}

Reply joinBuddies(CommandTable::Request& request) {
    auto body = parseBody<RP_UserJoin_S>(request.frame);
    CompanyData& data = request.world.data();
    BuddyGroup* group = ownBuddyGroup(data, signedInUser(request), body->gID());
    if (!group)
        return Reply::refuse("sve1", "그룹을 찾을 수 없습니다");
    // Every id is checked before any is added, so one unknown person refuses the request with the
    // group unchanged.
    const auto ids = commaSeparated(body->uID().value_or(""));
    if (ids.empty())
        throw BadRequest("사용자가 지정되지 않았습니다");
    for (const auto& id : ids)
        if (!data.member(id))
            throw BadRequest("알 수 없는 사용자입니다: " + id);
    // People already in the group are skipped, and the group is saved once after all additions.
    for (const auto& id : ids)
        if (std::find(group->members.begin(), group->members.end(), id) == group->members.end())
            group->members.push_back(id);
    request.world.records().saveBuddyGroup(*group);
    RP_UserJoin_S answer;
    // The answer echoes the `uID` text as sent, including people who were already members.
    answer.setUID(body->uID());
    answer.setGID(group->id);
    return Reply::ok(bodyOf(answer));
}

// The people leave every group of the caller's; the answer names each "group:person" taken out.
Reply removeBuddies(CommandTable::Request& request) {
    auto body = parseBody<RP_UserDelete_S>(request.frame);
    if (body->gTY() != BuddyService::kUserDeleteType)
        throw BadRequest("unknown group type " + std::to_string(body->gTY()));
    const auto ids = commaSeparated(body->uID().value_or(""));
    if (ids.empty())
        throw BadRequest("사용자가 지정되지 않았습니다");
    CompanyData& data = request.world.data();
    const std::string owner = signedInUser(request);
    std::string gone;
    // A person is removed from each of the caller's groups that holds them, e.g. u1 in 7001 and
    // 7002 gives "7001:u1,7002:u1". Nobody found still answers ok, with an empty `uID`.
    for (auto& g : data.buddyGroups) {
        if (g.owner != owner)
            continue;
        for (const auto& id : ids) {
            const auto at = std::find(g.members.begin(), g.members.end(), id);
            if (at == g.members.end())
                continue;
            g.members.erase(at);
            gone += (gone.empty() ? "" : ",") + std::to_string(g.id) + ":" + id;
            request.world.records().saveBuddyGroup(g);
        }
    }
    RP_UserDelete_R answer;
    answer.setGTY(BuddyService::kUserDeleteType);
    answer.setUID(gone);
    answer.setATY(0);
    return Reply::ok(bodyOf(answer));
}

// Several groups at once ("7001,7002"): each goes with the groups under it. Ids that name none of
// the caller's groups (gone meanwhile) are skipped, so the answer names only what went; a piece
// that is no number refuses the whole request before anything changes.
Reply deleteBuddyGroups(CommandTable::Request& request, const std::string& text) {
    // All pieces are parsed before any lookup, and a piece with anything after its digits fails
    // the full-length check.
    std::set<int32_t> named;
    for (const auto& piece : commaSeparated(text)) {
        int32_t id = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        if (error != std::errc() || end != piece.data() + piece.size())
            throw BadRequest("gID must be group ids: " + piece);
        named.insert(id);
    }
    CompanyData& data = request.world.data();
    const std::string owner = signedInUser(request);
    std::set<int32_t> gone;
    for (const auto& g : data.buddyGroups)
        if (g.owner == owner && named.count(g.id))
            gone.insert(g.id);
    // Only the caller's groups count, so ids naming another person's groups alone end in the
    // not-found refusal.
    if (gone.empty())
        return Reply::refuse("svnf", "그룹을 찾을 수 없습니다");
    // Passes repeat until one adds nothing, so groups at any depth are caught whatever their order
    // in the list. For example, with 7001 named, 7005 under 7001 and 7009 under 7005, the result
    // is {7001, 7005, 7009}.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& g : data.buddyGroups)
            if (g.owner == owner && gone.count(g.parentId) && gone.insert(g.id).second)
                grew = true;
    }
    // Removed from memory and then from the records, with the same owner and id set.
    std::erase_if(data.buddyGroups,
                  [&](const BuddyGroup& g) { return g.owner == owner && gone.count(g.id); });
    request.world.records().removeBuddyGroups(owner, gone);
    // `gone` is a `std::set`, so the answer lists ids in ascending order.
    std::string ids;
    for (int32_t g : gone)
        ids += (ids.empty() ? "" : ",") + std::to_string(g);
    RP_GroupDelete_R answer;
    answer.setGID(ids);
    answer.setGTY(OrganisationService::kBuddies);
    answer.setATY(0);
    return Reply::ok(bodyOf(answer));
}

// What a buddy level's rows carry beyond the tree's own answer: a concurrent post names its person
// (ruID), and a group counts everything below it, groups as well as people.
Reply completeBuddyLevel(CommandTable::Request& request, Reply reply) {
    // Refusals and bodies that do not decode pass through untouched.
    if (reply.resultCode != "svok")
        return reply;
    auto level = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(std::string_view(reply.body));
    if (!level)
        return reply;
    const CompanyData& data = request.world.data();
    const std::string owner = signedInUser(request);
    // `ruID` is set only for a member whose master id is set and differs from their own id.
    if (level->users())
        for (const auto& user : *level->users())
            if (const Member* m = user && user->uID() ? data.member(*user->uID()) : nullptr;
                m && !m->masterUserId.empty() && m->masterUserId != m->userId)
                user->setRuID(m->masterUserId);
    if (level->grps())
        for (const auto& group : *level->grps()) {
            if (!group)
                continue;
            int32_t count = 0;
            // A joined department's row counts its subdepartments (not itself) plus its members;
            // for example, gID base+12 counts for department 12.
            if (group->gID() > OrganisationService::kJoinedDepartmentBase) {
                const int32_t department = group->gID() - OrganisationService::kJoinedDepartmentBase;
                for (const auto& d : data.departments)
                    count += d.parentId == department && d.id != department;
                for (const auto& m : data.members)
                    count += m.deptId == department;
            } else {
                // An own group counts the caller's groups directly under it plus its own members.
                for (const auto& g : data.buddyGroups)
                    count += g.owner == owner && g.parentId == group->gID();
                for (const auto& g : data.buddyGroups)
                    if (g.owner == owner && g.id == group->gID())
                        count += static_cast<int32_t>(g.members.size());
            }
            group->setCCnt(count);
        }
    // The completed level is encoded again in place of the next handler's body.
    reply.body = bodyOf(*level);
    return reply;
}

}  // namespace

// Besides its own codes it stands in front of two: a delete of several groups at once, and the
// buddy tree's levels, which it completes.
void BuddyService::registerIn(CommandTable& table) {
    table.add(kGroupAdd, &addBuddyGroup);
    table.add(kUserJoin, &joinBuddies);
    table.add(kUserDelete, &removeBuddies);
    // The body is parsed here to choose a path, and the next handler parses it again on its own.
    table.wrap(HotlistService::kGroupDelete, [](CommandTable::Request& r, const CommandTable::Handler& next) {
        const auto text = parseBody<RP_GroupDelete_S>(r.frame)->gID().value_or("");
        return text.find(',') == std::string::npos ? next(r) : deleteBuddyGroups(r, text);
    });
    // Department lists of other group types are passed on unchanged.
    table.wrap(OrganisationService::kDptList,
               [](CommandTable::Request& r, const CommandTable::Handler& next) {
                   if (parseBody<RP_DptList_S>(r.frame)->gTY() != OrganisationService::kBuddies)
                       return next(r);
                   return completeBuddyLevel(r, next(r));
               });
}

}  // namespace devserver
