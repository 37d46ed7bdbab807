#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/UIRelativeLayout.h"

class CommunicationVCDelegate;
class RP_DptUser_R;

// The older generation's member search, opened from the slide-out menu: a keyword in a blue bar,
// the matching members as tree rows, and once rows are checked a selection bar whose chat, message
// and buddy actions close the screen and hand the members to the hub.
class SearchViewController : public TableBaseViewController, public TcpReceiverDelegate {
  public:
    static constexpr const char* DEF_DPTGROUPVIEW_NAME = "dptGroupView";
    static constexpr const char* DEF_DPTUSERVIEW_NAME = "dptUserView";
    static constexpr double barHeight = 50;

    // The search bar: back, keyword, clear.
    class SearchTitleBar : public UIRelativeLayout, public ui::TextFieldDelegate {
      public:
        SearchTitleBar();
        void onBackClick();
        void onClearClick();
        void updateClearButton(const ui::TextField& textField, ui::TextRange range,
                               const std::string& replacement);
        bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                           const std::string& replacement) override;
        bool textFieldShouldReturn(ui::TextField& textField) override;

        std::weak_ptr<SearchViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<InsetTextField> searchTextView;
        std::shared_ptr<ui::Button> clearButton;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    // The selection bar: cancel, the number checked, chat, message, buddy.
    class OrganogramTitleBar : public UIRelativeLayout {
      public:
        OrganogramTitleBar();
        void onBackClick();
        void onNewChat();
        void onNewMessage();
        void onAddBuddy();
        void setSelectionCount(int groups, int users);
        void cancelSelection();

        std::weak_ptr<SearchViewController> parentVC;
        std::optional<int> selectedOrgaGrpCount;
        std::optional<int> selectedOrgaUserCount;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> selCntTextView;
        std::shared_ptr<ui::Button> newChatButton;
        std::shared_ptr<ui::Button> newMessageButton;
        std::shared_ptr<ui::Button> addBuddyButton;
    };

    // The profile folder registers its maker here; without one a member's row opens nothing. `hub`
    // is the hub screen the search was opened from, if it was, for the profile's chat and message.
    using ProfileMaker = std::function<std::shared_ptr<ui::ViewController>(
        const std::optional<std::string>& uID, std::int32_t uTY, std::weak_ptr<CommunicationVCDelegate> hub)>;
    static ProfileMaker& memberProfileMaker();

    // Makes core's slide-out menu open this screen.
    static void registerFactory();

    SearchViewController();
    ~SearchViewController() override;

    std::shared_ptr<OrganogramTitleBar> titleBar;
    std::shared_ptr<SearchTitleBar> searchTitleBar;

    void search(const std::string& text);
    std::optional<ui::IndexPath> indexPathOfUser(const std::shared_ptr<RP_DptUser_R>& user);
    void openProfile(const std::shared_ptr<RP_DptUser_R>& user);
    void clearAllChecks();
    void updateCheckedCount();
    void chatWithChecked();
    void messageToChecked();
    void addBuddiesWithChecked();
    void onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                    const std::optional<std::string>& data, const std::string& requestKey);

    // The checked members in list order.
    std::vector<std::shared_ptr<RP_DptUser_R>> checkedUsers() const;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 60; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    // Closes the screen, then hands the checked members on.
    void dismissWithCheckedUsers(
        std::function<void(const std::vector<std::shared_ptr<RP_DptUser_R>>&)> action);
    void showSearchBar(bool on);
};
