/*
 * Drives the IP-phone settings screen: four stacked rows for the phone push alarm, the absence
 * push alarm, the local call-forwarding switch and the forwarding number. Every server call goes
 * through send, keyed by its command name, and each answer comes back to responseTcpData, which
 * stops the loading view started with the request. The forwarding number is fetched on every
 * appearance and whenever forwarding is switched on, and it is set after the number popup
 * confirms. Each answer stores the reported number with a two-deep history. The alarm toggles
 * change nothing at once: each request queues the state it asks for, and the matching answer
 * applies that state.
 */
#include "profile/ipphone/IPPhoneViewController.h"

#include "core/Answers.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ServerSettingModels.h"
#include "entity/models/ShortMessageCallModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "profile/ipphone/EnterSwitchNumberViewController.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"
#include "ui/views/Palette.h"

namespace {

// Background of the number row while forwarding is off; the row is white while forwarding is on.
const ui::Color kOffRow = ui::Color::fromRGB255(238, 238, 238);
// Stored-data keys of the current forwarding number and the two numbers before it; the number
// popup reads the same three keys.
constexpr const char* kCurrentNumber = "IPPSwitchNumber";
constexpr const char* kPrevNumber = "PrevIPPSwitchNumber";
constexpr const char* kPrevPrevNumber = "PrevPrevIPPSwitchNumber";

// True only for a present, non-empty string.
bool isFilled(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

// --- rows

IPPhoneViewController::IPPhoneTitleBar::IPPhoneTitleBar() {
    setBackgroundColor(palette::titleBlue);
    menuButton =
        ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_launcher.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    menuButton->setImageEdgeInsets({10, 10, 10, 10});
    // Closes the screen when it was opened with a back button, and otherwise opens the menu; once
    // the controller is gone, the tap does nothing.
    menuButton->addTarget(
        alive_,
        [this](ui::Control&, const ui::Event*) {
            auto parent = parentVC.lock();
            if (parent && parent->closesWithBackButton)
                parent->dismiss(true);
            else if (parent)
                parent->openMenu(true);
        },
        ui::ControlEvent::touchUpInside);
    // The icon sits to the right of the 50-point button, and the title starts 85 points in.
    auto imageParams = ControlHelper::addParams(*this, false, false, false, false, 30, 30, 10, 50, 0, 0);
    titleImage = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("navigation_ip_phone.png"));
    imageParams->baseView = titleImage;
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 85, 50, 0, 18);
    titleTextView->setText(localizedMessage("MENU_IPPHONE"));
    addSubview(menuButton);
    addSubview(titleImage);
    addSubview(titleTextView);
}

IPPhoneViewController::IPPhoneCellBaseLayout::IPPhoneCellBaseLayout() {
    setBackgroundColor(ui::Color::whiteColor());
    auto imageParams = ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0);
    imageView = std::make_shared<ui::ImageView>();
    imageParams->baseView = imageView;
    titleTextView = ControlHelper::createLabel(*this, false, false, false, false, true, std::nullopt,
                                               std::nullopt, matchParentSize, 30, 5, 60, 60, 0, 14);
    helpTextView = ControlHelper::createLabel(*this, false, false, false, false, false,
                                              ui::Color::fromRGB255(128, 128, 133), std::nullopt,
                                              matchParentSize, 30, 25, 60, 60, 0, 12);
    // A 1-point grey separator line.
    auto lineParams =
        ControlHelper::addParams(*this, false, false, true, false, matchParentSize, 1, 0, 0, 0, 0);
    bottomView = std::make_shared<ui::View>();
    bottomView->setBackgroundColor(ui::Color::fromRGB255(221, 221, 221));
    lineParams->baseView = bottomView;
    addSubview(imageView);
    addSubview(titleTextView);
    addSubview(helpTextView);
    addSubview(bottomView);
}

// The icon is loaded from the bundle by file name; the title and help are localized message keys.
void IPPhoneViewController::IPPhoneCellBaseLayout::setTexts(const char* icon, const char* titleKey,
                                                            const char* helpKey) {
    imageView->setImage(AppFunc::loadBundleImage(icon));
    titleTextView->setText(localizedMessage(titleKey));
    helpTextView->setText(localizedMessage(helpKey));
}

