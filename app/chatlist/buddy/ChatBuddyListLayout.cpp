/*
 * Runs the hub's buddy page on top of the shared buddy tree. It reads the check marks on the rows
 * in dataList and turns them into actions: create or rename a group, delete, add members, start a
 * chat or send a message. Editors, pickers and the confirm dialog are presented from parentVC with
 * this layout as their delegate, and their results come back through onGroupAdded,
 * onGroupModified, onSelectedMembers and onDialogResult. Deletes and joins go out through
 * sendRequest. They change the list only when responseTcpData sees a successful answer for the
 * same command key, so rows stay in place until the server confirms.
 */
#include "chatlist/buddy/ChatBuddyListLayout.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

#include "chatlist/buddy/ChatBuddyGrpEditViewController.h"
#include "chatlist/buddy/ChatBuddyHubDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/picker/OrganogramPopupViewController.h"
#include "organisation/tree/CheckedCountsReceiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Joins with commas and no spaces, the form the delete and join requests carry: {"7", "12"} gives
// "7,12", and an empty vector gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty())
            text += ",";
        text += part;
    }
    return text;
}

}  // namespace

ChatBuddyListLayout::ChatBuddyListLayout(const ui::Rect& frame) : ChatBuddyBaseLayout(frame) {
    addGroupButton = ControlHelper::createButton(
        *this, false, false, true, true, false, std::nullopt, std::nullopt,
        AppFunc::loadBundleImage("icon_add_buddy.png"), AppFunc::loadBundleImage("icon_add_buddy.png"),
        ui::Image::filled(ui::Color::fromRGB255(42, 65, 113)),
        ui::Image::filled(ui::Color::fromRGB255(59, 89, 152)), 50, 50, 0, 0, 12, 12, 14, std::nullopt);
    addGroupButton->setImageEdgeInsets({12, 12, 12, 12});
    addGroupButton->layer().cornerRadius = 25;
    addGroupButton->layer().masksToBounds = true;
    auto* raw = this;
    // The action holds a raw pointer to this layout rather than a shared one, so the button does
    // not own the layout it sits in.
    addGroupButton->addAction([raw](ui::Control&, const ui::Event*) { raw->openCreateGroup(); },
                              ui::ControlEvent::touchUpInside);
    // The aliasing constructor shares alive_'s ownership while pointing at this layout as a
    // ScrollUpDownDelegate, so the layout gets no second owner.
    scrollUpDownDelegate =
        std::shared_ptr<ScrollUpDownDelegate>(alive_, static_cast<ScrollUpDownDelegate*>(this));
    addSubview(addGroupButton);
}

// Casts the view's shared handle back to this type, so the layout can hand itself out as the
// delegate of dialogs, editors and pickers.
std::shared_ptr<ChatBuddyListLayout> ChatBuddyListLayout::self() {
    return std::static_pointer_cast<ChatBuddyListLayout>(sharedView());
}

// --- the checked rows

std::optional<entity::ModelList<RP_DptGrp_R>> ChatBuddyListLayout::checkedGroups() const {
    // The optional stays empty until the first checked group is met, so callers can tell "none
    // checked" from a list; rows that asGroup does not accept are skipped.
    std::optional<entity::ModelList<RP_DptGrp_R>> groups;
    if (dataList)
        for (const auto& entry : *dataList)
            if (auto group = asGroup(entry); group && group->isCheck()) {
                if (!groups)
                    groups.emplace();
                groups->push_back(group);
            }
    return groups;
}

std::optional<entity::ModelList<RP_DptUser_R>> ChatBuddyListLayout::checkedUsers() const {
    std::optional<entity::ModelList<RP_DptUser_R>> users;
    if (dataList)
        for (const auto& entry : *dataList)
            if (auto user = asUser(entry); user && user->isCheck()) {
                if (!users)
                    users.emplace();
                users->push_back(user);
            }
    return users;
}

