/*
 * Drives a window the way a person would in a test: each show, touch or key press goes through the
 * window or Responder and then calls settle. settle drains the main run loop at the current
 * virtual time, lays the window out, and takes in any background work that layout started.
 * Construction and destruction both drop the first responder and reset the gesture arena, so one
 * test's leftovers do not reach the next. advance moves the virtual clock; settleUntil polls in
 * real time without moving it.
 */
#include "tests/support/Harness.h"

#include <chrono>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/GestureArena.h"
#include "platform/uikit/Painter.h"

namespace ui::test {

namespace {

// Forced, so a responder that would refuse to resign still lets go.
void dropFirstResponder() {
    if (auto first = Responder::currentFirstResponder()) {
        first->forceResignFirstResponder();
    }
}

}  // namespace

Harness::Harness(Size size) : Harness(std::make_shared<WindowBase>(Rect{{0, 0}, size})) {}

Harness::Harness(std::shared_ptr<WindowBase> window) : window_(std::move(window)) {
    // Switched on first, so from here time moves only through advance.
    RunLoop::main().useVirtualClock();
    dropFirstResponder();
    GestureArena::shared().reset();
    window_->setBackgroundColor(Color::whiteColor());
}

Harness::~Harness() {
    dropFirstResponder();
    GestureArena::shared().reset();
}

void Harness::show(const std::shared_ptr<View>& view) {
    window_->addSubview(view);
    settle();
}

void Harness::layout() {
    window_->layoutIfNeeded();
}

void Harness::settle() {
    RunLoop::main().advance(0);
    layout();
    finishBackgroundWork();
}

void Harness::advance(double seconds) {
    RunLoop::main().advance(seconds);
    layout();
    finishBackgroundWork();
}

bool Harness::settleUntil(const std::function<bool()>& done, double guardSeconds) {
    // The guard is real time (steady_clock), not the virtual clock; with the default it is 300
    // seconds from now.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
    settle();
    // done is checked only after a settle, so an answer already queued returns true without any
    // sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        settle();
    }
    return true;
}

void Harness::finishBackgroundWork() {
    // A laid-out screen may start more (thumbnails of the rows it now shows).
    auto& loop = RunLoop::main();
    // Each round takes in finished answers (advance(0)) and lays out again. It stops once nothing
    // is pending, waiting is turned off, or a wait returns false.
    while (waitsForBackgroundWork_ && loop.backgroundWorkCount() > 0 && loop.waitForBackgroundWork(10)) {
        loop.advance(0);
        layout();
    }
}

std::shared_ptr<Touch> Harness::touchDown(Point point, int tapCount) {
    // Laid out first so hit testing sees the current frames.
    layout();
    auto touch = window_->beginTouch(point, tapCount);
    settle();
    return touch;
}

void Harness::touchMove(const std::shared_ptr<Touch>& touch, Point point) {
    window_->moveTouch(touch, point);
    settle();
}

void Harness::touchUp(const std::shared_ptr<Touch>& touch) {
    window_->endTouch(touch);
    settle();
}

std::shared_ptr<View> Harness::viewAt(Point point) {
    layout();
    auto hit = window_->hitTest(point, nullptr);
    return hit ? hit : window_;
}

bool Harness::tap(Point point, int tapCount) {
    auto touch = touchDown(point, tapCount);
    auto target = touch->view();
    touchUp(touch);
    // A touch that only reached the window counts as a miss.
    return target && target != window_;
}

bool Harness::tap(const std::shared_ptr<View>& view) {
    layout();
    if (!view || !view->isDescendantOf(window_.get()) || !ViewQuery::isVisible(*view)) {
        return false;
    }
    // The centre of the part of the view that lies on the screen.
    Rect area = view->convertRectTo(view->bounds(), window_.get()).intersection(window_->bounds());
    if (area.isEmpty()) {
        return false;
    }
    auto touch = touchDown(area.center());
    auto target = touch->view();
    touchUp(touch);
    // A covering view that takes the touch makes this false even though the point lies inside the
    // view.
    return target && target->isDescendantOf(view.get());
}

bool Harness::tapText(const std::string& text) {
    return tap(findByText(text));
}

bool Harness::type(std::string_view text) {
    if (!firstResponder()) {
        return false;
    }
    // Split by grapheme, so a character made of several code points goes in as one insertion.
    for (const auto& character : Text::graphemes(text)) {
        // Looked up again each time, because a Return can move or drop the first responder partway
        // through.
        auto first = firstResponder();
        if (!first) {
            return false;
        }
        if (character == "\n") {
            pressReturn();
        } else {
            first->insertText(character);
        }
        settle();
    }
    return true;
}

bool Harness::pressReturn() {
    return pressKey("\r");
}

bool Harness::pressKey(const std::string& input, unsigned modifiers) {
    if (!firstResponder()) {
        return false;
    }
    Responder::pressKey(input, modifiers);
    settle();
    return true;
}

bool Harness::backspace(int times) {
    // Stops at the first key with no first responder; times of zero or less presses nothing and
    // returns true.
    for (int i = 0; i < times; ++i) {
        if (!pressKey(keyInputBackspace)) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<Image> Harness::snapshot(double scale) {
    return renderImage(*window_, scale);
}

}  // namespace ui::test
