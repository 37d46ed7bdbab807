/*
 * Declares the employee search screen that finds members by name. It is its own table data source
 * and delegate, text field delegate and TCP receiver, so the table, the search field and the
 * channel all call back into this one object. Found members are kept in searchList and an optional
 * online filter in isOnline. The cell identifier, the row height and the text-field callbacks are
 * answered from that state, and server answers arrive through responseTcpData.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "organisation/chart/EmpSearchTopView.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"

class RP_DptUser_R;
class RP_NotifyStatusChanged_R;

// The employee search of the newer screens: members found by name over the whole company, with
// photo, presence, position, department and duty, optionally only those online.
class EmpSearchVC : public BaseVC,
                    public TcpReceiverDelegate,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ui::TextFieldDelegate {
  public:
    ~EmpSearchVC() override;

    // --- outlets
    std::shared_ptr<ui::TextField> searchTextField;
    // Declared with the field; the chart screen keeps its clear button hidden until the field
    // holds text.
    std::shared_ptr<ui::Button> clearButton;
    std::shared_ptr<ui::ImageView> onlineCheckImage;
    std::shared_ptr<ui::TableView> tableView;
    // The rest of the interface file.
    std::shared_ptr<EmpSearchTopView> topView;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> searchButton;
    std::shared_ptr<ui::Button> onlineButton;
    std::shared_ptr<ui::Label> onlineLabel;

    // --- state
    std::optional<entity::ModelList<RP_DptUser_R>> searchList;
    // Three states: unset, on or off.
    std::optional<bool> isOnline;
    // The reuse identifier for the result rows.
    std::string identifier = "EmpSearchUserCell";
    // Starts false for every new controller.
    bool isFocusdOnce = false;

    // --- actions and operations
    void onClickSearch();
    void onClickOnline();
    void onClickBack();
    void onClickClear();
    void handleCellTap(ui::GestureRecognizer& gesture);
    void onNotifyStatusChanged(const ui::Notification& notification);
    void updatePresence(const RP_NotifyStatusChanged_R& notice);
    void openProfile(const std::shared_ptr<RP_DptUser_R>& user);
    void search();
    void toggleOnline();
    // Takes the same edit arguments as shouldChangeCharactersInRange: the field, the UTF-16 range
    // and the replacement text.
    void updateClearButton(ui::TextField& textField, ui::TextRange range, const std::string& replacement);
    // Receives a subset of what responseTcpData gets: it has no request type, cache flag or cache
    // key.
    void onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                    const std::optional<std::string>& data, const RequestKey& requestKey);
    // Static, so it can serve as a sort comparator without an instance.
    static int compareByName(const RP_DptUser_R& a, const RP_DptUser_R& b);

    // --- life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // --- table, field, server
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Row selection is a no-op here; taps on rows are taken by handleCellTap through a gesture
    // recognizer instead.
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}
    bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::shared_ptr<EmpSearchVC> self();
};
