/*
 * Shows pages_ as child controllers inside a clipped view, all at the same frame, with neighbour
 * pages one page-length before and after while a drag is in progress. A pan that begins fetches
 * those neighbours from the data source and adds their views; each later move shifts every page
 * view along the turning axis by the drag distance. On release it either turns to a neighbour
 * through turnTo or snaps back. turnTo compares the old and new page lists, makes the child and
 * appearance calls, and leaves view removal and the delegate notice to the runTransition callback.
 * before_, after_ and announced_ hold the drag state, and dropNeighbours clears all three.
 */
#include "platform/uikit/PageViewController.h"

#include <cmath>

#include "platform/uikit/Window.h"

namespace ui {

PageViewController::PageViewController(PageTransitionStyle style, PageNavigationOrientation orientation)
    : style_(style), orientation_(orientation), pan_(std::make_shared<PanGestureRecognizer>()) {}

void PageViewController::loadView() {
    auto view = std::make_shared<View>(Window::mainScreenBounds());
    view->setClipsToBounds(true);
    // The capture is weak so the recogniser, which the view holds, does not keep the controller
    // alive; once the controller is gone the lock fails and the pan is ignored.
    std::weak_ptr<Responder> weak = weak_from_this();
    pan_->addAction([weak](GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<PageViewController>(weak.lock())) {
            self->handlePan(static_cast<PanGestureRecognizer&>(g));
        }
    });
    view->addGestureRecognizer(pan_);
    setView(view);
    // The page views are added under AppearanceSuppression, so the insertion itself is not meant
    // to drive the pages' appearance calls.
    AppearanceSuppression quiet;
    for (auto& page : pages_) {
        view->addSubview(page->view());
    }
}

// Only the current pages get forwarded appearance calls; neighbours slid in during a drag are not
// children and are not included.
std::vector<std::shared_ptr<ViewController>> PageViewController::childrenForAppearance() {
    return pages_;
}

// The page length along the turning axis, e.g. 320 for horizontal bounds of 320×480; 0 while no
// view is loaded.
double PageViewController::extent() const {
    auto v = viewIfLoaded();
    if (!v) {
        return 0;
    }
    return orientation_ == PageNavigationOrientation::horizontal ? v->bounds().width() : v->bounds().height();
}

// Every current page gets the bounds shifted by offset, before_ one extent earlier and after_ one
// extent later; e.g. width 320 and offset -100 put pages at x=-100, before_ at -420 and after_ at
// 220.
void PageViewController::placeViews(double offset) {
    auto v = viewIfLoaded();
    if (!v) {
        return;
    }
    Rect b = v->bounds();
    bool horizontal = orientation_ == PageNavigationOrientation::horizontal;
    auto place = [&](const std::shared_ptr<ViewController>& page, double shift) {
        // Only views that still sit in this controller's view are moved; pages that are null,
        // unloaded or shown elsewhere are left alone.
        if (auto pv = page ? page->viewIfLoaded() : nullptr; pv && pv->superviewPointer() == v.get()) {
            pv->setFrame(horizontal ? b.offset(shift, 0) : b.offset(0, shift));
        }
    };
    for (auto& page : pages_) {
        place(page, offset);
    }
    place(before_, offset - extent());
    place(after_, offset + extent());
}

void PageViewController::layoutChildViews() {
    placeViews(0);
}

void PageViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                            PageNavigationDirection direction, bool animated,
                                            std::function<void(bool)> completion) {
    // Neighbours from an unfinished drag are cleared first so their views do not stay beside the
    // new pages.
    dropNeighbours();
    turnTo(std::move(controllers), animated, [completion = std::move(completion)] {
        if (completion) {
            completion(true);
        }
    });
}

void PageViewController::turnTo(std::vector<std::shared_ptr<ViewController>> next, bool animated,
                                std::function<void()> settled) {
    // This runs before old is copied, so the snapshot is taken only after any pending transition
    // has finished.
    finishPendingTransition();
    auto old = pages_;
    bool loaded = isViewLoaded();
    bool visible = loaded && isVisible();
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    // leaving is old minus next and arriving is next minus old; e.g. old {A,B} and next {B,C} give
    // leaving {A} and arriving {C}, and B gets no calls.
    for (auto& c : old) {
        if (std::find(next.begin(), next.end(), c) == next.end()) {
            leaving.push_back(c);
        }
    }
    for (auto& c : next) {
        if (std::find(old.begin(), old.end(), c) == old.end()) {
            arriving.push_back(c);
        }
    }
    for (auto& c : leaving) {
        c->willMoveToParent(nullptr);
    }
    for (auto& c : arriving) {
        // addChild is skipped for a controller already parented here, so it is never added twice.
        if (c->parentPointer() != this) {
            addChild(c);
        }
    }
    pages_ = std::move(next);
    // Appearance begins only when visible; the callback captures the same flag so every begin is
    // matched by an end.
    if (visible) {
        for (auto& c : leaving) {
            c->beginAppearanceTransition(false, animated);
        }
        for (auto& c : arriving) {
            c->beginAppearanceTransition(true, animated);
        }
    }
    if (loaded) {
        AppearanceSuppression quiet;
        for (auto& c : arriving) {
            view()->addSubview(c->view());
        }
        // The arriving views are added before placeViews so they get their frames at offset 0
        // straight away.
        placeViews(0);
    }
    // Leaving views stay on screen until the transition ends. The callback then removes them, ends
    // appearance, and only after that detaches the leaving children and tells the arriving ones,
    // in that order.
    runTransition(animated, [this, leaving, arriving, visible, settled = std::move(settled)] {
        {
            AppearanceSuppression quiet;
            for (auto& c : leaving) {
                if (auto lv = c->viewIfLoaded()) {
                    lv->removeFromSuperview();
                }
            }
        }
        if (visible) {
            for (auto& c : leaving) {
                c->endAppearanceTransition();
            }
            for (auto& c : arriving) {
                c->endAppearanceTransition();
            }
        }
        for (auto& c : leaving) {
            c->removeFromParent();
        }
        for (auto& c : arriving) {
            c->didMoveToParent(this);
        }
        if (settled) {
            settled();
        }
    });
}

