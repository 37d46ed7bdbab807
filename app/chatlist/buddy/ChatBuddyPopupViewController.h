#pragma once

#include <memory>
#include <optional>
#include <string>

#include "chatlist/buddy/ChatBuddyPopupLayout.h"
#include "chatlist/buddy/ChatBuddyPopupVCDelegate.h"
#include "organisation/picker/OrganogramPopupLayout.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/layout/AddingLayoutPopupBaseViewController.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeLayout.h"

// The full-screen picker of buddies, buddy groups and organisation members: the choice as chips,
// the buddy tree on page 1 and the organisation tree on page 2. Its opener sets one delegate,
// `canGroupSelect`, `titleBase` and maybe the earlier choice, and presents it.
class ChatBuddyPopupViewController : public AddingLayoutPopupBaseViewController,
                                     public ui::ScrollViewDelegate {
  public:
    static constexpr double barHeight = 50;
    static constexpr double tabBarHeight = 45;
    static constexpr double relayoutDuration = 0.35;

    // The search bar of the organisation page.
    class SearchTitleBar : public UIRelativeLayout, public ui::TextFieldDelegate {
      public:
        SearchTitleBar();
        void onBackClick();
        void onClearClick();
        bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                           const std::string& replacement) override;
        bool textFieldShouldReturn(ui::TextField& textField) override;

        std::weak_ptr<ChatBuddyPopupViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<InsetTextField> searchTextView;
        std::shared_ptr<ui::Button> clearButton;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    class ChatBuddyPopupTitleBar : public UIRelativeLayout {
      public:
        ChatBuddyPopupTitleBar();
        void onBackClick();
        void onSearchClick();
        void onConfirmClick();
        virtual void setConfirmEnabled(bool on);
        virtual void updateCount(long count);

        std::weak_ptr<ChatBuddyPopupViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::ImageView> titleImage;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> searchButton;
        std::shared_ptr<ui::Button> confirmButton;
    };

    class ChatBuddyPopupTabBar : public UIRelativeLayout {
      public:
        static constexpr double tabWidth = 159.5;
        static constexpr double maxIndicatorMargin = 640;

        ChatBuddyPopupTabBar();
        void moveToTab(const ui::Control& sender);
        virtual void moveIndicator(double x);
        virtual void setSelectedTab(int tab);

        std::weak_ptr<ChatBuddyPopupViewController> parentVC;
        std::shared_ptr<UILinearLayout> buttonsLayout;
        std::shared_ptr<ui::Button> button1;
        std::shared_ptr<ui::View> bar1;
        std::shared_ptr<ui::Button> button2;
        std::shared_ptr<ui::View> backView;
        std::shared_ptr<ui::View> backButtonView;
        std::shared_ptr<ui::View> backButtonLineView;
    };

    ChatBuddyPopupViewController();

    std::optional<bool> canGroupSelect;
    // The picker holds its listeners: its opener may not outlive it.
    std::shared_ptr<ChatBuddyPopupVCDelegate> delegate;
    std::shared_ptr<ChatBuddyTODelegate> TODelegate;
    std::shared_ptr<ChatBuddyCCDelegate> CCDelegate;
    std::optional<std::string> titleBase;
    std::shared_ptr<ChatBuddyPopupTitleBar> titleBar;
    std::shared_ptr<SearchTitleBar> searchTitleBar;
    std::shared_ptr<ChatBuddyPopupTabBar> tabBar;
    std::shared_ptr<ui::ScrollView> pageLayout;
    std::shared_ptr<ChatBuddyPopupLayout> chatBuddyPopupLayout;
    std::shared_ptr<OrganogramPopupLayout> organogramPopupLayout;
    std::optional<entity::ModelList<RP_DptUser_R>> prevSelectedUsers;
    std::optional<entity::ModelList<RP_DptGrp_R>> prevSelectedGroups;
    std::optional<bool> canEmptyConfirm;
    int previousPage = 0;

    virtual void onPageScrolled(double x);
    virtual void moveToPage(int page);
    virtual void selectTab(int tab);
    virtual void setSearchMode(bool on);

    // Already chosen: groups by gID, users by getUserId.
    bool isChosen(const RP_DptGrp_R& group) const;
    bool isChosen(const RP_DptUser_R& user) const;
    // A tree's row was checked or unchecked.
    void groupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group);
    void userCheckChanged(const std::shared_ptr<RP_DptUser_R>& user);

    void removeGroupIcon(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void removeUserIcon(const std::shared_ptr<RP_DptUser_R>& user) override;
    void groupIconRemoved(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void userIconRemoved(const std::shared_ptr<RP_DptUser_R>& user) override;
    void selectionChanged() override;
    // Confirm: the picker closes and then hands over the choice.
    virtual void onConfirm();
    // The choice split into groups and users, in the order chosen.
    std::pair<ChosenGroups, ChosenUsers> chosen() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Escape leaves the search as the search bar's "<" does, else closes the picker as the title
    // bar's "<" does, choosing nothing.
    std::vector<ui::KeyCommand> keyCommands() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // The height of the pages: the window less the status bar, the bars and the chips when shown.
    double pageHeight(bool withChips) const;

  private:
    void placePages(double height);
    std::shared_ptr<ChatBuddyPopupViewController> self();
    bool prevSelectedAdded_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
