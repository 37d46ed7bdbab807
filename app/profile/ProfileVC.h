/*
 * Declares the screen that shows one person's profile as a table, with the screen itself as the
 * table's data source and delegate. The same object also serves as delegate to its head and detail
 * cells, the edit popup, the TCP channel, the message and mail composers and the sheet panel.
 * Their callbacks all come back to this one class. Public state holds the user records and a set
 * of optional identifiers filled in before the screen loads. Private helpers hold the sending,
 * dialling and applying steps that these callbacks share.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/bottomsheet/SheetPanelController.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "profile/ProfileMainCell.h"
#include "profile/ProfileSubCell.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/EditPopupView.h"

// Named here only, so the header can hold these types through shared pointers without their
// definitions.
class RP_DptUser_R;
class RP_UserDetail_R;
class Model;

// One person's profile of the newer screens: a head row and detail rows read from the server. A
// colleague's rows call, text, mail, keep a memo, open a chat or a note; the own profile is read-only
// but for the personal notice.
class ProfileVC : public BaseVC,
                  public ProfileMainCellDelegate,
                  public ProfileSubCellDelegate,
                  public editPopupDelegate,
                  public TcpReceiverDelegate,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public ui::MessageComposeViewControllerDelegate,
                  public ui::MailComposeViewControllerDelegate,
                  public SheetPanelControllerDelegate {
  public:
    // The height of the bar drawn by topBar, above the table.
    static constexpr double topBarHeight = 50;
    // Row counts of the two table layouts: seven for one's own profile, ten for a colleague's.
    static constexpr long ownRowCount = 7;
    static constexpr long memberRowCount = 10;

    std::shared_ptr<ui::TableView> profileTableView;
    std::shared_ptr<ui::Label> mainTitle;
    // The table's distance from the bottom; follows the keyboard.
    double tableViewConstraint = 0;
    // Both records are shared pointers to types declared only by name above, so this header never
    // touches their members.
    std::shared_ptr<RP_DptUser_R> userData;
    std::shared_ptr<RP_UserDetail_R> userDetail;
    // gID, gNM, gTY, uID and uTY are optional, so each can stay unset, and code that reads them
    // must check first.
    std::optional<std::int32_t> gID;
    std::optional<std::string> gNM;
    std::optional<std::int32_t> gTY;
    std::optional<std::string> uID;
    std::optional<std::int32_t> uTY;
    bool isMyProfile = false;

    virtual void registCell();
    virtual void requestUserDetail();
    void callTel2() override;
    void callMobile() override;
    void sendSMS() override;
    void sendEMail() override;
    void modifyMemo() override;
    void modifyNotice() override;
    // Receive the text from the edit popup, one for the personal notice and one for the memo.
    void requestPersonalNoti(const std::string& text) override;
    void requestSetUserMemo(const std::string& text) override;
    void createChat() override;
    void sendNote() override;

    void onClickBack();
    // Escape goes back, as the back button does.
    std::vector<ui::KeyCommand> keyCommands() override;
    // The note sheet: a backdrop tap closes it; a fast downward fling lowers it.
    void dismissSheetPanel();
    void panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) override;
    void handleResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                        const std::optional<std::string>& data, const std::string& requestKey);
    // Whether a stored number may be dialled: phone characters only, not blank.
    static bool isDiallable(const std::optional<std::string>& number);

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    // Two overloads, one per composer, told apart by the controller's type. Only the mail one
    // carries an optional error.
    void didFinishWithResult(ui::MessageComposeViewController& controller,
                             ui::MessageComposeResult result) override;
    void didFinishWithResult(ui::MailComposeViewController& controller, ui::MailComposeResult result,
                             const std::optional<std::string>& error) override;

    // Table callbacks, called by the table with this screen set as its data source and delegate.
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The keyboard height given here is what tableViewConstraint follows.
    void onKeyboardShow(double height, double duration, ui::AnimationOptions options) override;
    void onKeyboardHide(double height, double duration, ui::AnimationOptions options) override;

    std::shared_ptr<ui::View> topBar;
    std::shared_ptr<ui::Button> backButton;

  private:
    // Gives a shared pointer to this same screen, for handing itself out as a delegate or
    // receiver.
    std::shared_ptr<ProfileVC> self();
    void send(std::string_view key, const std::optional<std::string>& body);
    // Takes an optional number, the same type isDiallable checks.
    void callNumber(const std::optional<std::string>& number);
    void onCreateRoom(const std::shared_ptr<Model>& answer);
    void close();
    void applyPersonalNoti(const std::string& notice);
    void applyMemo(const std::optional<std::string>& memo);
};