// The first checked group in row order, or nullptr when none is checked; editing and adding
// members act on this one group only, however many are checked.
std::shared_ptr<RP_DptGrp_R> ChatBuddyListLayout::firstCheckedGroup() const {
    auto groups = checkedGroups();
    return groups ? groups->front() : nullptr;
}

void ChatBuddyListLayout::reportCheckedCounts(const CheckedCounts& counts) {
    // Forwarded only when the parent controller implements CheckedCountsReceiver; with any other
    // parent, or none, the counts are dropped.
    if (auto hub = std::dynamic_pointer_cast<CheckedCountsReceiver>(parentVC.lock()))
        hub->updateChatBuddyTitleBar(counts.ownGroups, counts.orgGroups, counts.otherUsers, counts.orgUsers);
}

void ChatBuddyListLayout::clearChecksAndBar() {
    clearAllChecks();
    if (auto hub = std::dynamic_pointer_cast<CheckedCountsReceiver>(parentVC.lock()))
        hub->updateChatBuddyTitleBar(0, 0, 0, 0);
}

// --- creating and renaming groups

void ChatBuddyListLayout::openCreateGroup() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // An rgID of 1 or more blocks creation; with 0 or less the new group goes under
    // currentGroupId.
    if (currentRgID >= 1) {
        // No group of one's own inside an organisation department.
        showToast(localizedMessage("TOASTWARNINGCREATEBUDDYLISTGROUP"));
        return;
    }
    auto editor = std::make_shared<ChatBuddyGrpEditViewController>();
    editor->isCreate = true;
    editor->parentGroupId = currentGroupId;
    // The editor reports back through onGroupAdded, since this layout is its delegate.
    editor->delegate = std::static_pointer_cast<ChatBuddyGrpEditVCDelegate>(self());
    parent->present(editor, true);
}

void ChatBuddyListLayout::openGroupEdit() {
    auto parent = parentVC.lock();
    auto group = firstCheckedGroup();
    if (!parent || !group)
        return;
    auto editor = std::make_shared<ChatBuddyGrpEditViewController>();
    editor->isCreate = false;
    // Only the first checked group is edited; its id, name and type seed the editor, and the
    // result returns through onGroupModified.
    editor->currentGroupId = group->gID();
    editor->currentGroupName = group->gNM();
    editor->currentGroupType = group->gTY();
    editor->delegate = std::static_pointer_cast<ChatBuddyGrpEditVCDelegate>(self());
    parent->present(editor, true);
}

void ChatBuddyListLayout::onGroupAdded(const std::shared_ptr<RP_DptGrp_R>& group) {
    ui::log("onGroupAdded");
    // Marks are cleared even when no group comes back, so the bar is reset after every editor
    // result.
    clearChecksAndBar();
    if (!group)
        return;
    // A page that never loaded has no list yet; one is created so the first group can be appended.
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    dataList->emplace_back(group);
    // The new group always goes at the end, and the row index is computed after the append, from
    // the grown list.
    overScrollTableView->insertRowsAtIndexPaths({ui::IndexPath::forRow(rowCount(dataList) - 1, 0)},
                                                ui::TableViewRowAnimation::none);
    updateCheckedCount();
}

void ChatBuddyListLayout::onGroupModified(const std::shared_ptr<RP_DptGrp_R>& group) {
    clearChecksAndBar();
    if (!group || !dataList)
        return;
    // The row is found by gID and updated in place, keeping the same row object, and only that row
    // is reloaded. The loop stops at the first match, so an unknown gID changes nothing but the
    // cleared marks.
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        auto row = asGroup((*dataList)[i]);
        if (row && row->gID() == group->gID()) {
            row->setGTY(group->gTY());
            row->setGNM(group->gNM());
            row->setPID(group->pID());
            row->setSeq(group->seq());
            reloadRows({ui::IndexPath::forRow(static_cast<long>(i), 0)});
            updateCheckedCount();
            return;
        }
    }
}

// --- deleting

