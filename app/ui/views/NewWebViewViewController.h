#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/services/WebView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

// One document (a downloaded attachment) under a blue title bar with a back button; the page is
// loaded again each time the screen appears.
class NewWebViewViewController : public BaseViewController {
  public:
    static constexpr double barHeight = 50;
    static constexpr double loadTimeout = 20;

    class TopBarLayout : public UIRelativeLayout {
      public:
        TopBarLayout();
        explicit TopBarLayout(const ui::Rect& frame);
        void onBackClick();

        std::weak_ptr<NewWebViewViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
    };

    NewWebViewViewController();

    void viewWillAppear(bool animated) override;
    // Escape goes back, as the back button does.
    std::vector<ui::KeyCommand> keyCommands() override;

    std::shared_ptr<TopBarLayout> topBarLayout;
    std::shared_ptr<ui::WebView> webView;
    std::optional<ui::URL> startURL;
    std::optional<std::string> titleStr;
};