IPPhoneViewController::IPPhoneOnOffCellBaseLayout::IPPhoneOnOffCellBaseLayout() {
    onoffButton = ControlHelper::createButton(
        *this, false, false, false, true, false, std::nullopt, std::nullopt, nullptr, nullptr,
        AppFunc::loadBundleImage("list_color_icon_off.png"), nullptr, 40, 40, 10, 0, 15, 0, 14, std::nullopt);
    // The off picture is the normal background and the on picture is the selected one, so
    // setSelected alone shows the state.
    onoffButton->setBackgroundImage(AppFunc::loadBundleImage("list_color_icon_on.png"),
                                    ui::ControlState::selected);
    onoffButton->layer().cornerRadius = 0;
    onoffButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onToggleClick(); }, ui::ControlEvent::touchUpInside);
    addSubview(onoffButton);
}

IPPhoneViewController::PhoneAlarmLayout::PhoneAlarmLayout() {
    setTexts("list_color_icon_phone_alarm.png", "IPP_NOTICE", "TEXTHELPNOTIFYTOMOBILE");
}

void IPPhoneViewController::PhoneAlarmLayout::onToggle() {
    // Only sends the request; the button keeps its state until the answer arrives in
    // responseTcpData.
    if (auto parent = parentVC.lock())
        parent->requestPhoneAlarmConfig();
}

IPPhoneViewController::AbsenceAlarmLayout::AbsenceAlarmLayout() {
    setTexts("list_color_icon_alarm_missed.png", "IPP_ABSENCE", "TEXTHELPNOTIFYABSENSECALL");
}

void IPPhoneViewController::AbsenceAlarmLayout::onToggle() {
    if (auto parent = parentVC.lock())
        parent->requestAbsenceAlarmConfig();
}

IPPhoneViewController::SwitchSetupLayout::SwitchSetupLayout() {
    setTexts("list_color_icon_trasfer.png", "IPP_CHANGEOVER", "TEXTHELPUSERTRANSFERFUNCTION");
}

void IPPhoneViewController::SwitchSetupLayout::onToggle() {
    // Whether forwarding is on is a stored local setting, flipped at once with no request of its
    // own; the screen then refreshes the number row.
    AppFunc::setIPPSwitchStatus(!AppFunc::isIPPSwitchStatus());
    onoffButton->setSelected(AppFunc::isIPPSwitchStatus());
    if (auto parent = parentVC.lock())
        parent->onSwitchStatusChanged();
}

IPPhoneViewController::TransferNumberSetupLayout::TransferNumberSetupLayout() {
    setTexts("list_color_icon_trasfer_number.png", "DIALOGTITLESETSWITCHPHONENUMBER",
             "TEXTHELPTURNONTRANSFERFUNCTION");
}

// --- the screen

IPPhoneViewController::IPPhoneViewController() {
    auto titleParams = screenLayout->addParamsWithHeight(titleBarHeight);
    titleBar = std::make_shared<IPPhoneTitleBar>();
    titleParams->baseView = titleBar;
    auto scrollParams = screenLayout->addMatchParentParams();
    scrollParams->topMargin = titleBarHeight;
    scrollLayout = std::make_shared<ui::ScrollView>();
    scrollLayout->setShowsVerticalScrollIndicator(false);
    scrollLayout->setShowsHorizontalScrollIndicator(false);
    scrollParams->baseView = scrollLayout;
    phoneAlarmLayout = std::make_shared<PhoneAlarmLayout>();
    absenceAlarmLayout = std::make_shared<AbsenceAlarmLayout>();
    switchSetupLayout = std::make_shared<SwitchSetupLayout>();
    transferNumberSetupLayout = std::make_shared<TransferNumberSetupLayout>();
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(scrollLayout);
    scrollLayout->addSubview(phoneAlarmLayout);
    scrollLayout->addSubview(absenceAlarmLayout);
    scrollLayout->addSubview(switchSetupLayout);
    scrollLayout->addSubview(transferNumberSetupLayout);
    // layoutRows runs here and again on every layout pass; after it, the rows take their on/off
    // states from the stored settings.
    layoutRows();
    phoneAlarmLayout->onoffButton->setSelected(AppFunc::isIPPNotice());
    absenceAlarmLayout->onoffButton->setSelected(AppFunc::isIPPAbsenceNoti());
    switchSetupLayout->onoffButton->setSelected(AppFunc::isIPPSwitchStatus());
    updateTransferNumberRow();
}

