/*
 * Answers three client commands on the organisation: listing a group's subgroups and members,
 * returning short details for given user ids, and adding departments into the caller's own buddy
 * tree. Each handler parses the request body, reads the world's company data (and the store, for
 * aliases) and turns a reply model into a body. Department rows come from groupOf and member rows
 * from memberRow. dptList switches on the group type to serve the organisation tree, the address
 * book, search and buddies. groupJoin adds to the in-memory buddy groups and saves each new one
 * through the world's records, marking a joined department with an id above kJoinedDepartmentBase
 * that dptList recognises later.
 */
#include "tools/devserver/OrganisationService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "entity/models/OrganisationModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

// One member row. The department name fills three fields (group, department and team) and is empty
// when the department is not found.
std::shared_ptr<RP_DptUser_R> memberRow(const Member& m, const CompanyData& data) {
    auto row = std::make_shared<RP_DptUser_R>();
    const Department* d = data.department(m.deptId);
    const std::string deptName = d ? d->name : std::string();
    row->setUID(m.userId);
    row->setUNM(m.name);
    row->setGID(m.deptId);
    row->setGNM(deptName);
    row->setCNM(data.companyName);
    row->setDept(deptName);
    row->setNickNM(m.nameEn);
    row->setTeamNM(deptName);
    row->setPoz(m.position);
    row->setYNo(m.seq);
    // Business text and picture are set only when non-empty, so otherwise the field is left unset
    // rather than empty.
    if (!m.biz.empty())
        row->setBiz(m.biz);
    // The extension is the first telephone, the office number the second.
    row->setTel1(m.extension);
    row->setTel2(m.tel);
    row->setMob1(m.mobile);
    row->setEml1(m.email);
    if (!m.picture.empty())
        row->setPic(m.picture);
    // Every member is sent with user type 1.
    row->setUTY(1);
    row->setSta(m.status);
    row->setTelSta(m.phoneStatus);
    row->setSeq(m.seq);
    return row;
}

std::shared_ptr<RP_DptGrp_R> groupOf(const Department& d, const CompanyData& data) {
    auto group = std::make_shared<RP_DptGrp_R>();
    group->setGID(d.id);
    group->setGNM(d.name);
    group->setPID(d.parentId);
    group->setGTY(OrganisationService::kOrganisation);
    group->setSeq(d.seq);
    // The child count adds direct sub-departments and direct members: two sub-departments and
    // three members give 5. Members of deeper departments are not counted.
    int count = 0;
    for (const auto& child : data.departments)
        count += child.parentId == d.id;
    for (const auto& m : data.members)
        count += m.deptId == d.id;
    group->setCCnt(count);
    return group;
}

// Removes every whitespace byte, testing it as unsigned char, so "Sales Team" becomes "SalesTeam".
std::string withoutBlanks(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
               text.end());
    return text;
}

// Names, ids, position, department and numbers, with blanks ignored and Latin letters in any case.
bool matches(const Member& m, const CompanyData& data, const std::string& keyword) {
    const Department* d = data.department(m.deptId);
    // Without a department, the name is checked a second time in the department's place, so no
    // null is read. The keyword must already be lowercased and free of blanks, as dptList makes
    // it.
    for (const std::string* field : {&m.name, &m.nameEn, &m.userId, &m.position, &m.tel, &m.extension,
                                     &m.mobile, &m.email, d ? &d->name : &m.name})
        if (lowerCase(withoutBlanks(*field)).find(keyword) != std::string::npos)
            return true;
    return false;
}

// Stable, so rows with the same seq keep their order from the data.
template <class T>
void bySeq(entity::ModelList<T>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a->seq() < b->seq(); });
}

}  // namespace

void OrganisationService::registerIn(CommandTable& table) {
    table.add(kDptList, &OrganisationService::dptList);
    table.add(kTinyUserInfoList, &OrganisationService::tinyUserInfoList);
    table.add(kGroupJoin, &OrganisationService::groupJoin);
}

