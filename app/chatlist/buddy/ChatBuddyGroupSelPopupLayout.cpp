/*
 * Narrows the buddy tree layout to a chooser of one of the user's own groups. Loading views,
 * errors and toasts go through the chooser screen held weakly in parentPopupVC. Its own handling
 * of the dptList answer keeps only groups with rgID 0, in the server's order and unsorted, and it
 * disables confirm for each new level. Checking a group unchecks the other groups of the level, so
 * at most one stays checked.
 */
#include "chatlist/buddy/ChatBuddyGroupSelPopupLayout.h"

#include "chatlist/buddy/ChatBuddyGroupSelPopupViewController.h"
#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"

void ChatBuddyGroupSelPopupLayout::goToParentGroup() {
    // At the top level a toast is shown instead of going up.
    if (arrParentGroup.empty()) {
        showToast(localizedMessage("TOASTWARNINGTOPLEVEL"));
        return;
    }
    ChatBuddyBaseLayout::goToParentGroup();
}

void ChatBuddyGroupSelPopupLayout::onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group)
        return;
    // Only a check clears the others; unchecking a group leaves the rest as they are.
    if (group->isCheck() && dataList) {
        // One group takes the members: checking one unchecks the others.
        for (const auto& entry : *dataList)
            if (auto other = asGroup(entry); other && other != group)
                other->setIsCheck(false);
    }
    if (auto chooser = parentPopupVC.lock())
        chooser->titleBar->setConfirmEnabled(group->isCheck());
    overScrollTableView->reloadData();
}

void ChatBuddyGroupSelPopupLayout::startLoadingView() {
    // These chooser-bound calls do nothing once the chooser is gone.
    if (auto chooser = parentPopupVC.lock())
        chooser->startLoadingView();
}

void ChatBuddyGroupSelPopupLayout::stopLoadingView() {
    if (auto chooser = parentPopupVC.lock())
        chooser->stopLoadingView();
}

void ChatBuddyGroupSelPopupLayout::showErrorDialog(std::int32_t code) {
    if (auto chooser = parentPopupVC.lock())
        chooser->showDialog(BaseViewController::errorMessageKey(code), nullptr, 0);
}

void ChatBuddyGroupSelPopupLayout::showToast(const std::string& message) {
    if (auto chooser = parentPopupVC.lock())
        chooser->showToast(message, ui::Color::fromWhite(0, 0.8), ui::Color::whiteColor(), 2.5F);
}

// Every path through a dptList answer ends here: the refresh stops and the loading view closes.
void ChatBuddyGroupSelPopupLayout::finishAnswer() {
    if (refreshControl)
        refreshControl->endRefreshing();
    stopLoadingView();
}

void ChatBuddyGroupSelPopupLayout::responseTcpData(std::int32_t status, std::int32_t,
                                                   const std::optional<std::string>& responseCode,
                                                   const std::optional<std::string>& data, bool,
                                                   const std::optional<std::string>&,
                                                   const RequestKey& requestKey) {
    // Answers with other keys only close the loading view.
    if (requestKey.asString().value_or("") != CommandKey::dptList) {
        stopLoadingView();
        return;
    }
    if (!succeeded(status, responseCode, data)) {
        showErrorDialog(status);
        // The shown level stays, and so does the way back to it.
        restoreShownPosition();
        finishAnswer();
        return;
    }
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    const bool noGroups = !answer->grps() || answer->grps()->empty();
    // Unlike the base layout, users do not count here: a subgroup holding only users counts as
    // empty.
    if (noGroups && !arrParentGroup.empty()) {
        showToast(localizedMessage("TOASTWARNINGUSERLIST"));
        restoreShownPosition();
        finishAnswer();
        return;
    }
    // Only the user's own groups, in the server's order.
    auto rows = std::make_shared<ListRows>();
    if (answer->grps())
        for (const auto& group : *answer->grps())
            if (group && group->rgID() == 0)
                rows->emplace_back(group);
    dataList = rows;
    rememberShownPosition();
    if (auto chooser = parentPopupVC.lock())
        chooser->titleBar->setConfirmEnabled(false);
    updateGroupTitleBar(localizedMessage("CHAT_TITLE_SECTION2"));
    overScrollTableView->setContentOffset({0, 0});
    overScrollTableView->reloadData();
    finishAnswer();
}
