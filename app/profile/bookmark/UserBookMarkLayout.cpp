/*
 * Shows one level of the user's bookmark tree: showGroup enters the group, keeps only user-group
 * items whose pid is the current group id, sets the title and reloads the table.
 */
#include "profile/bookmark/UserBookMarkLayout.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"

void UserBookMarkLayout::showGroup(std::int64_t groupId, const std::string& groupName) {
    enter(groupId, groupName);
    const std::int64_t current = currentGroupId;
    rebuild(
        [current](const RP_MyBookMarkItem_R& item) { return item.isUserGroup() && item.pid() == current; });
    updateGroupTitleBar(localizedMessage("TITLETEXTBOOKMARK"));
    overScrollTableView->reloadData();
}

std::shared_ptr<ui::Image> UserBookMarkLayout::groupTitleImage() {
    // At the top level (id below 1) the favourite icon is used, and inside any group the folder
    // icon.
    return AppFunc::loadBundleImage(currentGroupId < 1 ? "list_icon_favorite.png"
                                                       : "list_icon_folder1_yellow.png");
}
