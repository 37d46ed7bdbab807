/*
 * Builds the notification settings screen: a title bar above a scrolling list of switches, plus a
 * centered notifications-off message. Vibration is toggled on the device alone, while the chat and
 * message toggles send a push-config request and change the stored flag and the switch only after
 * a successful reply. Each request's intended state is queued per kind, and replies are matched by
 * request key and consumed in send order. viewDidLoad must run before any toggle, since it gives
 * the rows and the title bar their weak link back to this screen.
 */
#include "profile/settings/NotiSetupViewController.h"

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ServerSettingModels.h"
#include "platform/render/Font.h"
#include "platform/uikit/Button.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Rows keep only a weak link to their owner; this yields null once the screen is freed or before
// viewDidLoad sets it, and the tap is then ignored.
std::shared_ptr<NotiSetupViewController> ownerOf(const SetupCellBaseLayout& row) {
    return std::dynamic_pointer_cast<NotiSetupViewController>(row.parentVC.lock());
}

}  // namespace

NotiSetupViewController::VibrationLayout::VibrationLayout() {
    setTexts("TEXTAPPVIBRATEALARMTITLE", "TEXTAPPVIBRATEALARMCONTENT");
}

void NotiSetupViewController::VibrationLayout::onOffAction() {
    // Vibration never reaches the server: the stored flag is flipped and the switch mirrors the
    // value read back.
    AppFunc::setNotiVibration(!AppFunc::isNotiVibration());
    onoffButton->setSelected(AppFunc::isNotiVibration());
}

NotiSetupViewController::ChattingLayout::ChattingLayout() {
    setTexts("TEXTAPPCHATALARMTITLE", "TEXTAPPCHATALARMCONTENT");
}

void NotiSetupViewController::ChattingLayout::onOffAction() {
    if (auto screen = ownerOf(*this))
        screen->requestChattingConfig();
}

NotiSetupViewController::MessageLayout::MessageLayout() {
    setTexts("TEXTAPPMESSAGEALARMTITLE", "TEXTAPPMESSAGEALARMCONTENT");
}

void NotiSetupViewController::MessageLayout::onOffAction() {
    if (auto screen = ownerOf(*this))
        screen->requestMessageConfig();
}

NotiSetupViewController::NotiSetupViewController() {
    auto barParams = screenLayout->addParamsWithHeight(NotiSetupTitleBar::height);
    titleBar = std::make_shared<NotiSetupTitleBar>();
    barParams->baseView = titleBar;
    // Moves the scroll area down by the bar's height so the bar does not cover the rows.
    for (const auto& params : screenLayout->params)
        if (params->baseView == scrollLayout)
            params->topMargin = NotiSetupTitleBar::height;
    scrollLayout->setBackgroundColor(ui::Color::whiteColor());

    auto vibrationParams = baseLayout->addParamsWithHeight(SetupCellBaseLayout::rowHeight);
    vibrationLayout = std::make_shared<VibrationLayout>();
    vibrationParams->baseView = vibrationLayout;
    auto chattingParams = baseLayout->addParamsWithHeight(SetupCellBaseLayout::rowHeight);
    // Explicit margins place chat first and messages one row below it, leaving no gap where the
    // vibration row would go.
    chattingParams->topMargin = 0;
    chattingLayout = std::make_shared<ChattingLayout>();
    chattingParams->baseView = chattingLayout;
    auto messageParams = baseLayout->addParamsWithHeight(SetupCellBaseLayout::rowHeight);
    messageParams->topMargin = SetupCellBaseLayout::rowHeight;
    messageLayout = std::make_shared<MessageLayout>();
    messageParams->baseView = messageLayout;

    screenLayout->addSubview(titleBar);
    // The vibration row is built but never shown.
    baseLayout->addSubview(chattingLayout);
    baseLayout->addSubview(messageLayout);

    auto centerParams = ControlHelper::addParams(*screenLayout, false, false, false, false, wrapContentSize,
                                                 wrapContentSize, 0, 0, 0, 0);
    centerParams->addRule(centerInParent);
    centerLayout = std::make_shared<UILinearLayout>();
    centerLayout->orientation = UILinearLayout::vertical;
    centerParams->baseView = centerLayout;
    auto imageParams = centerLayout->addLinearLayoutParams(105, 105);
    // Half of the space left beside the image centers it over the 210-point text: (210 − 105) / 2
    // = 52.5.
    imageParams->leftMargin = 52.5;
    offNotiImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_icon_alarm_off.png"));
    imageParams->baseView = offNotiImageView;
    auto textParams = centerLayout->addLinearLayoutParams(210, 60);
    textParams->topMargin = 20;
    offNotiTextView = std::make_shared<ui::Label>();
    offNotiTextView->setFont(ui::Font::named("Helvetica", 16));
    offNotiTextView->setTextAlignment(ui::TextAlignment::center);
    offNotiTextView->setNumberOfLines(0);
    offNotiTextView->setText(localizedMessage("TEXTAPPALARMONNOTICE"));
    textParams->baseView = offNotiTextView;
    screenLayout->addSubview(centerLayout);
    centerLayout->addSubview(offNotiImageView);
    centerLayout->addSubview(offNotiTextView);

    scrollHeight = 180;
}

