#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeLayout.h"

class UserBookMarkLayout;
class AdminBookMarkLayout;

// The bookmark screen of the older screens: two tabs over two paging lists, the user's bookmarks
// and the administrator's, both filled from one request each time the screen comes into view.
class BookMarkViewController : public BaseViewController,
                               public TcpReceiverDelegate,
                               public ui::ScrollViewDelegate {
  public:
    static constexpr double titleBarHeight = 50;
    static constexpr double tabBarHeight = 45;
    static constexpr double tabWidth = 159.5;

    class BookMarkTitleBar : public UIRelativeLayout {
      public:
        BookMarkTitleBar();
        std::weak_ptr<BookMarkViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        void onBackClick();

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    class BookMarkTabBar : public UIRelativeLayout {
      public:
        BookMarkTabBar();
        std::weak_ptr<BookMarkViewController> parentVC;
        std::shared_ptr<UILinearLayout> buttonsLayout;
        std::shared_ptr<ui::Button> button1;
        std::shared_ptr<ui::View> bar1;
        std::shared_ptr<ui::Button> button2;
        std::shared_ptr<ui::View> backView;
        std::shared_ptr<ui::View> backButtonView;
        virtual void moveToTab(const ui::Button* sender);
        // `pageWidth` is the width of one page: the indicator covers the tab of the page on show.
        virtual void moveTabIndicator(double x, double pageWidth);

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    BookMarkViewController();

    std::shared_ptr<BookMarkTitleBar> titleBar;
    std::shared_ptr<BookMarkTabBar> tabBar;
    std::shared_ptr<ui::ScrollView> pageLayout;
    std::shared_ptr<UserBookMarkLayout> userBookMarkLayout;
    std::shared_ptr<AdminBookMarkLayout> adminBookMarkLayout;

    // Page counted from 1.
    virtual void moveToPage(int page);
    // Sends "MyBookmarkList"; the answer fills both pages.
    void requestBookmarks();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    double windowWidth() const;
    void layoutPages();
    void endRefreshing();
};
