#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "profile/MyProfileEditCellVCDelegate.h"
#include "ui/base/EditBaseViewController.h"

class RP_MyInfo_S;
class RP_PersonalNoti_S;

// Edits one value of the own profile and saves it at the server: the personal notice (row 0), the
// business phone (2), the mobile number (4) or the e-mail address (5). Once the server confirms, it
// closes and hands on the value the server saved, to the opener and to the login manager.
class MyProfileEditCellViewController : public EditBaseViewController,
                                        public TcpReceiverDelegate,
                                        public ui::TextFieldDelegate {
  public:
    MyProfileEditCellViewController();
    ~MyProfileEditCellViewController() override;

    // Held strongly: the opener must hear of the save even if it let go of the editor.
    std::shared_ptr<MyProfileEditCellVCDelegate> delegate;
    std::optional<int> currentIndex;
    std::optional<std::string> currentContent;
    std::optional<std::string> currentTitle;

    void saveValue();
    void onPersonalNotiSaved(const std::shared_ptr<RP_PersonalNoti_S>& model);
    void onMyInfoSaved(const std::shared_ptr<RP_MyInfo_S>& model);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::shared_ptr<MyProfileEditCellViewController> self();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
