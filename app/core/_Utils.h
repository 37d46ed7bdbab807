#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TopViewController.h"
#include "platform/render/Color.h"
#include "ui/layout/UIRelativeLayout.h"

class CommonDialogDelegate;

namespace ui {
class Image;
class Label;
class TabBarController;
}  // namespace ui

// Telling the user something from code without a screen at hand: toasts, one-button alerts, the
// text of a failed transport and the presence image of a member. Toasts and alerts go through the
// main queue, so any thread and any network callback may call them.
class _Utils {
  public:
    static _Utils& shared();

    // The view tag of the lock cover.
    const int tagLockScreen = 1000;

    // The view one toast draws: a label with 10 points on each side, white 14-point Helvetica,
    // centred, any number of lines.
    class MessagePopup : public UIRelativeLayout {
      public:
        explicit MessagePopup(const ui::Rect& frame);
        // Fades out in 0.3 s and removes itself.
        virtual void dismissWithAlphaAnimation();

        std::shared_ptr<ui::Label> messageTextView;
        static constexpr double sideMargin = 10;
    };

    // Toast geometry: what showToast computes for a message of measured height `textHeight` on a
    // view of `viewSize` with a main tab bar of `tabBarHeight` (0 when none has loaded).
    static ui::Rect toastFrame(double textHeight, ui::Size viewSize, double tabBarHeight);
    static constexpr double toastFontSize = 14;
    // Seconds 0 means this long.
    static constexpr double defaultToastSeconds = 5;
    static constexpr double toastFadeSeconds = 0.3;

    // On the top controller's view, on the main queue. Callers pass black at 80 % and white.
    void showToast(const std::string& message, const ui::Color& backgroundColour, const ui::Color& textColour,
                   float durationSeconds);
    // The usual toast: black at 80 %, white text, for 2.5 seconds.
    void showBriefToast(const std::string& message);
    // One "COMMON_OK" button on the top controller, on the main queue.
    void showAlert(const std::string& message, const std::shared_ptr<CommonDialogDelegate>& delegate,
                   int tag);
    // The text of a failed transport in the current language.
    std::string errorMessageKey(std::int32_t status);
    // The key errorMessageKey looks up.
    static std::string errorKeyOf(std::int32_t status);
    // The small catalogue image of a member's presence.
    std::shared_ptr<ui::Image> presenceImage(std::int32_t presence);
    static std::string presenceImageName(std::int32_t presence);

    // The tabbed main screen records its tab bar when its view loads; toasts float above it.
    static void setMainTabBarController(const std::shared_ptr<ui::TabBarController>& controller);
    static double mainTabBarHeight();

  private:
    _Utils() = default;
};
