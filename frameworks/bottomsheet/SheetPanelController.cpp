/*
 * Shows a child view controller on a sliding surface over a dimmed backdrop, and moves that
 * surface between the resting places named by a SheetPanelLayout. The static surfaceFrame turns
 * the current state, the container size and the window's safe area into a frame, and place applies
 * that frame, either at once or animated. setLayout, move, viewDidLoad and viewDidLayoutSubviews
 * all end up in place. The pan handler moves the surface directly under the finger, reports each
 * move to the delegate, and when the finger lifts sends the surface back to the layout's initial
 * state. dragging_ is shared between the pan handler and the layout pass so that a layout pass
 * during a drag does not snap the surface back.
 */
#include "frameworks/bottomsheet/SheetPanelController.h"

#include <algorithm>

#include "platform/uikit/Window.h"

SheetPanelController::SheetPanelController()
    : surface_(std::make_shared<SheetSurfaceView>()), backdrop_(std::make_shared<ui::View>()) {
    // overFullScreen keeps the presenting screen's views beneath the panel, so they show through
    // the clear root and the translucent backdrop.
    setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
    backdrop_->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, backdropAlpha));
}

void SheetPanelController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::clearColor());
    // The backdrop fills the root; viewDidLayoutSubviews repeats this whenever the bounds change.
    backdrop_->setFrame(root->bounds());
    root->addSubview(backdrop_);
    // The surface is added after the backdrop, so it is drawn above it and receives touches first.
    root->addSubview(surface_);
    // The recognizer's closure holds only a weak pointer to the controller. Because the controller
    // owns pan_, a strong capture would keep the controller alive through its own recognizer. Once
    // the controller is gone the callback does nothing.
    std::weak_ptr<SheetPanelController> weak =
        std::static_pointer_cast<SheetPanelController>(sharedController());
    pan_ = std::make_shared<ui::PanGestureRecognizer>(
        sharedController(), [weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) {
                self->didPan(static_cast<ui::PanGestureRecognizer&>(recognizer));
            }
        });
    surface_->addGestureRecognizer(pan_);
    // Content that was set before the view loaded gets its view installed here;
    // setContentViewController installs it directly only when the view is already loaded.
    if (content_) {
        surface_->contentView()->addSubview(content_->view());
    }
    // Places the surface for the current state without animation, because the panel is not on
    // screen yet.
    place(false);
}

// With no content the panel offers no key commands.
std::vector<ui::KeyCommand> SheetPanelController::keyCommands() {
    if (!content_) {
        return {};
    }
    auto commands = content_->keyCommands();
    for (auto& command : commands) {
        // Each action is wrapped so it runs against the content controller, not against the
        // responder that received the key. The wrapper keeps only a weak pointer, so a stored
        // command does not keep old content alive; once that content is gone the command does
        // nothing.
        command.action = [content = std::weak_ptr<ui::ViewController>(content_),
                          action = std::move(command.action)](ui::Responder&) {
            if (auto c = content.lock()) {
                action(*c);
            }
        };
    }
    return commands;
}

// Follows the child-controller order. For the outgoing child: willMoveToParent(nullptr), remove
// its view if it has loaded, then removeFromParent. For the incoming child: addChild, add its
// view, then didMoveToParent. Passing null only removes the current content.
void SheetPanelController::setContentViewController(std::shared_ptr<ui::ViewController> controller) {
    if (content_) {
        content_->willMoveToParent(nullptr);
        if (auto old = content_->viewIfLoaded()) {
            old->removeFromSuperview();
        }
        content_->removeFromParent();
    }
    content_ = std::move(controller);
    if (!content_) {
        return;
    }
    addChild(content_);
    // The view is added only if the panel's own view is loaded; otherwise viewDidLoad adds it
    // later.
    if (isViewLoaded()) {
        surface_->contentView()->addSubview(content_->view());
    }
    content_->didMoveToParent(this);
}

void SheetPanelController::setLayout(std::shared_ptr<SheetPanelLayout> layout) {
    layout_ = std::move(layout);
    // A null layout leaves state_ as it was, but place then finds no layout and parks the surface
    // off screen.
    if (layout_) {
        state_ = layout_->initialState();
    }
    // The move is animated only while the panel's view is loaded and inside a window.
    place(isViewLoaded() && viewIfLoaded()->window() != nullptr);
}

void SheetPanelController::move(SheetPanelState state, bool animated) {
    // A state that the layout has no anchor for is ignored, and so is any call made before a
    // layout is set.
    if (!layout_ || !layout_->anchors().contains(state)) {
        return;
    }
    state_ = state;
    place(animated);
}

