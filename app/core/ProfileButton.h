#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"

class ProfileImageView;

// A round button showing a member's photo: the photo when the member has one (downloaded when
// needed), else the placeholder.
class ProfileButton : public ui::Button {
  public:
    ProfileButton();

    std::shared_ptr<ProfileImageView> photoView;

    // The photo descriptor of the member ("name,size,date"); none or empty shows the placeholder.
    void setProfileImage(const std::optional<std::string>& picturePath);

    void layoutSubviews() override;
};
