#pragma once

#include <string>

// Told of an own-profile value the server has saved: the row's index and the saved text.
class MyProfileEditCellVCDelegate {
  public:
    virtual ~MyProfileEditCellVCDelegate() = default;
    virtual void onProfileEdited(int index, const std::string& content) = 0;
};
