#include "core/ProfileButton.h"

#include "ui/views/ProfileImageView.h"

ProfileButton::ProfileButton() : photoView(std::make_shared<ProfileImageView>()) {
    photoView->setUserInteractionEnabled(false);
    photoView->setClipsToBounds(true);
    addSubview(photoView);
    setProfileImage(std::nullopt);
}

void ProfileButton::setProfileImage(const std::optional<std::string>& picturePath) {
    photoView->setPic(picturePath && !picturePath->empty() ? picturePath : std::nullopt);
}

void ProfileButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    photoView->setFrame(bounds());
    photoView->layer().cornerRadius = bounds().width() / 2;
}