Reply OrganisationService::dptList(CommandTable::Request& request) {
    auto body = parseBody<RP_DptList_S>(request.frame);
    const CompanyData& data = request.world.data();
    // The page bound from the settings. Search stops early on it, and every list of users is cut
    // to it at the end.
    const std::size_t limit = request.world.settings().limits.maxPageSize;
    const std::string me = *request.client.signIn().userId;
    entity::ModelList<RP_DptGrp_R> groups;
    entity::ModelList<RP_DptUser_R> users;

    switch (body->gTY()) {
        case kOrganisation:
            if (body->parent() == 1) {
                // The departments above this one, its parent first, up to the company.
                auto path = data.pathTo(body->gID());
                if (!path.empty())
                    path.pop_back();
                for (auto it = path.rbegin(); it != path.rend(); ++it)
                    groups.push_back(groupOf(**it, data));
                break;
            }
            // The d.id check keeps a department that is its own parent out of its own list of
            // children.
            for (const auto& d : data.departments)
                if (d.parentId == body->gID() && d.id != body->gID())
                    groups.push_back(groupOf(d, data));
            for (const auto& m : data.members)
                if (m.deptId == body->gID())
                    users.push_back(memberRow(m, data));
            bySeq(groups);
            bySeq(users);
            break;
        case kAddressBook:
            // No private address book is seeded: every group is empty.
            break;
        case kSearch: {
            // The keyword gets the same blank stripping and lowercasing as each field in matches,
            // so "Sales Team" finds "salesteam".
            const std::string keyword = lowerCase(withoutBlanks(body->sch().value_or("")));
            // An empty or blank search returns no one, not everyone.
            if (keyword.empty())
                break;
            // A group id of 1 or below, or one that names no department, searches the whole
            // company. Otherwise only members in that department's subtree are searched.
            const bool everywhere = body->gID() <= 1 || !data.department(body->gID());
            for (const auto& m : data.members) {
                // Stops at the page limit, so later matches are not reported.
                if (users.size() >= limit)
                    break;
                if ((everywhere || data.inSubtree(m.deptId, body->gID())) && matches(m, data, keyword))
                    users.push_back(memberRow(m, data));
            }
            break;
        }
        case kBuddies: {
            // The top of the user's own tree is any id that is not one of the user's groups.
            const BuddyGroup* open = nullptr;
            for (const auto& g : data.buddyGroups)
                if (g.owner == me && g.id == body->gID())
                    open = &g;
            // A group owned by someone else, or an unknown id, leaves open null and lists the top
            // level, whose parent is 0.
            const int32_t parent = open ? open->id : 0;
            for (const auto& g : data.buddyGroups) {
                if (g.owner != me || g.parentId != parent)
                    continue;
                auto group = std::make_shared<RP_DptGrp_R>();
                group->setGID(g.id);
                group->setGNM(g.name);
                group->setPID(g.parentId);
                group->setGTY(kBuddies);
                group->setSeq(g.seq);
                group->setCCnt(static_cast<int32_t>(g.members.size()));
                // A joined department reports its department id in RgID: group
                // kJoinedDepartmentBase + 7 gives RgID 7.
                if (g.id > kJoinedDepartmentBase)
                    group->setRgID(g.id - kJoinedDepartmentBase);
                groups.push_back(group);
            }
            if (open && open->id > kJoinedDepartmentBase) {
                // A joined department lists the department's own members.
                for (const auto& m : data.members)
                    if (m.deptId == open->id - kJoinedDepartmentBase)
                        users.push_back(memberRow(m, data));
            } else if (open) {
                // Stored ids that no longer name a member are skipped.
                for (const auto& id : open->members)
                    if (const Member* m = data.member(id))
                        users.push_back(memberRow(*m, data));
            }
            // Only groups are sorted. Users keep the order of the buddy list or of the data.
            bySeq(groups);
            break;
        }
        default:
            throw BadRequest("unknown group type " + std::to_string(body->gTY()));
    }
    // The final cut to the page size applies to every group type; groups are not cut.
    if (users.size() > limit)
        users.resize(limit);
    RP_DptList_R answer;
    answer.setGrps(std::move(groups));
    answer.setUsers(std::move(users));
    return Reply::ok(bodyOf(answer));
}

