/*
 * Shows the bundled launch picture on white, filled and cropped to the view; viewDidLayoutSubviews
 * stretches it to the view's bounds after each size change.
 */
#include "core/LaunchVC.h"

#include "core/AppFunc.h"
#include "platform/uikit/ImageView.h"

void LaunchVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    imageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("Default-568h.png"));
    imageView->setContentMode(ui::ContentMode::aspectFill);
    imageView->setClipsToBounds(true);
    view()->addSubview(imageView);
}

void LaunchVC::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    imageView->setFrame(view()->bounds());
}
