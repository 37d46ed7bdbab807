/*
 * Signs the user on to the video-conference service and shows its page. viewDidLoad calls
 * requestSsoToken, which builds the title bar and web view and then reads two settings from the
 * main bundle: the sign-on address for the running server type and the company code. If both are
 * present and a user id is saved, it sends a GET whose path carries the Base64 form of a JSON
 * body. The answer goes through responseHttpData to handleSsoTokenAnswer, and a string token opens
 * the conference page in a Safari view controller. A missing address or company code sets a flag,
 * viewDidAppear then shows one dialog, and its OK dismisses the screen.
 */
#include "profile/VisualConferenceViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/TopViewController.h"
#include "core/_Server.h"
#include "entity/Json.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertController.h"
#include "ui/layout/ControlHelper.h"

VisualConferenceViewController::VisualConfTitleBar::VisualConfTitleBar(const ui::Rect& frame)
    : UIRelativeLayout(frame) {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    titleTextView->setText("화상회의");
    addSubview(backButton);
    addSubview(titleTextView);
    // The bar lives as long as its screen's view; it is its own button's target.
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
}

void VisualConferenceViewController::VisualConfTitleBar::onBackClick() {
    // parentVC is weak: once the screen is gone, the back button does nothing.
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

void VisualConferenceViewController::registerFactory() {
    ScreenFactory::shared().newVisualConference = [] {
        auto screen = std::make_shared<VisualConferenceViewController>();
        screen->newVisual = true;
        return screen;
    };
}

std::shared_ptr<VisualConferenceViewController> VisualConferenceViewController::self() {
    // Null when the shared controller is not of this class, since the cast is dynamic.
    return std::dynamic_pointer_cast<VisualConferenceViewController>(sharedController());
}

std::optional<std::string> VisualConferenceViewController::signOnAddress() {
    // The key is the prefix plus the server type's name, for example "VisualConfApi." + "Live"; an
    // empty value counts the same as no value.
    auto value = ui::Bundle::main().infoValue(apiSettingPrefix + _Server::typeName(_Server::shared().type));
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::string VisualConferenceViewController::signOnBody(const std::string& userId,
                                                       const std::string& companyAuthCd) {
    const entity::Json body{{"userId", userId}, {"companyId", "vc"}, {"companyAuthCd", companyAuthCd}};
    // dump(2) gives indented JSON with line breaks, and those exact bytes are what gets
    // Base64-encoded into the path.
    return body.dump(2);
}

void VisualConferenceViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The layout and the sign-on both start from here, once per view load.
    requestSsoToken();
}

void VisualConferenceViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // requestSsoToken sets the flag; the shown flag keeps the dialog to one per controller, even
    // if the view appears again.
    if (!notConfigured_ || notConfiguredShown_)
        return;
    notConfiguredShown_ = true;
    // Tag 0 with this controller as delegate; onDialogResult ignores both the button and the tag
    // and closes the screen.
    showDialog(localizedMessage("ALERT_VISUALCONFERENCE_NOT_SET"), self(), 0);
}

void VisualConferenceViewController::onDialogResult(int, int) {
    dismiss(true);
}

void VisualConferenceViewController::initLayout() {
    // An absent address becomes the empty string, which requestSsoToken then takes as not
    // configured.
    visualConfApi = signOnAddress().value_or("");
    screenLayout->setBackgroundColor(ui::Color::whiteColor());
    // The bar starts at the safe-area top and the page starts barHeight below it: a top inset of
    // 47 puts the web view's top margin at 97.
    const double top = windowSafeAreaInsets().top;
    auto barParams = screenLayout->addParamsWithHeight(barHeight);
    barParams->addRule(alignParentTop);
    barParams->topMargin = top;
    titleBar = std::make_shared<VisualConfTitleBar>();
    // self() must already be shared here, or the bar gets an empty weak pointer and its back
    // button does nothing.
    titleBar->parentVC = self();
    titleBar->titleTextView->setText("화상회의");
    barParams->baseView = titleBar;

    auto pageParams = screenLayout->addMatchParentParams();
    pageParams->topMargin = top + barHeight;
    webView = std::make_shared<ui::WebView>();
    pageParams->baseView = webView;
    webView->setScalesPageToFit(true);
    webView->scrollView()->setShowsVerticalScrollIndicator(false);
    webView->scrollView()->setShowsHorizontalScrollIndicator(false);
    webView->scrollView()->setDecelerationRate(ui::ScrollView::decelerationRateNormal);
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(webView);
}

