#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/services/ContactPickerViewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "profile/PrivateAddrUserEditVCDelegate.h"
#include "profile/ProfileEditBaseView.h"
#include "profile/ProfileTopBaseLayout.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/layout/InsetTextField.h"

class ProfileData;
class RP_DptUser_R;

// Registers a contact of the private address book, or edits one, in a form of nine rows; the
// top bar imports a person from the device's contacts and saves. After the server has taken the
// contact the screen closes and tells its delegate.
class PrivateAddrUserEditViewController : public TableBaseViewController,
                                          public TcpReceiverDelegate,
                                          public ui::ContactPickerDelegate {
  public:
    static constexpr const char* DEF_PRIVATEEDITVIEW_NAME = "privateEditView";
    static constexpr double topBarHeight = 110;
    static constexpr int rowCountValue = 9;

    // One row of the form: the title and a field for the value.
    class PrivateEditView : public ProfileEditBaseView, public ui::TextFieldDelegate {
      public:
        PrivateEditView();

        std::optional<ui::IndexPath> idxPath;
        std::weak_ptr<PrivateAddrUserEditViewController> parentVC;
        std::shared_ptr<InsetTextField> contentEditText;
        std::shared_ptr<ui::View> editBottomLineVIew;

        void textFieldDidEndEditing(ui::TextField& textField) override;
        bool textFieldShouldReturn(ui::TextField& textField) override;
        void setData(const std::shared_ptr<ProfileData>& data) override;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    // The head: back, title, import and confirm.
    class PrivateAddrPopupTopLayout : public ProfileTopBaseLayout {
      public:
        PrivateAddrPopupTopLayout();

        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> addrBookButton;
        std::shared_ptr<ui::Button> confirmButton;

        virtual void onAddrBookClick();
        virtual void onConfirmClick();

      private:
        std::shared_ptr<PrivateAddrUserEditViewController> owner() const;
    };

    PrivateAddrUserEditViewController();
    ~PrivateAddrUserEditViewController() override;

    std::optional<bool> isCreate;
    std::weak_ptr<PrivateAddrUserEditVCDelegate> delegate;
    std::optional<std::int32_t> currentGroupType;
    std::optional<std::int32_t> currentGroupId;
    std::optional<std::string> currentGroupName;
    std::shared_ptr<RP_DptUser_R> currentDptUser;
    std::shared_ptr<RP_DptUser_R> usingDptUser;
    std::shared_ptr<PrivateAddrPopupTopLayout> profileLayout;

    // Makes the member profile open this editor for a private contact.
    static void registerFactory();

    void didSelectContact(ui::ContactPickerViewController& picker, const ui::Contact& contact) override;
    void contactPickerDidCancel(ui::ContactPickerViewController& picker) override;
    virtual void focusNextRow(const ui::IndexPath& indexPath);
    virtual void openContactPicker();
    // Ends editing of every row, then saves once their values are in.
    virtual void confirm();
    virtual void saveContact();
    // A row's field ended editing with this text.
    virtual void rowEdited(const ui::IndexPath& indexPath, const std::string& text);
    void handleSaveResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                            const std::optional<std::string>& data, const std::string& requestKey);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    double rowHeight(ui::TableView&, const ui::IndexPath&) override { return 60; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // The form's rows as records (absent before the first appearance).
    std::shared_ptr<ProfileData> row(long index) const;

  private:
    void buildForm();
    void showUsingValues();
};
