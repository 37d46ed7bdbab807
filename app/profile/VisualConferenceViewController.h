#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/communication/HttpReceiverDelegate.h"
#include "frameworks/communication/HttpRequest.h"
#include "platform/services/SafariViewController.h"
#include "platform/services/WebView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/popup/CommonDialog.h"

// Signs the user on to the company's video-conference service and opens the conference page for
// the token it answers in the in-application browser.
class VisualConferenceViewController : public BaseViewController,
                                       public HttpReceiverDelegate,
                                       public ui::SafariViewControllerDelegate,
                                       public CommonDialogDelegate {
  public:
    static constexpr double barHeight = 50;
    static constexpr double signOnTimeout = 60;
    // Deployment settings: the sign-on address by server type ("VisualConfApi.Live" ...), and the
    // company's authentication code.
    static constexpr const char* apiSettingPrefix = "VisualConfApi.";
    static constexpr const char* companyAuthSetting = "VisualConfCompanyAuthCd";

    class VisualConfTitleBar : public UIRelativeLayout {
      public:
        explicit VisualConfTitleBar(const ui::Rect& frame = {});
        void onBackClick();

        std::weak_ptr<VisualConferenceViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
    };

    // Makes core's slide-out menu open this screen.
    static void registerFactory();
    // The sign-on address of the running server type; none when the deployment names none.
    static std::optional<std::string> signOnAddress();
    // The body of the sign-on, before encoding.
    static std::string signOnBody(const std::string& userId, const std::string& companyAuthCd);

    std::shared_ptr<VisualConfTitleBar> titleBar;
    // Set when a new conference is to be started; the screen works the same either way.
    bool newVisual = false;
    std::shared_ptr<ui::WebView> webView;
    bool isFirtLoading = true;
    std::string visualConfApi;

    virtual void initLayout();
    virtual void openConferencePage(const std::string& token);
    void requestSsoToken();
    void handleSsoTokenAnswer(std::int32_t status, std::int32_t statusCode,
                              const std::optional<std::string>& data);

    void viewDidLoad() override;
    // Without a sign-on address in the deployment the screen says so once it is on show; its OK
    // closes the screen.
    void viewDidAppear(bool animated) override;
    void onDialogResult(int buttonIndex, int tag) override;
    void responseHttpData(std::int32_t status, std::int32_t statusCode, std::int32_t requestType,
                          const std::optional<std::string>& data, bool isCached,
                          const std::optional<std::map<std::string, std::string>>& headers,
                          const std::optional<std::vector<std::string>>& cookies,
                          const std::optional<std::string>& cacheKey, const ui::Value& requestKey) override;

    // The running sign-on, for tests and cancelling.
    std::shared_ptr<HttpRequest> signOnRequest;

  private:
    std::shared_ptr<VisualConferenceViewController> self();
    bool notConfigured_ = false;
    bool notConfiguredShown_ = false;
};
