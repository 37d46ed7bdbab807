#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/ScrollBaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

class InsetTextField;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The older form that changes the sign-in password at the server: the current password, the new
// one and the new one again are checked on the device, sent as "setPassword", and the kept password
// is replaced only once the server has accepted the change.
class ChangePasswordViewController : public ScrollBaseViewController,
                                     public ui::TextFieldDelegate,
                                     public TcpReceiverDelegate {
  public:
    // One labelled password row.
    class ChangePwdBaselayout : public UIRelativeLayout {
      public:
        ChangePwdBaselayout(const std::string& iconName, const std::string& titleKey);
        std::shared_ptr<ui::ImageView> imageView;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<InsetTextField> passwordEditText;
        std::shared_ptr<ui::View> editBottomView;
    };
    class ChangePasswordTitleBar : public UIRelativeLayout {
      public:
        ChangePasswordTitleBar();
        std::weak_ptr<ChangePasswordViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> confirmButton;
    };

    std::shared_ptr<ChangePasswordTitleBar> titleBar;
    std::shared_ptr<ChangePwdBaselayout> currentPwdLayout;
    std::shared_ptr<ChangePwdBaselayout> newPwdLayout;
    std::shared_ptr<ChangePwdBaselayout> rePwdLayout;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void onBackClick();
    void onConfirmClick();
    void hideKeyboard() override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    void warn(const std::string& key);
    // The new password as sent, until the server answers.
    std::string pendingPassword_;
};
