/*
 * Shows an administrator's bookmarks: entering a group pushes the path but keeps every item that
 * is not a user group, so only the title changes; the root (id below 1) gets the favourite icon.
 */
#include "profile/bookmark/AdminBookMarkLayout.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"

void AdminBookMarkLayout::showGroup(std::int64_t groupId, const std::string& groupName) {
    enter(groupId, groupName);
    rebuild([](const RP_MyBookMarkItem_R& item) { return !item.isUserGroup(); });
    updateGroupTitleBar(localizedMessage("TITLETEXTBOOKMARK"));
    overScrollTableView->reloadData();
}

std::shared_ptr<ui::Image> AdminBookMarkLayout::groupTitleImage() {
    return AppFunc::loadBundleImage(currentGroupId < 1 ? "list_icon_favorite.png"
                                                       : "list_icon_folder1_green.png");
}