void VisualConferenceViewController::requestSsoToken() {
    ui::log("viewDidLoad");
    // The layout has to come first, because it fills visualConfApi, which the check below reads.
    initLayout();
    // When isFirtLoading is false, only the layout is built and no sign-on is sent.
    if (!isFirtLoading)
        return;
    const auto userId = CommonFunc::getSavedUserId();
    const auto code = ui::Bundle::main().infoValue(companyAuthSetting);
    if (visualConfApi.empty() || !userId || !code) {
        ui::log("visual conference: no sign-on address, user or company code");
        // A missing user id on its own ends the flow without the dialog; only a missing address or
        // company code sets the not-configured flag.
        notConfigured_ = visualConfApi.empty() || !code;
        return;
    }
    // The service reads the Base64 text as it stands in the path.
    const std::string address = visualConfApi + "ssoToken/" + ui::Base64::encode(signOnBody(*userId, *code));
    signOnRequest = std::make_shared<HttpRequest>();
    signOnRequest->setUri(address);
    signOnRequest->setMethod("GET");
    signOnRequest->setTimeout(signOnTimeout);
    // The request reports to this controller, and signOnRequest holds it until
    // handleSsoTokenAnswer clears it.
    signOnRequest->setReceiver(std::static_pointer_cast<HttpReceiverDelegate>(self()));
    signOnRequest->start();
}

void VisualConferenceViewController::responseHttpData(
    std::int32_t status, std::int32_t statusCode, std::int32_t, const std::optional<std::string>& data, bool,
    const std::optional<std::map<std::string, std::string>>&, const std::optional<std::vector<std::string>>&,
    const std::optional<std::string>&, const ui::Value&) {
    handleSsoTokenAnswer(status, statusCode, data);
}

void VisualConferenceViewController::handleSsoTokenAnswer(std::int32_t status, std::int32_t statusCode,
                                                          const std::optional<std::string>& data) {
    // It is cleared on every answer, success or failure, before anything else.
    signOnRequest.reset();
    // Only a transport failure shows the alert; with a successful transport, a non-200 HTTP status
    // is just logged and the body is still read.
    if (status != HttpRequest::statusSuccess) {
        auto alert = std::make_shared<ui::AlertController>(std::string(), std::string("서버 연결 실패"),
                                                           ui::AlertControllerStyle::alert);
        alert->addAction(std::make_shared<ui::AlertAction>("확인", ui::AlertActionStyle::defaultStyle));
        present(alert, true);
        ui::log("error: " + std::to_string(status));
        return;
    }
    ui::log("statusCode: " + std::to_string(statusCode));
    if (!data)
        return;
    // Parsing without exceptions: text that is not JSON gives a discarded value instead of
    // throwing.
    const auto json = entity::Json::parse(*data, nullptr, false);
    if (json.is_discarded()) {
        ui::log("Error deserializing JSON: not JSON");
        return;
    }
    // Only an object holding a string "token" opens the page; any other answer ends here with
    // nothing shown.
    if (!json.is_object() || json.empty())
        return;
    const auto token = json.find("token");
    if (token != json.end() && token->is_string())
        openConferencePage(token->get<std::string>());
}

void VisualConferenceViewController::openConferencePage(const std::string& token) {
    // The token is a query value: anything but its own characters is escaped.
    const std::string address =
        visualConfApi + "sso?t=" + ui::percentEncode(token, ui::URLCharacters::Unreserved);
    auto url = ui::URL::fromString(address);
    // If the assembled text does not parse as a URL, the flow ends after a log line and nothing is
    // shown.
    if (!url) {
        ui::log("visual conference: the page address is not valid");
        return;
    }
    auto browser = std::make_shared<ui::SafariViewController>(*url);
    // This controller becomes the browser's delegate.
    browser->setDelegate(std::static_pointer_cast<ui::SafariViewControllerDelegate>(self()));
    present(browser, true);
}