void PageViewController::dropNeighbours() {
    AppearanceSuppression quiet;
    // A neighbour that is also a current page keeps its view; only other neighbours lose theirs.
    // Both slots are cleared either way.
    for (auto* side : {&before_, &after_}) {
        auto& page = *side;
        if (page && std::find(pages_.begin(), pages_.end(), page) == pages_.end()) {
            if (auto pv = page->viewIfLoaded();
                pv && isViewLoaded() && pv->superviewPointer() == view().get()) {
                pv->removeFromSuperview();
            }
        }
        page.reset();
    }
    // Reset so the next drag tells the delegate again on its first real movement.
    announced_ = false;
}

void PageViewController::handlePan(PanGestureRecognizer& pan) {
    // keep holds the controller alive through the data-source and delegate calls below.
    auto keep = sharedController();
    if (pages_.empty()) {
        return;
    }
    bool horizontal = orientation_ == PageNavigationOrientation::horizontal;
    auto along = [&](Point p) { return horizontal ? p.x : p.y; };
    // Negative moved means the finger went left or up, towards after_.
    double moved = along(pan.translationInView(view().get()));
    auto state = pan.state();
    if (state == GestureRecognizerState::began) {
        finishPendingTransition();
        dropNeighbours();
        // The neighbours are asked for as soon as a drag starts, so their content can load early.
        if (auto source = dataSource()) {
            // Neighbours are asked for relative to the first and last page; a null answer leaves
            // that side empty.
            before_ = source->viewControllerBeforeViewController(*this, *pages_.front());
            after_ = source->viewControllerAfterViewController(*this, *pages_.back());
        }
        AppearanceSuppression quiet;
        for (auto& page : {before_, after_}) {
            if (page) {
                view()->addSubview(page->view());
            }
        }
    }
    if (state == GestureRecognizerState::began || state == GestureRecognizerState::changed) {
        // The sign picks the side; a moved of exactly 0 looks at before_.
        // willTransitionToViewControllers is sent once per drag, and only when a page exists on
        // the side dragged towards.
        auto target = moved < 0 ? after_ : before_;
        if (!target) {
            moved = 0;  // nothing on that side: the page stays put
        } else if (!announced_) {
            announced_ = true;
            if (auto d = delegate()) {
                d->willTransitionToViewControllers(*this, {target});
            }
        }
        placeViews(moved);
        return;
    }
    // Any other state, such as failed, is ignored.
    if (state != GestureRecognizerState::ended && state != GestureRecognizerState::cancelled) {
        return;
    }
    double velocity = along(pan.velocityInView(view().get()));
    // With extent 320 the threshold is 80: moved -90 turns forward; moved -30 turns forward only
    // if velocity is below -500, so -600 turns and -200 does not.
    bool forward = moved < -extent() / 4 || (moved < 0 && velocity < -flingVelocity);
    bool backward = moved > extent() / 4 || (moved > 0 && velocity > flingVelocity);
    std::shared_ptr<ViewController> target;
    // A cancelled drag never turns, even past the threshold; it snaps back.
    if (state == GestureRecognizerState::ended) {
        target = forward ? after_ : (backward ? before_ : nullptr);
    }
    // previous is copied before turnTo replaces pages_, and announced_ is read before
    // dropNeighbours clears it.
    auto previous = pages_;
    bool announced = announced_;
    // On a snap-back, didFinishAnimating is sent with completed false, and only if the delegate
    // was told a transition would start.
    if (!target) {
        dropNeighbours();
        placeViews(0);
        if (announced) {
            std::weak_ptr<ViewController> weak = keep;
            // The weak capture keeps the deferred call from holding the controller; if it is gone,
            // no notice is sent.
            runTransition(true, [weak, previous] {
                auto self = std::static_pointer_cast<PageViewController>(weak.lock());
                if (self) {
                    if (auto d = self->delegate()) {
                        d->didFinishAnimating(*self, true, previous, false);
                    }
                }
            });
        }
        return;
    }
    // The neighbour becomes the page; the other one goes.
    auto other = target == after_ ? before_ : after_;
    before_.reset();
    after_.reset();
    announced_ = false;
    if (other && other->viewIfLoaded() && other->viewIfLoaded()->superviewPointer() == view().get()) {
        AppearanceSuppression quiet;
        other->viewIfLoaded()->removeFromSuperview();
    }
    {
        // The target's view is already in place from the drag; turnTo adds no second copy.
        AppearanceSuppression quiet;
        // The view is known to be loaded because the began branch called view() on this neighbour.
        target->viewIfLoaded()->removeFromSuperview();
    }
    std::weak_ptr<ViewController> weak = keep;
    // The turn is always animated here, and the delegate hears completed true once it settles.
    turnTo({target}, true, [weak, previous] {
        auto self = std::static_pointer_cast<PageViewController>(weak.lock());
        if (self) {
            if (auto d = self->delegate()) {
                d->didFinishAnimating(*self, true, previous, true);
            }
        }
    });
}

}  // namespace ui
