#pragma once

#include <string>

// The signed-in user, as the login manager knows it.
class _User {
  public:
    static _User& shared();

    // The signed-in user's id; the empty text when no one is signed in.
    std::string userId() const;

  private:
    _User() = default;
};
