#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Image.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/WindowBase.h"
#include "tests/support/ViewQuery.h"

namespace ui::test {

// A phone-sized window on the virtual run loop, driven as a person would: taps go through hit
// testing and touches, typing goes to the first responder, time moves only by `advance`. Each
// action ends with the main queue drained and a layout pass, as after a turn of the run loop.
class Harness {
  public:
    static constexpr Size phoneSize{390, 844};

    // Switches the main run loop to the virtual clock and drops any first responder and gesture
    // left over.
    explicit Harness(Size size = phoneSize);
    // A window of another class (the application's window derives from WindowBase).
    explicit Harness(std::shared_ptr<WindowBase> window);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    const std::shared_ptr<WindowBase>& window() const { return window_; }
    // Adds the view to the window and lays the window out.
    void show(const std::shared_ptr<View>& view);
    void layout();
    // Drains the main queue at the current time and lays out; then, unless told not to, waits (in
    // real time) for work started off the main thread and takes its answers in the same way.
    void settle();
    void advance(double seconds);
    // Takes in what other threads hand to the main queue until `done`, without moving the virtual
    // clock: no time-out on it comes due however slowly an answer comes. The real-time guard only
    // ends a wait that would never end; false then.
    bool settleUntil(const std::function<bool()>& done, double guardSeconds = 300);
    // Off for measuring what the main thread alone spends; `settle` then leaves such work running.
    void setWaitsForBackgroundWork(bool waits) { waitsForBackgroundWork_ = waits; }

    // --- touches (window coordinates)
    // Down and up at one point. True when a view other than the window took the touch.
    bool tap(Point point, int tapCount = 1);
    // At the centre of the view's visible bounds; true when the touch reached the view or
    // something inside it (false when it is hidden, covered, not in the window or not touchable).
    bool tap(const std::shared_ptr<View>& view);
    // The first visible view showing the text.
    bool tapText(const std::string& text);
    // The pieces of a tap, for gestures made of several steps.
    std::shared_ptr<Touch> touchDown(Point point, int tapCount = 1);
    void touchMove(const std::shared_ptr<Touch>& touch, Point point);
    void touchUp(const std::shared_ptr<Touch>& touch);
    // The view hit testing finds at a window point (the window when nothing else).
    std::shared_ptr<View> viewAt(Point point);

    // --- keyboard; false when there is no first responder
    // Character by character (a "\n" presses Return).
    bool type(std::string_view text);
    bool pressReturn();
    // A hardware key, as the desktop host gives it (Responder::pressKey): a character or one of
    // the keyInput names, with KeyModifier bits.
    bool pressKey(const std::string& input, unsigned modifiers = keyModifierNone);
    bool backspace(int times = 1);
    std::shared_ptr<Responder> firstResponder() const { return Responder::currentFirstResponder(); }

    // --- looking
    template <class T>
    std::vector<std::shared_ptr<T>> findAll() const {
        return ViewQuery::findAll<T>(window_);
    }
    template <class T>
    std::shared_ptr<T> findFirst() const {
        auto all = findAll<T>();
        return all.empty() ? nullptr : all.front();
    }
    std::shared_ptr<View> findByText(const std::string& text, bool visibleOnly = true) const {
        return ViewQuery::findByText(window_, text, visibleOnly);
    }
    std::shared_ptr<View> findByTag(int tag) const { return ViewQuery::findByTag(window_, tag); }
    // The window's tree, or a subtree.
    std::string dump() const { return ViewQuery::dump(*window_); }
    std::shared_ptr<Image> snapshot(double scale = 1);

  private:
    void finishBackgroundWork();

    std::shared_ptr<WindowBase> window_;
    bool waitsForBackgroundWork_ = true;
};

}  // namespace ui::test