// With the safeArea guide, the insets are taken off the container first and the fraction applies
// to what remains; with the superview guide they count as zero. The fraction is clamped to 0..1.
// Example, bottom position: size 400×800, safe area top 40 and bottom 30, fraction 0.5 gives
// height 730 and the frame {0, 405, 400, 395}, which still reaches the bottom edge at 800. With
// the superview guide the same case gives {0, 400, 400, 400}.
std::optional<ui::Rect> SheetPanelController::surfaceFrame(const SheetPanelLayout& layout,
                                                           SheetPanelState state, ui::Size size,
                                                           const ui::EdgeInsets& safeArea) {
    auto anchors = layout.anchors();
    auto found = anchors.find(state);
    if (found == anchors.end()) {
        return std::nullopt;
    }
    const auto& anchor = found->second;
    const bool safe = anchor.referenceGuide == SheetPanelReferenceGuide::safeArea;
    const double top = safe ? safeArea.top : 0;
    const double bottom = safe ? safeArea.bottom : 0;
    const double left = safe ? safeArea.left : 0;
    const double right = safe ? safeArea.right : 0;
    const double height = size.height - top - bottom;
    const double width = size.width - left - right;
    const double f = std::clamp(anchor.fractionalInset, 0.0, 1.0);
    switch (layout.position()) {
        case SheetPanelPosition::bottom:
            // The bottom inset is added to the height, so the surface runs under the bottom safe
            // area.
            return ui::Rect{0, top + height * (1 - f), size.width, height * f + bottom};
        case SheetPanelPosition::top:
            return ui::Rect{0, 0, size.width, top + height * f};
        case SheetPanelPosition::left:
            return ui::Rect{0, 0, left + width * f, size.height};
        case SheetPanelPosition::right:
            return ui::Rect{left + width * (1 - f), 0, width * f + right, size.height};
    }
    return std::nullopt;
}

// While a drag is in progress the surface is left where the finger put it; the drag's end places
// it.
void SheetPanelController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    backdrop_->setFrame(view()->bounds());
    if (!dragging_) {
        place(false);
    }
}

void SheetPanelController::place(bool animated) {
    // Does nothing until the view is loaded.
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    const auto size = root->bounds().size;
    std::optional<ui::Rect> frame;
    if (layout_ && state_ != SheetPanelState::hidden) {
        // The safe area comes from the window, not from the root view. With no window the insets
        // are zero.
        auto window = std::dynamic_pointer_cast<ui::Window>(root->window());
        frame = surfaceFrame(*layout_, state_, size, window ? window->safeAreaInsets() : ui::EdgeInsets{});
    }
    // A hidden state, a missing layout, or a state without an anchor all park the surface as a
    // zero-height strip at the container's bottom edge.
    const ui::Rect target = frame.value_or(ui::Rect{0, size.height, size.width, 0});
    auto self = sharedController();
    auto apply = [this, target] { surface_->setFrame(target); };
    if (animated) {
        ui::View::animate(moveSeconds, 0, ui::AnimationOptions::curveEaseOut, apply);
    } else {
        apply();
    }
}

// The movement is relative to the surface's origin when the drag began, not to where it was at the
// last change.
void SheetPanelController::didPan(ui::PanGestureRecognizer& pan) {
    auto root = viewIfLoaded();
    if (!root || !layout_) {
        return;
    }
    const bool vertical =
        layout_->position() == SheetPanelPosition::bottom || layout_->position() == SheetPanelPosition::top;
    switch (pan.state()) {
        case ui::GestureRecognizerState::began:
            dragging_ = true;
            dragStart_ = surface_->frame().origin;
            // The first movement is applied as soon as the drag begins.
            [[fallthrough]];
        case ui::GestureRecognizerState::changed: {
            auto t = pan.translationInView(root.get());
            auto frame = surface_->frame();
            if (vertical) {
                // A vertical drag cannot pull the surface above the container's top edge. A
                // horizontal drag is not clamped.
                frame.origin.y = std::max(0.0, dragStart_.y + t.y);
            } else {
                frame.origin.x = dragStart_.x + t.x;
            }
            surface_->setFrame(frame);
            if (auto d = delegate()) {
                d->panelDidMove(*this);
            }
            break;
        }
        // Velocity is reported to the delegate before state_ is reset. A delegate that sets a new
        // layout here changes the initial state that the panel then animates to.
        case ui::GestureRecognizerState::ended:
        case ui::GestureRecognizerState::cancelled: {
            dragging_ = false;
            auto velocity = pan.velocityInView(root.get());
            if (auto d = delegate()) {
                d->panelDidEndDragging(*this, velocity);
            }
            if (layout_) {
                state_ = layout_->initialState();
            }
            place(true);
            break;
        }
        default:
            break;
    }
}