void NotiSetupViewController::viewDidLoad() {
    ScrollBaseViewController::viewDidLoad();
    // Wires the weak back links; row taps and title bar actions do nothing before this runs.
    auto me = std::static_pointer_cast<NotiSetupViewController>(sharedController());
    titleBar->parentVC = me;
    vibrationLayout->parentVC = me;
    chattingLayout->parentVC = me;
    messageLayout->parentVC = me;
}

void NotiSetupViewController::viewWillAppear(bool animated) {
    ScrollBaseViewController::viewWillAppear(animated);
    refreshSwitches();
}

void NotiSetupViewController::refreshSwitches() {
    // The off message is always hidden and the list always shown; the master switch is forced on,
    // so the off state is never displayed here.
    centerLayout->setHidden(true);
    baseLayout->setHidden(false);
    titleBar->onOffButton->setSelected(true);
    vibrationLayout->onoffButton->setSelected(AppFunc::isNotiVibration());
    chattingLayout->onoffButton->setSelected(AppFunc::isNotiChatting());
    messageLayout->onoffButton->setSelected(AppFunc::isNotiMessage());
    // Both layout levels are laid out at once so the changed visibility and selection take effect
    // immediately.
    screenLayout->setNeedsLayout();
    screenLayout->layoutIfNeeded();
    baseLayout->setNeedsLayout();
    baseLayout->layoutIfNeeded();
}

void NotiSetupViewController::requestConfig(std::string_view key, const char* type, bool currentlyOn,
                                            std::deque<bool>& pending) {
    // With chat stored as on, the item goes out as type "1" with pushOff 1, and false is queued as
    // the state to store on success.
    RP_NotifyPushNotiConfig body;
    auto item = std::make_shared<RP_NotifyPushNotiConfigItem>();
    item->setType(std::string(type));
    // Always the opposite of what is stored now.
    item->setPushOff(currentlyOn ? 1 : 0);
    body.setPushNotiConfigs(entity::ModelList<RP_NotifyPushNotiConfigItem>{item});
    pending.push_back(!currentlyOn);
    // The loading view started here is stopped in responseTcpData, whatever the reply.
    startLoadingView();
    TcpChannel::current().requestTcp(
        std::static_pointer_cast<TcpReceiverDelegate>(
            std::static_pointer_cast<NotiSetupViewController>(sharedController())),
        CommandTable::code(key), 0, EntityHandler::forClass<RP_NotifyPushNotiConfig>().convertToJson(body),
        std::nullopt, RequestKey(std::string(key)), false);
}

void NotiSetupViewController::requestChattingConfig() {
    requestConfig(CommandKey::notiChatting, "1", AppFunc::isNotiChatting(), requestedChatting_);
}

void NotiSetupViewController::requestMessageConfig() {
    requestConfig(CommandKey::notiMessage, "2", AppFunc::isNotiMessage(), requestedMessage_);
}

void NotiSetupViewController::responseTcpData(std::int32_t status, std::int32_t,
                                              const std::optional<std::string>& responseCode,
                                              const std::optional<std::string>&, bool,
                                              const std::optional<std::string>&,
                                              const RequestKey& requestKey) {
    // Success needs both status 0 and the "svok" code; anything else shows an error dialog and
    // leaves the stored flag and the switch unchanged.
    const bool ok = status == 0 && responseCode == "svok";
    auto settle = [&](std::deque<bool>& pending, void (*store)(bool), SetupOnOffCellBaseLayout& row) {
        // A reply with no queued request, such as a duplicate, changes nothing.
        if (pending.empty())
            return;
        // The state this request asked for: two quick taps must not leave the flag out of step.
        const bool requested = pending.front();
        pending.pop_front();
        // The queued state is popped even on failure, so later replies still pair with their own
        // requests.
        if (!ok) {
            showDialog(errorMessageKey(status), nullptr, 0);
            return;
        }
        store(requested);
        row.onoffButton->setSelected(requested);
    };
    // Replies for any other key only stop the loading view.
    if (requestKey == RequestKey(std::string(CommandKey::notiChatting)))
        settle(requestedChatting_, &AppFunc::setNotiChatting, *chattingLayout);
    else if (requestKey == RequestKey(std::string(CommandKey::notiMessage)))
        settle(requestedMessage_, &AppFunc::setNotiMessage, *messageLayout);
    stopLoadingView();
}
