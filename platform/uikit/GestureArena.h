#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/Event.h"

namespace ui {

class GestureRecognizer;

// Where recognisers meet over touches: which recognisers a touch goes to, who may begin, who waits
// for whom, and which touches the views no longer get. One screen, one arena (main thread only).
class GestureArena {
  public:
    static GestureArena& shared();

    // A touch began on its hit view: the recognisers of that view and its ancestors that are
    // willing take it.
    void touchBegan(const std::shared_ptr<Touch>& touch, const Event& event);
    // Hands the touch in its current phase to its recognisers.
    void deliver(const std::shared_ptr<Touch>& touch, const Event& event);
    // A recogniser recognised with cancelsTouchesInView: the view got touchesCancelled already.
    bool isCancelledForView(const Touch& touch) const;
    // After the event: finished recognisers go back to possible, ended touches are forgotten.
    void sweep();

    // --- for the recognisers' state changes
    bool mayBegin(GestureRecognizer& recognizer);
    bool mustWait(const GestureRecognizer& recognizer) const;
    void didRecognize(GestureRecognizer& recognizer);
    void didFail(GestureRecognizer& recognizer);
    // A state change outside an event (a timer): sweep on the main queue.
    void scheduleSweep();

    // Forgets everything (tests start clean).
    void reset();

  private:
    struct TouchEntry {
        std::weak_ptr<Touch> touch;
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
        bool cancelledForView = false;
    };

    TouchEntry* entryFor(const Touch& touch);
    bool isActive(const GestureRecognizer& recognizer) const;
    std::vector<std::shared_ptr<GestureRecognizer>> activeRecognizers() const;
    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
    void cancelTouchesForViews(GestureRecognizer& recognizer);

    std::vector<TouchEntry> touches_;
    std::vector<std::weak_ptr<GestureRecognizer>> active_;
    bool sweepScheduled_ = false;
};

}  // namespace ui