std::shared_ptr<IPPhoneViewController> IPPhoneViewController::self() {
    // Null when the controller is not held as an IPPhoneViewController in a shared pointer.
    return std::dynamic_pointer_cast<IPPhoneViewController>(sharedController());
}

void IPPhoneViewController::viewDidLoad() {
    MenuBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto me = self();
    // The title bar and the rows get weak back pointers here, once the controller is shared;
    // before this point their taps do nothing.
    titleBar->parentVC = me;
    // When the screen closes with a back button, the menu icon becomes a back arrow.
    if (closesWithBackButton) {
        titleBar->menuButton->setImage(AppFunc::loadBundleImage("navigation_prev.png"),
                                       ui::ControlState::normal);
        ui::ModalKeys::goesBackOnEscape(titleBar->menuButton);
    }
    phoneAlarmLayout->parentVC = me;
    absenceAlarmLayout->parentVC = me;
    switchSetupLayout->parentVC = me;
    std::weak_ptr<IPPhoneViewController> weak = me;
    // A tap anywhere on the number row opens the popup; openSwitchNumberVC ignores the tap while
    // forwarding is off.
    transferNumberSetupLayout->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto s = weak.lock())
                s->openSwitchNumberVC();
        }));
}

void IPPhoneViewController::viewWillAppear(bool animated) {
    MenuBaseViewController::viewWillAppear(animated);
    // Refetches the forwarding number on every appearance; the request body is an empty string.
    startLoadingView();
    send(CommandKey::getCallForwarding, std::string());
}

void IPPhoneViewController::viewDidLayoutSubviews() {
    MenuBaseViewController::viewDidLayoutSubviews();
    layoutRows();
}

void IPPhoneViewController::layoutRows() {
    // Rows are stacked by index, so the third row starts at 2 × rowHeight; the content is exactly
    // four rows high and as wide as the screen.
    const double width = screenLayout->bounds().width();
    int index = 0;
    for (const auto& row : std::initializer_list<std::shared_ptr<ui::View>>{
             phoneAlarmLayout, absenceAlarmLayout, switchSetupLayout, transferNumberSetupLayout})
        row->setFrame({0, rowHeight * index++, width, rowHeight});
    scrollLayout->setContentSize({width, rowHeight * 4});
}

void IPPhoneViewController::send(std::string_view key, const std::optional<std::string>& body) {
    // This controller is the receiver, and the request key is the command name, which is how
    // responseTcpData tells the answers apart.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void IPPhoneViewController::updateTransferNumberRow() {
    auto& row = *transferNumberSetupLayout;
    // With forwarding on, the row shows the stored number, or the no-number text when none is
    // stored; with forwarding off, the row turns grey and asks for forwarding to be switched on.
    if (AppFunc::isIPPSwitchStatus()) {
        row.setBackgroundColor(ui::Color::whiteColor());
        const auto number = CommonFunc::getData(kCurrentNumber);
        row.helpTextView->setText(isFilled(number) ? *number : localizedMessage("TEXTNOTRANSFERNUMBER"));
    } else {
        row.setBackgroundColor(kOffRow);
        row.helpTextView->setText(localizedMessage("TEXTTURNONTRANSFERFUNCTION"));
    }
}

void IPPhoneViewController::onSwitchStatusChanged() {
    // When switched off, only the row is redrawn; when switched on, the row waits for the number
    // the server reports.
    if (!AppFunc::isIPPSwitchStatus()) {
        updateTransferNumberRow();
        return;
    }
    startLoadingView();
    send(CommandKey::getCallForwarding, std::string());
}

void IPPhoneViewController::openSwitchNumberVC() {
    // The popup opens only while forwarding is on.
    if (!AppFunc::isIPPSwitchStatus())
        return;
    auto popup = std::make_shared<EnterSwitchNumberViewController>();
    // The popup holds this delegate strongly and calls requestSetCallForwarding after it has
    // closed.
    popup->delegate = std::static_pointer_cast<EnterSwitchNumberVCDelegate>(self());
    present(popup, true);
}

void IPPhoneViewController::requestSetCallForwarding(const std::optional<std::string>& number) {
    RP_CallForwarding_S body;
    body.setAct(1);
    // The number goes out as typed, possibly empty; its answer is handled together with the fetch
    // answer and stores the number the server reports.
    body.setTel(number);
    startLoadingView();
    send(CommandKey::setCallForwarding, EntityHandler::forClass<RP_CallForwarding_S>().convertToJson(body));
}

