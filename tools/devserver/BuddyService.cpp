#include "tools/devserver/BuddyService.h"

#include <algorithm>
#include <string>
#include <vector>

#include "entity/models/OrganisationModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/HotlistService.h"
#include "tools/devserver/OrganisationService.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

std::string me(CommandTable::Request& request) {
    return *request.client.signIn().userId;
}

// Ids joined by ","; empty pieces are skipped.
std::vector<std::string> idsOf(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            ids.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

// One of the person's own groups that people can be put in: not a joined department.
BuddyGroup* ownGroup(CompanyData& data, const std::string& owner, int32_t id) {
    for (auto& g : data.buddyGroups)
        if (g.owner == owner && g.id == id && g.id <= OrganisationService::kJoinedDepartmentBase)
            return &g;
    return nullptr;
}

Reply groupAdd(CommandTable::Request& request) {
    auto body = parseBody<RP_GroupAdd_S>(request.frame);
    if (body->gTY() != OrganisationService::kBuddies)
        throw BadRequest("only buddy groups are made here");
    std::string name = body->gNM().value_or("");
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        throw BadRequest("a group needs a name");
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    if (name.size() > HotlistService::kMaxText)
        throw BadRequest("the name is too long");
    CompanyData& data = request.world.data();
    const std::string owner = me(request);
    int32_t parent = 0;
    if (body->pID() != OrganisationService::kFavouritesRoot) {
        const BuddyGroup* under = ownGroup(data, owner, body->pID());
        if (!under)
            return Reply::refuse("sve1", "no such group");
        parent = under->id;
    }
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
    RP_GroupAddModify_R answer;
    answer.setGID(group.id);
    answer.setGNM(group.name);
    answer.setGTY(OrganisationService::kBuddies);
    answer.setPID(group.parentId);
    answer.setATY(0);
    answer.setSeq(group.seq);
    return Reply::ok(bodyOf(answer));
}

Reply userJoin(CommandTable::Request& request) {
    auto body = parseBody<RP_UserJoin_S>(request.frame);
    CompanyData& data = request.world.data();
    BuddyGroup* group = ownGroup(data, me(request), body->gID());
    if (!group)
        return Reply::refuse("sve1", "no such group");
    const auto ids = idsOf(body->uID().value_or(""));
    if (ids.empty())
        throw BadRequest("no member");
    for (const auto& id : ids)
        if (!data.member(id))
            throw BadRequest("unknown member " + id);
    for (const auto& id : ids)
        if (std::find(group->members.begin(), group->members.end(), id) == group->members.end())
            group->members.push_back(id);
    RP_UserJoin_S answer;
    answer.setUID(body->uID());
    answer.setGID(group->id);
    return Reply::ok(bodyOf(answer));
}

// The people leave every group of the caller's; the answer names each "group:person" taken out.
Reply userDelete(CommandTable::Request& request) {
    auto body = parseBody<RP_UserDelete_S>(request.frame);
    if (body->gTY() != BuddyService::kUserDeleteType)
        throw BadRequest("unknown group type " + std::to_string(body->gTY()));
    const auto ids = idsOf(body->uID().value_or(""));
    if (ids.empty())
        throw BadRequest("no member");
    CompanyData& data = request.world.data();
    const std::string owner = me(request);
    std::string gone;
    for (auto& g : data.buddyGroups) {
        if (g.owner != owner)
            continue;
        for (const auto& id : ids) {
            const auto at = std::find(g.members.begin(), g.members.end(), id);
            if (at == g.members.end())
                continue;
            g.members.erase(at);
            gone += (gone.empty() ? "" : ",") + std::to_string(g.id) + ":" + id;
        }
    }
    RP_UserDelete_R answer;
    answer.setGTY(BuddyService::kUserDeleteType);
    answer.setUID(gone);
    answer.setATY(0);
    return Reply::ok(bodyOf(answer));
}

}  // namespace

void BuddyService::registerIn(CommandTable& table) {
    table.add(kGroupAdd, &groupAdd);
    table.add(kUserJoin, &userJoin);
    table.add(kUserDelete, &userDelete);
}

}  // namespace devserver
