#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "entity/models/SessionModels.h"
#include "ui/layout/UIRelativeLayout.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One page of the position chooser: a main post (department, name and title, telephone) and the
// additional posts that belong to it, listed under "겸직 정보". A tap on the main post or on a row
// chooses that post; the chosen one is highlighted and is the one the chooser signs in as. The main
// post is chosen until another is tapped.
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

    // The post this page signs in as.
    const std::shared_ptr<RP_Login_AdditionalPosition_R>& selected() const { return selected_; }
    // Chooses the page's main post or one of its additional posts; others are ignored.
    void select(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position);
    // The post drawn at a point of the page (the main post's block or a row); none elsewhere.
    std::shared_ptr<RP_Login_AdditionalPosition_R> positionAt(const ui::Point& point) const;

    // The name directly followed by the title; the user id stands in for a missing name.
    static std::string nameAndTitle(const RP_Login_AdditionalPosition_R& position);

    static constexpr double mainBlockHeight = 80;
    static constexpr double firstRowTop = 110;
    static constexpr double rowHeight = 30;

  private:
    void build();
    void showSelection();

    std::shared_ptr<RP_Login_AdditionalPosition_R> selected_;
    bool chooses_ = false;
    std::shared_ptr<ui::View> mainBlock_;
    std::vector<std::shared_ptr<ui::View>> rowBands_;
    std::vector<std::shared_ptr<ui::Label>> rowLabels_;
};
