#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Notification.h"
#include "platform/foundation/Timer.h"
#include "platform/render/Geometry.h"

namespace ui {

class Responder;

// The on-screen keyboard as the screens see it: a responder that shows the keyboard becoming the
// first responder posts will-show at once and did-show after the animation on the run loop;
// resigning posts will-hide and did-hide. The user info carries the begin and end frames (window
// coordinates, as `std::shared_ptr<Rect>` values), the duration and the curve. The keyboard has a
// fixed height by device idiom; an input view replaces it by its own height, an accessory view
// adds its height. With a hardware keyboard attached (the desktop) the keyboard itself takes no
// room: only an input view or an accessory comes up, and with neither nothing shows.
class Keyboard {
  public:
    static constexpr const char* willShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* frameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* frameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* animationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* animationCurveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr const char* isLocalKey = "UIKeyboardIsLocalUserInfoKey";

    static constexpr double phoneHeight = 336;
    static constexpr double tabletHeight = 398;
    static constexpr double animationDuration = 0.25;
    // The keyboard's own curve; shifted left by 16 it is an AnimationOptions curve.
    static constexpr int animationCurve = 7;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    bool isHardwareKeyboardAttached() const { return hardwareKeyboard_; }
    void setHardwareKeyboardAttached(bool attached) { hardwareKeyboard_ = attached; }
    // Whether the responder, as first responder, brings the on-screen keyboard up.
    static bool usesOnScreenKeyboard(const Responder& responder);
    // Where the keyboard is (visible) or would slide to when hidden: below the window.
    const Rect& frame() const { return frame_; }

    // Reading a keyboard notification; none when the entry is missing or of another type.
    static std::optional<Rect> endFrame(const Notification& notification);
    static std::optional<Rect> beginFrame(const Notification& notification);
    static std::optional<double> duration(const Notification& notification);
    static std::optional<int> curve(const Notification& notification);

    // Called by Responder after each change of first responder.
    void responderDidBecomeFirst(Responder& responder);
    void responderDidResign(Responder& responder);

    // While one lives, a resign that hands over to another input keeps the keyboard up.
    class TransferScope {
      public:
        explicit TransferScope(bool active);
        ~TransferScope();
        TransferScope(const TransferScope&) = delete;
        TransferScope& operator=(const TransferScope&) = delete;

      private:
        bool active_;
    };

    // Hidden at once, without notifications (tests start clean). The hardware keyboard stays.
    void reset();

  private:
    Keyboard() = default;
    void post(const char* name, const Rect& begin, const Rect& end);
    void scheduleDid(const char* name, const Rect& begin, const Rect& end);

    void hide();

    bool visible_ = false;
    bool hardwareKeyboard_ = false;
    Rect frame_;
    int transferring_ = 0;
    std::shared_ptr<Timer> pendingDid_;
};

}  // namespace ui
