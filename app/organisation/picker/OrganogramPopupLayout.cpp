/*
 * Adapts OrganogramBaseLayout to work inside an adding popup. The popup's selectedGroupOrUsers
 * list decides what counts as chosen, and this layout keeps row checks and the popup's chips in
 * step with it. Each department or search answer, and each return from search, re-marks the rows
 * from that list, while check changes on rows add or remove chips. The popup is held weakly; once
 * it is gone, marking stops and toasts, loading views and error dialogs do nothing.
 */
#include "organisation/picker/OrganogramPopupLayout.h"

#include <algorithm>

#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "ui/layout/AddingLayoutPopupBaseViewController.h"

namespace {

using Choice = AddingLayoutPopupBaseViewController::Choice;

}  // namespace

// A department counts as chosen when any group entry in the popup has the same gID; get_if skips
// member entries.
bool OrganogramPopupLayout::isChosen(const RP_DptGrp_R& group) const {
    auto popup = parentPopupVC.lock();
    return popup && std::any_of(popup->selectedGroupOrUsers.begin(), popup->selectedGroupOrUsers.end(),
                                [&](const Choice& choice) {
                                    const auto* chosen = std::get_if<std::shared_ptr<RP_DptGrp_R>>(&choice);
                                    return chosen && *chosen && (*chosen)->gID() == group.gID();
                                });
}

// Members are matched on getUserId, so the same person reached through the tree and through a
// search is one choice.
bool OrganogramPopupLayout::isChosen(const RP_DptUser_R& user) const {
    auto popup = parentPopupVC.lock();
    const auto id = user.getUserId();
    return popup && std::any_of(popup->selectedGroupOrUsers.begin(), popup->selectedGroupOrUsers.end(),
                                [&](const Choice& choice) {
                                    const auto* chosen = std::get_if<std::shared_ptr<RP_DptUser_R>>(&choice);
                                    return chosen && *chosen && (*chosen)->getUserId() == id;
                                });
}

void OrganogramPopupLayout::goToParentGroup() {
    // At the top level with a live popup, a toast replaces the move; with no popup, the base class
    // handles the call as usual.
    if (arrParentGroup.empty() && !parentPopupVC.expired()) {
        showToast(localizedMessage("TOASTWARNINGTOPLEVEL"));
        return;
    }
    OrganogramBaseLayout::goToParentGroup();
}

void OrganogramPopupLayout::onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group) {
    auto popup = parentPopupVC.lock();
    if (!popup || !group)
        return;
    // Unchecking always removes the chip, while checking adds one only when no chip with that gID
    // exists yet.
    if (!group->isCheck())
        popup->removeGroupIcon(group);
    else if (!isChosen(*group))  // one chip per department, however it was reached
        popup->addGroupIcon(group);
}

void OrganogramPopupLayout::onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>& user) {
    auto popup = parentPopupVC.lock();
    if (!popup || !user)
        return;
    if (!user->isCheck())
        popup->removeUserIcon(user);
    else if (!isChosen(*user))  // one chip per person, from the tree or from a search
        popup->addUserIcon(user);
}

void OrganogramPopupLayout::pushParentGroup(const std::shared_ptr<RP_DptGrp_R>& group) {
    // Opening a department that is already chosen is refused with a toast, and the path stays as
    // it was.
    if (group && isChosen(*group)) {
        showToast(localizedMessage("TOASTWARNINGALREADYSELECTDOWNLEVEL"));
        return;
    }
    OrganogramBaseLayout::pushParentGroup(group);
}

void OrganogramPopupLayout::startLoadingView() {
    if (auto popup = parentPopupVC.lock())
        popup->startLoadingView();
}

void OrganogramPopupLayout::stopLoadingView() {
    if (auto popup = parentPopupVC.lock())
        popup->stopLoadingView();
}

void OrganogramPopupLayout::showErrorDialog(std::int32_t code) {
    if (auto popup = parentPopupVC.lock())
        popup->showDialog(BaseViewController::errorMessageKey(code), nullptr, 0);
}

void OrganogramPopupLayout::showToast(const std::string& message) {
    if (auto popup = parentPopupVC.lock())
        popup->showToast(message, ui::Color::fromWhite(0, 0.8), ui::Color::whiteColor(), 2.5F);
}

void OrganogramPopupLayout::markChosen(const ListRowsPtr& rows) {
    // Without a popup, the rows keep whatever checks they already had.
    if (!rows || parentPopupVC.expired())
        return;
    for (const auto& entry : *rows) {
        if (auto group = asGroup(entry))
            group->setIsCheck(isChosen(*group));
        else if (auto user = asUser(entry))
            user->setIsCheck(isChosen(*user));
    }
}

void OrganogramPopupLayout::handleDptListResponse(std::int32_t status,
                                                  const std::optional<std::string>& responseCode,
                                                  const std::optional<std::string>& data,
                                                  const std::string& requestKey) {
    // The base handler runs first so that the lists hold the new rows before they are marked;
    // answers for any other key return without a reload.
    OrganogramBaseLayout::handleDptListResponse(status, responseCode, data, requestKey);
    if (requestKey == CommandKey::dptList)
        markChosen(dataList);
    else if (requestKey == CommandKey::searchList)
        markChosen(searchList);
    else
        return;
    overScrollTableView->reloadData();
}

void OrganogramPopupLayout::setSearchMode(bool on) {
    // Back on the tree, its rows show what was chosen meanwhile in the search.
    if (!on)
        markChosen(dataList);
    OrganogramBaseLayout::setSearchMode(on);
}

void OrganogramPopupLayout::uncheckUser(const std::shared_ptr<RP_DptUser_R>& user) {
    OrganogramBaseLayout::uncheckUser(user);
    // After the base uncheck, every search row with the same uID is unchecked too, since a search
    // row may be a different object for the same person. For example, a match at index 3 adds row
    // 3 of section 0, and the collected rows reload only while search mode is on.
    if (!user || !searchList)
        return;
    std::vector<ui::IndexPath> rows;
    for (std::size_t i = 0; i < searchList->size(); ++i) {
        auto entry = asUser((*searchList)[i]);
        if (entry && entry->uID() == user->uID()) {
            entry->setIsCheck(false);
            rows.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
        }
    }
    if (isSearchMode)
        reloadRows(rows);
}
