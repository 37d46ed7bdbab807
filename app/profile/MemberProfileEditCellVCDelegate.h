#pragma once

#include <string>

// Handed the text edited on a member's profile: the row's index and the trimmed text.
class MemberProfileEditCellVCDelegate {
  public:
    virtual ~MemberProfileEditCellVCDelegate() = default;
    virtual void onProfileEdited(int index, const std::string& text) = 0;
};
