#pragma once

#include <memory>
#include <vector>

#include "entity/models/SessionModels.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "signin/PositionLoginScreen.h"
#include "ui/layout/UIRelativeLayout.h"

class CustomPageControl;
class PositionView;

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

// The chooser among concurrent posts laid over a sign-in form: one page per main post with its
// additional posts shown for information, paged sideways with dots; its button signs in as the main
// post of the page nearest the offset. Additional posts are never chosen.
class SelectPositionView : public UIRelativeLayout, public ui::ScrollViewDelegate {
  public:
    // Built and wired (its controls and page view report to it).
    static std::shared_ptr<SelectPositionView> make();

    std::weak_ptr<PositionLoginScreen> parentVC;
    std::shared_ptr<ui::View> backView;
    std::shared_ptr<ui::View> titleBackView;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::ScrollView> pageLayout;
    std::shared_ptr<CustomPageControl> pageDot;
    std::shared_ptr<ui::Button> loginButton;
    std::vector<std::shared_ptr<PositionView>> arrPage;

    // A page for every main post of the list, in order, then the additional posts on their pages.
    void setPositions(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions);
    virtual void addMainPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position);
    // To every page whose main post is the post's master.
    virtual void addSubPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position);

    void onPositionLoginClick();
    void onCloseThis();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // Over the window it holds the keys as a popup does: Escape closes it, Return presses its one
    // button, 로그인.
    void didMoveToWindow() override;
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<ui::KeyCommand> keyCommands() override;
    // The page nearest the page view's offset.
    int currentPage() const;
    // The main post of that page; none without pages.
    std::shared_ptr<RP_Login_AdditionalPosition_R> selectedPosition() const;

  private:
    void build();
    void removeLater();
};
