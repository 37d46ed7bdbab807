#pragma once

#include <memory>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "profile/MyProfileEditCellVCDelegate.h"
#include "profile/ProfileTopBaseLayout.h"
#include "ui/base/TableBaseViewController.h"

// The own profile of the older screens: head and six read-only rows from the login manager, read
// anew from the server on every appearance; the head's edit button opens the edit screen.
class MyProfileViewController : public TableBaseViewController,
                                public TcpReceiverDelegate,
                                public MyProfileEditCellVCDelegate {
  public:
    static constexpr const char* DEF_PROFILEBASEVIEW_NAME = "profileCellBaseView";

    class MyProfileTopLayout : public ProfileTopBaseLayout {
      public:
        MyProfileTopLayout();
        std::shared_ptr<ui::Button> editButton;
        void openMyProfileEdit();
    };

    // Makes core's slide-out menu open this screen.
    static void registerFactory();

    MyProfileViewController();
    ~MyProfileViewController() override;

    std::shared_ptr<MyProfileTopLayout> profileLayout;

    virtual void openMyProfileEdit();
    // Escape goes back, as the back button does.
    std::vector<ui::KeyCommand> keyCommands() override;
    void onProfileEdited(int index, const std::string& content) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    double rowHeight(ui::TableView&, const ui::IndexPath&) override { return 60; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
