#pragma once

namespace ui {

class GestureRecognizer;
class Touch;

// What a screen may decide about its recognisers; every answer defaults to the platform's.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;

    // Asked when the recogniser is about to leave the possible state; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    // Asked when a touch begins on the recogniser's view or inside it; false hides it from the recogniser.
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) { return true; }
    // True lets both recognise from the same touches.
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer& recognizer,
                                                                    GestureRecognizer& other) {
        return false;
    }
};

}  // namespace ui