Reply OrganisationService::groupJoin(CommandTable::Request& request) {
    auto body = parseBody<RP_GroupJoin_S>(request.frame);
    CompanyData& data = request.world.data();
    const std::string me = *request.client.signIn().userId;
    // Into the favourites' root, or into one of the person's own buddy groups.
    int32_t parent = 0;
    // Only the caller's own groups with ids up to kJoinedDepartmentBase can receive departments.
    // Any other id gets the refusal code sve1.
    if (body->gID() != kFavouritesRoot) {
        const auto own =
            std::find_if(data.buddyGroups.begin(), data.buddyGroups.end(), [&](const BuddyGroup& g) {
                return g.owner == me && g.id == body->gID() && g.id <= kJoinedDepartmentBase;
            });
        if (own == data.buddyGroups.end())
            return Reply::refuse("sve1", "그룹을 찾을 수 없습니다");
        parent = own->id;
    }
    std::vector<const Department*> departments;
    const std::string text = body->groups().value_or("");
    std::size_t start = 0;
    // Splits the comma list and skips empty parts, as in "3,,4" or after a trailing comma. For
    // "3,4" the parts are "3" then "4", start becomes 4 (past size 3) and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        int32_t id = 0;
        const auto [at, error] = std::from_chars(part.data(), part.data() + part.size(), id);
        // Each part must be a whole decimal number naming an existing department. One bad part
        // rejects the whole request before anything is added.
        const Department* d =
            error == std::errc() && at == part.data() + part.size() ? data.department(id) : nullptr;
        if (!d)
            throw BadRequest("unknown department " + part);
        departments.push_back(d);
    }
    // An empty list, or one made only of commas, is a bad request.
    if (departments.empty())
        throw BadRequest("no department");
    bool added = false;
    for (const Department* d : departments) {
        // The joined group's id is the base plus the department id, so each owner joins a
        // department at most once, whatever the parent.
        const int32_t id = kJoinedDepartmentBase + d->id;
        const bool there = std::any_of(data.buddyGroups.begin(), data.buddyGroups.end(),
                                       [&](const BuddyGroup& g) { return g.owner == me && g.id == id; });
        if (there)
            continue;
        // The new group goes after its last sibling: its seq is one above the highest seq under
        // the same parent, or 1 when there is none.
        int32_t seq = 0;
        for (const auto& g : data.buddyGroups)
            if (g.owner == me && g.parentId == parent)
                seq = std::max(seq, g.seq);
        data.buddyGroups.push_back(
            {.id = id, .parentId = parent, .owner = me, .name = d->name, .seq = seq + 1, .members = {}});
        // Each group is saved right after it is added in memory, one at a time.
        request.world.records().saveBuddyGroup(data.buddyGroups.back());
        added = true;
    }
    // "sv01": every department was in the favourites already.
    return added ? Reply::ok() : Reply{"sv01", {}};
}

Reply OrganisationService::tinyUserInfoList(CommandTable::Request& request) {
    auto body = parseBody<RP_TinyUserInfoList_S>(request.frame);
    const CompanyData& data = request.world.data();
    entity::ModelList<RP_TinyUserInfoItem_R> users;
    std::set<std::string> seen;  // each member once, however often asked for
    // Ids that are not strings are skipped, and a missing list gives an empty answer.
    for (const auto& id : body->userIds().value_or(entity::ValueList{})) {
        if (!id.is_string())
            continue;
        const Member* m = data.member(id.get<std::string>());
        // Unknown ids and repeats are dropped silently, so the answer follows the order of first
        // request.
        if (!m || !seen.insert(m->userId).second)
            continue;
        const Department* d = data.department(m->deptId);
        auto item = std::make_shared<RP_TinyUserInfoItem_R>();
        item->setUserId(m->userId);
        item->setUserName(m->name);
        // Only an alias given to the member; none otherwise, so the client shows the name.
        if (auto alias =
                request.world.store().query("SELECT alias FROM aliases WHERE user_id = ?", m->userId);
            alias.next())
            item->setAlias(alias.text(0));
        item->setTeamName(d ? d->name : std::string());
        item->setPosition(m->position);
        item->setYNo(m->seq);
        // Here the office number is the telephone, while memberRow puts the extension first.
        item->setTelephone1(m->tel);
        item->setPicture(m->picture);
        // The user type is sent as the text "1".
        item->setUserType("1");
        item->setStatus(m->status);
        item->setPhoneStatus(m->phoneStatus);
        users.push_back(std::move(item));
    }
    RP_TinyUserInfoList_R answer;
    answer.setUsers(std::move(users));
    return Reply::ok(bodyOf(answer));
}

}  // namespace devserver
