#pragma once

#include <memory>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Label.h"
#include "profile/MyProfileEditCellVCDelegate.h"
#include "profile/ProfileTopBaseLayout.h"
#include "ui/base/TableBaseViewController.h"

class ProfileData;

// The own profile's edit screen: the same six rows, of which only the personal notice is editable;
// a tap on it opens the value editor. A saved value goes on to the opener.
class MyProfileEditViewController : public TableBaseViewController,
                                    public TcpReceiverDelegate,
                                    public MyProfileEditCellVCDelegate {
  public:
    static constexpr const char* DEF_PROFILEBASEVIEW_NAME = "profileEditBaseView";

    class MyProfileTopLayout : public ProfileTopBaseLayout {
      public:
        MyProfileTopLayout();
        std::shared_ptr<ui::Label> titleTextView;
    };

    MyProfileEditViewController();
    ~MyProfileEditViewController() override;

    // The screen that opened this one; held strongly, as the opener expects.
    std::shared_ptr<MyProfileEditCellVCDelegate> cellEditDelegate;
    std::shared_ptr<MyProfileTopLayout> profileLayout;

    void onProfileEdited(int index, const std::string& content) override;
    void openCellEditor(const ui::IndexPath& indexPath, const std::shared_ptr<ProfileData>& row);

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    void selectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double rowHeight(ui::TableView&, const ui::IndexPath&) override { return 60; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