void ChatBuddyListLayout::confirmDeleteChecked() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // The dialog gets tag 0, and the answer arrives in onDialogResult.
    CommonDialog::showDialog(parent, std::static_pointer_cast<CommonDialogDelegate>(self()),
                             localizedMessage("DIALOGTITLEDELETEBUDDY"),
                             localizedMessage("DIALOGTEXTDELETEBUDDY"), localizedMessage("COMMON_CANCEL"),
                             localizedMessage("COMMON_OK"), 0);
}

void ChatBuddyListLayout::onDialogResult(int buttonIndex, int) {
    // Only button index 1 deletes; any other index is ignored, and so is the tag.
    if (buttonIndex == 1)
        deleteChecked();
}

void ChatBuddyListLayout::deleteChecked() {
    std::vector<std::string> groupIds;
    std::vector<std::string> userIds;
    if (dataList)
        for (const auto& entry : *dataList) {
            // Each row is either a group or a user. Groups give their gID as decimal text; users
            // give their uID, or an empty string when it is absent.
            if (auto group = asGroup(entry); group && group->isCheck())
                groupIds.push_back(std::to_string(group->gID()));
            else if (auto user = asUser(entry); user && user->isCheck())
                userIds.push_back(user->uID().value_or(""));
        }
    // Groups and users go as separate requests, each skipped when none of its kind is checked. For
    // example, with groups 7 and 12 checked and no users, one group delete goes out with GID
    // "7,12" and no user delete is sent.
    if (!groupIds.empty()) {
        RP_GroupDelete_S body;
        // Groups are deleted with the type held in buddyTreeType.
        body.setGTY(buddyTreeType);
        body.setGID(joined(groupIds));
        // Rows are not removed here; responseTcpData removes them once the answer names them.
        sendRequest(std::string(CommandKey::groupDelete), body);
    }
    if (!userIds.empty()) {
        RP_UserDelete_S body;
        body.setGTY(3);  // the people's own type, not the tree's
        body.setUID(joined(userIds));
        sendRequest(std::string(CommandKey::userDelete), body);
    }
}

template <class Picks>
void ChatBuddyListLayout::removeRows(Picks picks) {
    if (!dataList)
        return;
    // Indices are collected against the list before removal, the positions deleteRowsAtIndexPaths
    // expects. With five rows and picks at 1 and 3, rows {1, 3} are deleted and the other three
    // are kept in order.
    std::vector<ui::IndexPath> removed;
    ListRows kept;
    kept.reserve(dataList->size());
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        if (picks((*dataList)[i]))
            removed.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
        else
            kept.push_back((*dataList)[i]);
    }
    // When nothing is picked, the list and the table are left untouched.
    if (removed.empty())
        return;
    *dataList = std::move(kept);
    overScrollTableView->deleteRowsAtIndexPaths(removed, ui::TableViewRowAnimation::none);
}

// --- adding members

void ChatBuddyListLayout::openAddMembers() {
    auto parent = parentVC.lock();
    auto group = firstCheckedGroup();
    if (!parent || !group)
        return;
    auto picker = std::make_shared<OrganogramPopupViewController>();
    picker->delegate = std::static_pointer_cast<OrganogramPopupVCDelegate>(self());
    // Group selection is turned off in the picker, and onSelectedMembers ignores the groups list
    // anyway.
    picker->canGroupSelect = false;
    // The picker's title starts with the group's name.
    picker->titleBase = group->gNM();
    parent->present(picker, true);
}

void ChatBuddyListLayout::onSelectedMembers(const entity::ModelList<RP_DptUser_R>& users,
                                            const entity::ModelList<RP_DptGrp_R>&) {
    joinUsersToCheckedGroups(users);
}

void ChatBuddyListLayout::joinUsersToCheckedGroups(
    const std::optional<entity::ModelList<RP_DptUser_R>>& users) {
    auto group = firstCheckedGroup();
    // Only the first checked group receives the users; nothing is sent when no group is checked or
    // the user list is absent or empty.
    if (!group || !users || users->empty())
        return;
    std::vector<std::string> ids;
    // Null users are skipped; a user without an id adds an empty entry.
    for (const auto& user : *users)
        if (user)
            ids.push_back(user->getUserId().value_or(""));
    RP_UserJoin_S body;
    body.setUID(joined(ids));
    body.setGID(group->gID());
    sendRequest(std::string(CommandKey::userJoin), body);
}

