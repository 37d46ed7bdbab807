#pragma once

#include <memory>

#include "ui/layout/UIRelativeLayout.h"

class APNSData;

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The banner that slides down over the top of the screen when the application shows a push while
// it is in the foreground: the application's name, the push's text, a tap that opens the push's
// screen, and a close after three seconds.
class PushNotiView : public UIRelativeLayout {
  public:
    static constexpr double height = 63;
    static constexpr double slideDuration = 0.35;
    static constexpr double closeDelay = 3.0;
    static constexpr double messageLineHeight = 15;

    PushNotiView();
    explicit PushNotiView(const ui::Rect& frame);

    // A banner for the push over the key window; nothing while a lock screen is shown. Answers the
    // banner (none when nothing was shown).
    static std::shared_ptr<PushNotiView> show(const std::shared_ptr<APNSData>& apns);
    // Makes this banner the one core's push handling shows (PushNotiPresenter).
    static void install();

    void slideIn();
    void slideOut();
    // The close timer's action.
    void closePushView();
    // The tap's action: the banner goes at once and the push's screen opens.
    void openProperView();

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> titleView;
    std::shared_ptr<ui::Label> messageView;
    std::shared_ptr<ui::Label> timeView;
    std::shared_ptr<APNSData> __apns;

  private:
    void build();
    static void setStatusBarHidden(bool hidden);
};
