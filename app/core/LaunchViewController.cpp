/*
 * Builds a launch screen on the scroll base: a logo and a centred white line on the brand colour,
 * with the status bar hidden.
 */
#include "core/LaunchViewController.h"

#include "core/AppFunc.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"

void LaunchViewController::viewDidLoad() {
    ScrollBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));

    logoImage = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("login_logo.png"));
    ControlHelper::addParams(*baseLayout, true, true, false, false, 134, 134, 0, 0, 0, 0)->baseView =
        logoImage;
    bottomLabel =
        ControlHelper::createLabel(*baseLayout, false, false, true, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 0, 0, 0, 10, 12);
    bottomLabel->setTextAlignment(ui::TextAlignment::center);
    bottomLabel->setText(bottomLine);
    baseLayout->addSubview(logoImage);
    baseLayout->addSubview(bottomLabel);

    // A tap hides the keyboard, which this screen never shows.
    std::weak_ptr<LaunchViewController> weak =
        std::static_pointer_cast<LaunchViewController>(shared_from_this());
    // Captures the controller weakly, so the recognizer, which the view owns, does not keep the
    // controller alive through its own closure.
    auto tap = std::make_shared<ui::TapGestureRecognizer>(weak, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->hideKeyboard();
    });
    tap->setDelegate(asGestureDelegate());
    view()->addGestureRecognizer(tap);

    // Records the screen layout's current height as the scroll height, then asks for the status
    // bar to be redrawn so prefersStatusBarHidden takes effect.
    scrollHeight = screenLayout->bounds().height();
    setNeedsStatusBarAppearanceUpdate();
}
