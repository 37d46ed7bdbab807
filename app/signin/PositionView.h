#pragma once

#include <memory>
#include <optional>

#include "entity/models/SessionModels.h"
#include "ui/layout/UIRelativeLayout.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One page of the position chooser: a main post (department, name and title, telephone) and the
// additional posts that belong to it, listed under "겸직 정보" for information only.
class PositionView : public UIRelativeLayout {
  public:
    PositionView();
    explicit PositionView(const ui::Rect& frame);

    std::shared_ptr<RP_Login_AdditionalPosition_R> LAP;
    std::optional<entity::ModelList<RP_Login_AdditionalPosition_R>> subLAP;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> pozTextView;
    std::shared_ptr<ui::Label> userNameTextView;
    std::shared_ptr<ui::Label> telephoneTextView;

    virtual void setPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position);
    virtual void addSubPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position);

    // The name directly followed by the title; the user id stands in for a missing name.
    static std::string nameAndTitle(const RP_Login_AdditionalPosition_R& position);

  private:
    void build();
};
