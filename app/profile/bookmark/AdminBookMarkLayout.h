#pragma once

#include "profile/bookmark/BookMarkBaseLayout.h"

// The bookmarks an administrator gives: every one of them on one page; entering a group changes
// only the title bar.
class AdminBookMarkLayout : public BookMarkBaseLayout {
  public:
    using BookMarkBaseLayout::BookMarkBaseLayout;
    void showGroup(std::int64_t groupId, const std::string& groupName) override;
    std::shared_ptr<ui::Image> groupTitleImage() override;
};
