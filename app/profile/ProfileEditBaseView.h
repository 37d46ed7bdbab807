#pragma once

#include <memory>

#include "core/ProfileData.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeTableViewCell.h"

// A row of the older profile edit tables: bold title and grey content on white when the row can be
// edited, light grey when not. Its table decides what a tap does.
class ProfileEditBaseView : public UIRelativeTableViewCell {
  public:
    ProfileEditBaseView();

    std::shared_ptr<ProfileData> __data;
    std::shared_ptr<ui::ImageView> chatImageView;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Label> contentTextView;

    // Subclasses run this first.
    virtual void setData(const std::shared_ptr<ProfileData>& data);
};
