/*
 * Adapts the shared buddy tree to sit inside the buddy picker. Loading views, toasts and error
 * dialogs go to the picker controller, and check changes are forwarded to it, where they become
 * chips. After each level loads, the rows' marks are reset from the picker's choice. It also
 * refuses two moves: going above the top level and opening a group that is itself chosen. Every
 * call first locks parentPopupVC, and when the picker is gone it does nothing or falls back to the
 * base.
 */
#include "chatlist/buddy/ChatBuddyPopupLayout.h"

#include <string>
#include <unordered_set>

#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"

void ChatBuddyPopupLayout::goToParentGroup() {
    // At the top level, with arrParentGroup empty, only a toast is shown; without a picker the
    // base handles the move.
    if (arrParentGroup.empty() && !parentPopupVC.expired()) {
        showToast(localizedMessage("TOASTWARNINGTOPLEVEL"));
        return;
    }
    ChatBuddyBaseLayout::goToParentGroup();
}

void ChatBuddyPopupLayout::onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (auto popup = parentPopupVC.lock())
        popup->groupCheckChanged(group);
}

void ChatBuddyPopupLayout::onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>& user) {
    if (auto popup = parentPopupVC.lock())
        popup->userCheckChanged(user);
}

void ChatBuddyPopupLayout::pushParentGroup(const std::shared_ptr<RP_DptGrp_R>& group) {
    auto popup = parentPopupVC.lock();
    // A group that is itself chosen cannot be opened; with no picker or a null group, the base
    // decides.
    if (group && popup && popup->isChosen(*group)) {
        showToast(localizedMessage("TOASTWARNINGALREADYSELECTDOWNLEVEL"));
        return;
    }
    ChatBuddyBaseLayout::pushParentGroup(group);
}

void ChatBuddyPopupLayout::startLoadingView() {
    if (auto popup = parentPopupVC.lock())
        popup->startLoadingView();
}

void ChatBuddyPopupLayout::stopLoadingView() {
    if (auto popup = parentPopupVC.lock())
        popup->stopLoadingView();
}

void ChatBuddyPopupLayout::showErrorDialog(std::int32_t code) {
    if (auto popup = parentPopupVC.lock())
        popup->showDialog(BaseViewController::errorMessageKey(code), nullptr, 0);
}

void ChatBuddyPopupLayout::showToast(const std::string& message) {
    if (auto popup = parentPopupVC.lock())
        popup->showToast(message, ui::Color::fromWhite(0, 0.8), ui::Color::whiteColor(), 2.5F);
}

void ChatBuddyPopupLayout::responseTcpData(std::int32_t status, std::int32_t requestType,
                                           const std::optional<std::string>& responseCode,
                                           const std::optional<std::string>& data, bool isCached,
                                           const std::optional<std::string>& cacheKey,
                                           const RequestKey& requestKey) {
    ChatBuddyBaseLayout::responseTcpData(status, requestType, responseCode, data, isCached, cacheKey,
                                         requestKey);
    if (requestKey.asString().value_or("") != CommandKey::dptList)
        return;
    // Marks are set after the base has handled the dptList answer, then the whole table reloads to
    // show them.
    markChosen();
    overScrollTableView->reloadData();
}

void ChatBuddyPopupLayout::markChosen() {
    auto popup = parentPopupVC.lock();
    if (!popup || !dataList)
        return;
    // One pass over the choice, then one look-up a row: a level can be long.
    std::unordered_set<std::int32_t> groups;
    std::unordered_set<std::string> users;
    bool nobody = false;  // a chosen user without any id
    for (const auto& choice : popup->selectedGroupOrUsers) {
        if (const auto* group = std::get_if<std::shared_ptr<RP_DptGrp_R>>(&choice); group && *group) {
            groups.insert((*group)->gID());
        } else if (const auto* user = std::get_if<std::shared_ptr<RP_DptUser_R>>(&choice); user && *user) {
            if (auto id = (*user)->getUserId())
                users.insert(*id);
            else
                nobody = true;
        }
    }
    for (const auto& entry : *dataList) {
        if (auto group = asGroup(entry)) {
            // Every row is set, not only the chosen ones, so marks left over from an earlier level
            // or choice are cleared.
            group->setIsCheck(groups.count(group->gID()) > 0);
        } else if (auto user = asUser(entry)) {
            const auto id = user->getUserId();
            // A user without an id is marked exactly when some chosen user also has no id,
            // matching how isChosen compares absent ids.
            user->setIsCheck(id ? users.count(*id) > 0 : nobody);
        }
    }
}
