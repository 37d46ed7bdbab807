#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/bottomsheet/SheetPanelLayout.h"
#include "frameworks/bottomsheet/SheetSurfaceView.h"
#include "platform/uikit/PanGestureRecognizer.h"
#include "platform/uikit/ViewController.h"

class SheetPanelController;

// What a panel tells the screen that shows it.
class SheetPanelControllerDelegate {
  public:
    virtual ~SheetPanelControllerDelegate() = default;
    // A drag of the panel ended with this velocity (points per second, positive downwards). The panel
    // then moves to its layout's initial state, so a delegate may set another layout here.
    virtual void panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) {}
    virtual void panelDidMove(SheetPanelController& panel) {}
};

// A panel that shows a content controller on a surface resting at its layout's anchors, over a
// dimmed backdrop that fills the container. Presented over the full screen; the surface follows a
// drag along its axis and settles when the finger lifts.
class SheetPanelController : public ui::ViewController {
  public:
    // What the content's height follows: the panel's resting place (static) or the surface (fit).
    enum class ContentMode { staticMode = 0, fitToBounds = 1 };
    static constexpr double moveSeconds = 0.25;
    static constexpr double backdropAlpha = 0.3;

    SheetPanelController();

    const std::shared_ptr<SheetSurfaceView>& surfaceView() const { return surface_; }
    const std::shared_ptr<ui::View>& backdropView() const { return backdrop_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    std::shared_ptr<SheetPanelControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SheetPanelControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    void setContentMode(int mode) {
        contentMode_ = mode == 1 ? ContentMode::fitToBounds : ContentMode::staticMode;
    }

    const std::shared_ptr<ui::ViewController>& contentViewController() const { return content_; }
    void setContentViewController(std::shared_ptr<ui::ViewController> controller);

    const std::shared_ptr<SheetPanelLayout>& layout() const { return layout_; }
    // Takes the layout and moves to its initial state (animated when the panel is on screen).
    void setLayout(std::shared_ptr<SheetPanelLayout> layout);
    SheetPanelState state() const { return state_; }
    // Moves to a state of the layout; a state the layout has no anchor for is ignored.
    void move(SheetPanelState state, bool animated);

    // The surface's frame at a state in a container of `size`; none without an anchor for it.
    static std::optional<ui::Rect> surfaceFrame(const SheetPanelLayout& layout, SheetPanelState state,
                                                ui::Size size, const ui::EdgeInsets& safeArea);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The sheet answers keys as what it carries does, also while nothing in it has the keys.
    std::vector<ui::KeyCommand> keyCommands() override;

  private:
    void didPan(ui::PanGestureRecognizer& pan);
    void place(bool animated);

    std::shared_ptr<SheetSurfaceView> surface_;
    std::shared_ptr<ui::View> backdrop_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::weak_ptr<SheetPanelControllerDelegate> delegate_;
    std::shared_ptr<ui::ViewController> content_;
    std::shared_ptr<SheetPanelLayout> layout_;
    ContentMode contentMode_ = ContentMode::staticMode;
    SheetPanelState state_ = SheetPanelState::hidden;
    ui::Point dragStart_;
    bool dragging_ = false;
};