// --- chat and message

void ChatBuddyListLayout::chatWithChecked() {
    // Both lists go to the hub as they stand, each absent when nothing of its kind is checked; a
    // parent that is not a ChatBuddyHubDelegate gets nothing.
    if (auto hub = std::dynamic_pointer_cast<ChatBuddyHubDelegate>(parentVC.lock()))
        hub->requestCreateChatRoom(checkedGroups(), checkedUsers(), std::nullopt);
}

void ChatBuddyListLayout::messageToChecked() {
    if (auto hub = std::dynamic_pointer_cast<ChatBuddyHubDelegate>(parentVC.lock()))
        hub->presentSendMessage(checkedGroups(), checkedUsers());
}

void ChatBuddyListLayout::onScrollUpDown(int direction) {
    // The button is hidden while direction is 1 and shown for any other value.
    addGroupButton->setHidden(direction == 1);
}

// --- answers

void ChatBuddyListLayout::responseTcpData(std::int32_t status, std::int32_t requestType,
                                          const std::optional<std::string>& responseCode,
                                          const std::optional<std::string>& data, bool isCached,
                                          const std::optional<std::string>& cacheKey,
                                          const RequestKey& requestKey) {
    // The base stops the loading view for every answer.
    ChatBuddyBaseLayout::responseTcpData(status, requestType, responseCode, data, isCached, cacheKey,
                                         requestKey);
    const std::string key = requestKey.asString().value_or("");
    // Only the three commands sent from this page are handled here; any other answer ends after
    // the base has run.
    if (key != CommandKey::groupDelete && key != CommandKey::userDelete && key != CommandKey::userJoin)
        return;
    if (!succeeded(status, responseCode, data)) {
        if (auto parent = parentVC.lock())
            parent->showDialog(BaseViewController::errorMessageKey(status), nullptr, 0);
        return;
    }
    if (key == CommandKey::groupDelete) {
        auto answer = EntityHandler::forClass<RP_GroupDelete_R>().convert<RP_GroupDelete_R>(data);
        std::set<std::int32_t> gone;
        // The answer's gID is a comma list, and pieces that are not whole decimal numbers are
        // dropped, so "7,x,12" removes groups 7 and 12.
        if (answer && answer->gID())
            for (auto part : ui::Text::split(*answer->gID(), ",")) {
                std::int32_t id = 0;
                const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), id);
                // end must reach the end of the piece, so "7a" is rejected rather than read as 7.
                if (error == std::errc() && end == part.data() + part.size())
                    gone.insert(id);
            }
        removeRows([&](const std::any& entry) {
            auto group = asGroup(entry);
            return group && gone.count(group->gID()) > 0;
        });
        updateCheckedCount();
    } else if (key == CommandKey::userDelete) {
        auto answer = EntityHandler::forClass<RP_UserDelete_R>().convert<RP_UserDelete_R>(data);
        std::set<std::string, std::less<>> gone;
        if (answer && answer->uID())
            for (auto entry : ui::Text::split(*answer->uID(), ",")) {
                if (entry.empty())
                    continue;
                auto pieces = ui::Text::split(entry, ":");
                // An entry without its second piece names nobody.
                if (pieces.size() >= 2)
                    gone.emplace(pieces[1]);
            }
        removeRows([&](const std::any& entry) {
            auto user = asUser(entry);
            // Users without a uID are never removed.
            return user && user->uID() && gone.count(*user->uID()) > 0;
        });
        updateCheckedCount();
    } else {
        // A join is not applied to the rows locally: isChanged is set, the level is queried again,
        // and the marks and counts are reset.
        isChanged = true;
        queryData();
        clearAllChecks();
        updateCheckedCount();
    }
}
