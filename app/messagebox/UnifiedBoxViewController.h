#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/MenuBaseViewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/popup/PeriodMenuViewController.h"

class ChatLogListLayout;
class MessageListLayout;

// The storage box: the message list by box (page 1) and the stored chat logs (page 2) side by side
// in a paging view, under a title area that shows the title, the search bar or the selection bar of
// the page on screen, and a two-tab bar that follows the paging.
class UnifiedBoxViewController : public MenuBaseViewController,
                                 public ui::ScrollViewDelegate,
                                 public PeriodMenuVCDelegate {
  public:
    static constexpr double barHeight = 50;
    static constexpr double tabBarHeight = 45;
    static constexpr double pageTop = barHeight + tabBarHeight;

    class UnifiedBoxTitleBar : public UIRelativeLayout {
      public:
        UnifiedBoxTitleBar();
        std::weak_ptr<UnifiedBoxViewController> parentVC;
        std::shared_ptr<ui::Button> menuButton;
        std::shared_ptr<ui::ImageView> titleImage;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> searchButton;
        std::shared_ptr<ui::Button> periodButton;
        void setPeriodText(std::optional<int> tag);
    };

    class SearchTitleBar : public UIRelativeLayout, public ui::TextFieldDelegate {
      public:
        SearchTitleBar();
        std::weak_ptr<UnifiedBoxViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<InsetTextField> searchTextView;
        std::shared_ptr<ui::Button> clearButton;
        std::shared_ptr<ui::Button> periodButton;
        void setPeriodText(std::optional<int> tag);
        bool textFieldShouldReturn(ui::TextField& textField) override;
        bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                           const std::string& replacement) override;
    };

    // A selection bar: back, the number of checked rows, and the bar's action at the right. The
    // codes are what its two buttons hand to `onTitleBarAction`.
    class SelectionTitleBar : public UIRelativeLayout {
      public:
        SelectionTitleBar(int backCode, int actionCode, const std::string& actionImage);
        std::weak_ptr<UnifiedBoxViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> selCntTextView;
        std::shared_ptr<ui::Button> deleteButton;
        // Each bar's own count field.
        virtual void setSelectedCount(int count) = 0;

      protected:
        virtual void onBackClick();
        virtual void onDeleteClick();
        int backCode_;
        int actionCode_;
    };
    class MessageTitleBar : public SelectionTitleBar {
      public:
        MessageTitleBar() : SelectionTitleBar(70, 71, "navigation_delete.png") {}
        std::optional<int> selectedMsgCount;
        void setSelectedCount(int count) override { selectedMsgCount = count; }
    };
    class IPTMsgTitleBar : public SelectionTitleBar {
      public:
        IPTMsgTitleBar() : SelectionTitleBar(80, 81, "navigation_delete.png") {}
        std::optional<int> selectedMsgCount;
        void setSelectedCount(int count) override { selectedMsgCount = count; }
    };
    class CallHistoryTitleBar : public SelectionTitleBar {
      public:
        CallHistoryTitleBar() : SelectionTitleBar(90, 91, "navigation_delete.png") {}
        std::optional<int> selectedCallCount;
        void setSelectedCount(int count) override { selectedCallCount = count; }
    };
    // Its buttons clear the chat-log marks and ask to delete the checked logs themselves.
    class ChatLogTitleBar : public SelectionTitleBar {
      public:
        ChatLogTitleBar();
        std::optional<int> mSelectedRoomCount;
        std::shared_ptr<ui::Button>& exitRoomButton = deleteButton;
        void setSelectedCount(int count) override { mSelectedRoomCount = count; }

      protected:
        void onBackClick() override;
        void onDeleteClick() override;
    };

    class UnifiedBoxTabBar : public UIRelativeLayout {
      public:
        static constexpr double tabWidth = 159.5;
        static constexpr double maxHighlightOffset = 160;
        UnifiedBoxTabBar();
        std::weak_ptr<UnifiedBoxViewController> parentVC;
        std::shared_ptr<UILinearLayout> buttonsLayout;
        std::shared_ptr<ui::Button> button1;
        std::shared_ptr<ui::View> bar1;
        std::shared_ptr<ui::Button> button2;
        std::shared_ptr<ui::View> backView;
        std::shared_ptr<ui::View> backButtonView;
        std::shared_ptr<ui::View> backButtonLineView;
        void followScroll(double x);
        void selectTab(int page);
        void moveToTab(const ui::View& sender);
    };

    // Makes core open this screen, from the menu and for a message-box push.
    static void registerFactory();

    UnifiedBoxViewController();

    std::shared_ptr<UnifiedBoxTitleBar> titleBar;
    std::shared_ptr<ChatLogTitleBar> chatLogTitleBar;
    std::shared_ptr<MessageTitleBar> messageTitleBar;
    std::shared_ptr<IPTMsgTitleBar> iptMsgTitleBar;
    std::shared_ptr<CallHistoryTitleBar> callHistoryTitleBar;
    std::shared_ptr<SearchTitleBar> searchTitleBar;
    std::shared_ptr<UnifiedBoxTabBar> tabBar;
    std::shared_ptr<ui::ScrollView> pageLayout;
    std::shared_ptr<ChatLogListLayout> chatLogListLayout;
    std::shared_ptr<MessageListLayout> messageListLayout;
    std::shared_ptr<PeriodMenuViewController> periodMenuVC;
    int previousPage = 0;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    virtual void moveToPage(int page);
    virtual void loadPage(int page);
    virtual void onPageSelected(int page);
    virtual void updateChatLogTitleBar(int count);
    virtual void updateMessageTitleBar(int count);
    virtual void showSearchBar(bool show);
    void onSelectPeriod(int tag) override;
    virtual void enterSearchMode();
    virtual void searchCurrentPage(const std::string& keyword);
    virtual void onTitleBarAction(int code);
    // Presents the period menu, not animated.
    void openPeriodMenu();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The page the paging view shows (1 or 2), as the scrolling reports it.
    int currentPage() const;

  private:
    // 0 for page 1, 1 for page 2.
    int pageIndex() const;
    // The width and height the pages take.
    ui::Size pageSize() const;
    void placePages();
    std::shared_ptr<UnifiedBoxViewController> self();
};
