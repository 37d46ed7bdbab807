#pragma once

#include <memory>

#include "platform/services/WebView.h"
#include "platform/uikit/ViewController.h"

namespace ui::test {

// A screen showing a web view over its whole view.
class PageScreen : public ViewController {
  public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->addSubview(webView);
    }
    void viewDidLayoutSubviews() override { webView->setFrame(view()->bounds()); }
    std::shared_ptr<WebView> webView = std::make_shared<WebView>();
};

}  // namespace ui::test