// on is the currently stored state, and the request asks for its opposite: for example, with the
// phone alarm on, pushOff is 1 and false is queued as the wanted state.
void IPPhoneViewController::requestAlarm(std::string_view key, const char* type, bool on,
                                         std::deque<bool>& requested) {
    RP_NotifyPushNotiConfig body;
    auto item = std::make_shared<RP_NotifyPushNotiConfigItem>();
    item->setType(std::string(type));
    item->setPushOff(on ? 1 : 0);
    body.setPushNotiConfigs(entity::ModelList<RP_NotifyPushNotiConfigItem>{item});
    // Queued before sending, so the answer always finds its entry; with one queue per alarm, two
    // quick taps stay paired with their own answers.
    requested.push_back(!on);
    startLoadingView();
    send(key, EntityHandler::forClass<RP_NotifyPushNotiConfig>().convertToJson(body));
}

void IPPhoneViewController::requestPhoneAlarmConfig() {
    requestAlarm(CommandKey::phoneAlarm, "4", AppFunc::isIPPNotice(), requestedNotice_);
}

void IPPhoneViewController::requestAbsenceAlarmConfig() {
    requestAlarm(CommandKey::absenceAlarm, "3", AppFunc::isIPPAbsenceNoti(), requestedAbsence_);
}

// For example, current A, previous B and a reported C give previous-previous B, previous A and
// current C; a reported A again changes only current, which stays A; with no current number, only
// current is set.
void IPPhoneViewController::applyReportedNumber(const std::string& number) {
    const auto current = CommonFunc::getData(kCurrentNumber);
    // The history holds numbers that were current: an empty one never enters it, and the previous
    // number moves down only when a current one takes its place (never the same number twice).
    if (current != number && isFilled(current)) {
        if (const auto prev = CommonFunc::getData(kPrevNumber); isFilled(prev))
            CommonFunc::setData(*prev, kPrevPrevNumber);
        CommonFunc::setData(*current, kPrevNumber);
    }
    CommonFunc::setData(number, kCurrentNumber);
}

void IPPhoneViewController::responseTcpData(std::int32_t status, std::int32_t,
                                            const std::optional<std::string>& responseCode,
                                            const std::optional<std::string>& data, bool,
                                            const std::optional<std::string>&, const RequestKey& requestKey) {
    const bool ok = answeredOk(status, responseCode);
    if (isRequestKey(requestKey, CommandKey::getCallForwarding) ||
        isRequestKey(requestKey, CommandKey::setCallForwarding)) {
        std::shared_ptr<RP_CallForwarding_S> answer;
        if (ok && data)
            answer = EntityHandler::forClass<RP_CallForwarding_S>().convert<RP_CallForwarding_S>(*data);
        // A missing answer object (a failed request, no data or an unparsable body) shows the
        // error for the status and leaves the stored numbers alone.
        if (!answer) {
            showDialog(errorMessageKey(status), nullptr, 0);
        } else {
            // An answer without a number still redraws the row from what is stored.
            if (answer->tel())
                applyReportedNumber(*answer->tel());
            updateTransferNumberRow();
        }
    } else if (isRequestKey(requestKey, CommandKey::phoneAlarm) ||
               isRequestKey(requestKey, CommandKey::absenceAlarm)) {
        const bool phone = isRequestKey(requestKey, CommandKey::phoneAlarm);
        auto& requested = phone ? requestedNotice_ : requestedAbsence_;
        std::optional<bool> wanted;
        // The oldest wanted state belongs to this answer; it is removed even when the answer
        // failed, so later answers stay paired with their own requests.
        if (!requested.empty()) {
            wanted = requested.front();
            requested.pop_front();
        }
        // An answer with no queued request is treated as an error too.
        if (!ok || !wanted) {
            showDialog(errorMessageKey(status), nullptr, 0);
        } else if (phone) {
            // The state this request asked for, not a flip of what is stored by now.
            AppFunc::setIPPNotice(*wanted);
            phoneAlarmLayout->onoffButton->setSelected(*wanted);
        } else {
            AppFunc::setIPPAbsenceNoti(*wanted);
            absenceAlarmLayout->onoffButton->setSelected(*wanted);
        }
    }
    // Every response stops the loading view, including one with an unknown key.
    stopLoadingView();
}
