#pragma once

#include <array>
#include <memory>

#include "platform/services/WebView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/CustomPageControl.h"
#include "ui/layout/UIRelativeLayout.h"

// The older generation's help: a title bar with a back button over four local pages paged
// sideways, with a page indicator. Nothing in the application opens it; a caller presents it.
class HelpViewController : public BaseViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr int pageCount = 4;
    static constexpr double titleHeight = 50;

    class HelpTitleBar : public UIRelativeLayout {
      public:
        explicit HelpTitleBar(const ui::Rect& frame);
        std::weak_ptr<HelpViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        void onBackClick();
    };

    class HelpView : public UIRelativeLayout {
      public:
        explicit HelpView(const ui::Rect& frame);
        std::shared_ptr<ui::WebView> webView;
    };

    // The size of one page in a window of `windowSize` with a status bar of `statusBarHeight`
    // (a hidden bar counts as 20).
    static ui::Size pageSize(ui::Size windowSize, double statusBarHeight);
    // The page shown at a horizontal offset, halves rounded away from zero.
    static int pageAt(double offset, double width);

    std::shared_ptr<HelpTitleBar> titleBar;
    std::shared_ptr<ui::ScrollView> pageLayout;
    std::shared_ptr<CustomPageControl> pgControl;
    std::array<std::shared_ptr<HelpView>, pageCount> helpViews;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    void placePages();
};
