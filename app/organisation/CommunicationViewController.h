#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chatlist/buddy/ChatBuddyGroupSelPopupVCDelegate.h"
#include "chatlist/buddy/ChatBuddyHubDelegate.h"
#include "core/AuthDelegates.h"
#include "core/HubScreen.h"
#include "core/MenuBaseViewController.h"
#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "organisation/tree/CheckedCountsReceiver.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "profile/CommunicationVCDelegate.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/popup/SubMenuViewController.h"

class ChatBuddyListLayout;
class EtcFuncLayout;
class HubRoomPage;
class OrganogramListLayout;
class RP_ChatRoomListItem_R;
class RP_DptGrp_R;
class RP_DptUser_R;

// The older generation's main screen: four pages (buddies, chat rooms, organisation, extra
// functions) side by side in a paging view under five title bars and a tab strip. It decides the
// visible bar, routes the bars' actions to the pages, brings up the older sign-in when no silent
// re-sign-in is possible, creates chat rooms from picks and adds buddies.
class CommunicationViewController : public MenuBaseViewController,
                                    public HubScreen,
                                    public LoginViewDelegate,
                                    public SubMenuVCDelegate,
                                    public ChatBuddyGroupSelPopupVCDelegate,
                                    public ChatBuddyHubDelegate,
                                    public CommunicationVCDelegate,
                                    public CheckedCountsReceiver,
                                    public ui::ScrollViewDelegate,
                                    public TcpReceiverDelegate {
  public:
    using GroupList = std::optional<entity::ModelList<RP_DptGrp_R>>;
    using UserList = std::optional<entity::ModelList<RP_DptUser_R>>;

    static constexpr double titleHeight = 50;
    static constexpr double tabHeight = 45;
    static constexpr int pageCount = 4;

    // The main bar: menu, chat icon, title and search.
    class CommnicationTitleBar : public UIRelativeLayout {
      public:
        CommnicationTitleBar();
        void onMenuClick();
        void onSearchClick();
        std::weak_ptr<CommunicationViewController> parentVC;
        std::shared_ptr<ui::Button> menuButton;
        std::shared_ptr<ui::ImageView> titleImage;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> searchButton;
    };

    // The search bar of the chat-room and organisation pages.
    class SearchTitleBar : public UIRelativeLayout, public ui::TextFieldDelegate {
      public:
        SearchTitleBar();
        void onBackClick();
        void onClearClick();
        // Shows the clear button only when the text after the edit is not empty.
        void updateClearButton(ui::TextField& textField, ui::TextRange range, const std::string& replacement);
        bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                           const std::string& replacement) override;
        bool textFieldShouldReturn(ui::TextField& textField) override;
        std::weak_ptr<CommunicationViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<InsetTextField> searchTextView;
        std::shared_ptr<ui::Button> clearButton;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    // What the selection bars share: back, the count, and action buttons at the right edge.
    class SelectionBar : public UIRelativeLayout {
      public:
        SelectionBar();
        std::weak_ptr<CommunicationViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> selCntTextView;

      protected:
        std::shared_ptr<ui::Button> actionButton(const std::string& image, double right);
        void setRightMargin(const std::shared_ptr<ui::Button>& button, double right);
    };

    class ChatBuddyTitleBar : public SelectionBar {
      public:
        ChatBuddyTitleBar();
        void setSelectionCount(std::int64_t ownGroups, std::int64_t orgGroups, std::int64_t users,
                               std::int64_t orgUsers);
        void onBackClick();
        void onNewChat();
        void onNewMessage();
        void onSubMenu();
        std::optional<std::int64_t> selectedGrpCount;
        std::optional<std::int64_t> selectedOrgaGrpCount;
        std::optional<std::int64_t> selectedUserCount;
        std::optional<std::int64_t> selectedOrgaUserCount;
        std::shared_ptr<ui::Button> newChatButton;
        std::shared_ptr<ui::Button> newMessageButton;
        std::shared_ptr<ui::Button> subMenuButton;
    };

    class OrganogramTitleBar : public SelectionBar {
      public:
        OrganogramTitleBar();
        void setSelectionCount(std::int64_t groups, std::int64_t users);
        void onBackClick();
        void onNewChat();
        void onNewMessage();
        void onAddBuddy();
        std::optional<std::int64_t> selectedOrgaGrpCount;
        std::optional<std::int64_t> selectedOrgaUserCount;
        std::shared_ptr<ui::Button> newChatButton;
        std::shared_ptr<ui::Button> newMessageButton;
        std::shared_ptr<ui::Button> addBuddyButton;
    };

    class ChatRoomTitleBar : public SelectionBar {
      public:
        ChatRoomTitleBar();
        void setSelectionCount(std::int64_t rooms);
        void onBackClick();
        void onEdit();
        void onExit();
        std::optional<std::int64_t> selectedRoomCount;
        std::shared_ptr<ui::Button> editRoomButton;
        std::shared_ptr<ui::Button> exitRoomButton;
    };

    // The address book's selection bar; no screen shows it and the hub ignores its codes 40-43.
    class PrivateAddrTitleBar : public SelectionBar {
      public:
        PrivateAddrTitleBar();
        void onBackClick();
        void onAddUser();
        void onEdit();
        void onDelete();
        std::optional<std::int64_t> selectedGrpCount;
        std::optional<std::int64_t> selectedUserCount;
        std::shared_ptr<ui::Button> addUserButton;
        std::shared_ptr<ui::Button> editButton;
        std::shared_ptr<ui::Button> deleteButton;
    };

    // The four tabs under the title area, with a mark that follows the page view.
    class CommnicationTabBar : public UIRelativeLayout {
      public:
        static constexpr double tabWidth = 79.25;
        static constexpr double separatorWidth = 1;
        CommnicationTabBar();
        void moveToTab(const ui::Control& sender);
        // The mark under the tab of the page at offset `x` of pages `pageWidth` wide, between two
        // tabs while the pages scroll; it stops under the fourth.
        void moveSelectionMark(double x, double pageWidth);
        void selectTab(std::int64_t tab);
        std::weak_ptr<CommunicationViewController> parentVC;
        std::shared_ptr<UILinearLayout> buttonsLayout;
        std::shared_ptr<ui::Button> button1;
        std::shared_ptr<ui::View> bar1;
        std::shared_ptr<ui::Button> button2;
        std::shared_ptr<ui::View> bar2;
        std::shared_ptr<ui::Button> button3;
        std::shared_ptr<ui::View> bar3;
        std::shared_ptr<ui::Button> button4;
        std::shared_ptr<ui::View> backView;
        std::shared_ptr<ui::View> backButtonView;
        std::shared_ptr<ui::View> backButtonLineView;
    };

    // Makes core open this screen.
    static void registerFactory();

    CommunicationViewController();
    ~CommunicationViewController() override;

    std::shared_ptr<CommnicationTitleBar> titleBar;
    std::shared_ptr<ChatRoomTitleBar> chatRoomTitleBar;
    std::shared_ptr<ChatBuddyTitleBar> chatBuddyTitleBar;
    std::shared_ptr<OrganogramTitleBar> organogramTitleBar;
    std::shared_ptr<SearchTitleBar> searchTitleBar;
    std::shared_ptr<CommnicationTabBar> tabBar;
    std::shared_ptr<ui::ScrollView> pageLayout;
    std::shared_ptr<HubRoomPage> chatRoomListLayout;
    std::shared_ptr<ChatBuddyListLayout> chatBuddyListLayout;
    std::shared_ptr<OrganogramListLayout> organogramListLayout;
    std::shared_ptr<EtcFuncLayout> etcFuncLayout;
    std::shared_ptr<SubMenuViewController> subMenuVC;
    std::shared_ptr<ui::ImageView> noBlinkScreen;
    std::weak_ptr<LoginViewDelegate> loginDelegate;
    std::int64_t previousPage = 0;

    // --- pages and bars
    void onCreateChatRoom(const ui::Notification& notification);
    void loadSignIn();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void moveToPage(std::int64_t page);
    void loadPageData(std::int64_t page);
    void onPageChanged(std::int64_t page);
    // The page under the page view's offset, 1 to 4.
    std::int64_t currentPage() const;
    void updateChatRoomTitleBar(std::int64_t rooms);
    void updateChatBuddyTitleBar(int ownGroups, int orgGroups, int otherUsers, int orgUsers) override;
    void updateOrganogramTitleBar(int groups, int users) override;
    void showMainTitleBar();
    void showSearchBar(bool on);
    void selectSubMenu(int code) override;
    void startSearch();
    void search(const std::string& keyword);
    void openShortMessage(const UserList& members);

    // --- chat rooms and buddies
    void requestCreateChatRoom(const GroupList& groups, const UserList& users,
                               const UserList& invitees) override;
    void requestCreateChatRoom(const Groups& groups, const Users& users, const Users& invitees) override;
    void addBuddies(const std::string& groupIds, const std::string& userIds) override;
    void addBuddies(const std::optional<std::string>& groupIds, const std::optional<std::string>& userIds);
    void requestJoin(const std::optional<std::string>& groupIds, const std::optional<std::string>& userIds,
                     std::optional<std::int32_t> target);
    void onBuddyGroupSelected(const std::optional<std::string>& groupIds,
                              const std::optional<std::string>& userIds, std::int32_t groupId) override;
    void presentSendMessage(const GroupList& groups, const UserList& users) override;
    // A composer a member profile opened over the hub.
    void presentComposer(const std::shared_ptr<ui::ViewController>& composer) override;
    void presentSendMessage(const Groups& groups, const Users& users) override;
    void handleCommunicationResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                                     const std::optional<std::string>& data, const std::string& requestKey);
    void openCreatedChatRoom(const std::shared_ptr<RP_ChatRoomListItem_R>& room);
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // --- sign-in
    using MenuBaseViewController::openMenu;
    // After an unlock: the menu without animation.
    void openMenu() override { openMenu(false); }
    void onLoginFinished() override;
    void onChangeScreenGeneration() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void innerAppDidBecomeActive(const ui::Notification& notification) override;

  private:
    std::shared_ptr<CommunicationViewController> self();
    void showToastKey(const std::string& key);
    void layoutPages();
    void setSearchField(bool focused);
    void signInWhenFree();
    void checkSignInWhenFree();
    // A sign-in asked for while another screen was up comes once that screen has gone.
    bool signInPending_ = false;
};
