#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/AuthDelegates.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "signin/password/LoginSelectVC.h"
#include "ui/base/BaseVC.h"

// The settings tab of the newer main screen: version, login id, member sort order, the change of
// the simple password, the ways to the notification, IP-phone, call-history and bookmark screens,
// and logout.
class SettingVC : public BaseVC,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public TcpReceiverDelegate,
                  public LoginSelectDelegate,
                  public PinViewControllerDelegate,
                  public PatternViewControllerDelegate,
                  public FingerPrintViewControllerDelegate {
  public:
    enum class CellType { normal = 0, alignment = 1 };
    enum class Cells {
        versionName = 0,
        loginId = 1,
        userAlignment = 2,
        editSimpleLogin = 3,
        logout = 4,
        notification = 5,
        ipPhone = 6,
        callHistory = 7,
        bookmark = 8
    };
    // None for a raw value outside the cases.
    static std::optional<CellType> cellTypeOf(int rawValue);
    static std::optional<Cells> cellsOf(int rawValue);
    // The cellName a row's cell receives.
    static const char* cellNameOf(Cells cell);

    static constexpr double rowHeight = 88;
    static constexpr double titleBarHeight = 50;

    // Makes core's main screen put this screen in its tab.
    static void registerFactory();

    std::shared_ptr<ui::TableView> settingTableView;
    std::shared_ptr<ui::Label> lblTitle;
    std::vector<std::pair<Cells, CellType>> cellList;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    virtual void makeCellList();
    virtual void handleRowTap(long row);
    virtual void openLoginSelect();
    // The notification, IP-phone, call-history and bookmark screens, presented over the tab.
    virtual void openScreenOfRow(Cells cell);
    virtual void openSimpleLoginRegistration(int method);
    virtual void showSimplePasswordChanged();
    virtual void startLogout();
    virtual void requestClearDeviceToken();
    virtual void requestLogout();
    virtual void closeAllAndSuspend();

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    void onSelectLoginType(int type) override { openSimpleLoginRegistration(type); }
    // Each lock screen reports its registration; leaving it with its back button says nothing.
    void onAuthSuccess() override { showSimplePasswordChanged(); }
    void onAuthCancel() override {}

  private:
    std::shared_ptr<SettingVC> self();
    void send(std::string_view key, const std::optional<std::string>& body);
};
