#pragma once

#include "profile/bookmark/BookMarkBaseLayout.h"

// The user's own bookmark tree, one level at a time.
class UserBookMarkLayout : public BookMarkBaseLayout {
  public:
    using BookMarkBaseLayout::BookMarkBaseLayout;
    void showGroup(std::int64_t groupId, const std::string& groupName) override;
    std::shared_ptr<ui::Image> groupTitleImage() override;
};
