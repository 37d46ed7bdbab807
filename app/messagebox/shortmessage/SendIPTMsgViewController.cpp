/*
 * Composes one short message and sends it over the TCP channel to receivers fixed before the
 * screen opens. setReceivers fills the receiver ids, the recipient list and the joined display
 * names. The title bar's send button and the tab bar's detail button reach the controller only
 * through weak parentVC links that viewDidLoad sets, so a tap before then does nothing.
 * sendShortMessage raises the sending flag and shows the loading view. responseTcpData then clears
 * the flag and either closes the screen on success or shows an error dialog.
 */
#include "messagebox/shortmessage/SendIPTMsgViewController.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "messagebox/ReceiversViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "ui/layout/ControlHelper.h"

SendIPTMsgViewController::SendIPTMsgTitleBar::SendIPTMsgTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 100, 0, 18);
    titleTextView->setText(localizedMessage("TITLETEXTSENDSMS"));
    sendButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("list_color_icon_ip_phone.png"), nullptr,
                                    nullptr, nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    sendButton->setImageEdgeInsets({10, 5, 10, 5});
    addSubview(backButton);
    addSubview(titleTextView);
    addSubview(sendButton);
    // Both actions go through parentVC, which stays empty until the controller's viewDidLoad, so
    // an early tap finds no parent and is dropped.
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    sendButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onSendClick(); },
                          ui::ControlEvent::touchUpInside);
}

// Goes to the controller's close, which dismisses the screen with animation.
void SendIPTMsgViewController::SendIPTMsgTitleBar::onBackClick() {
    if (auto parent = parentVC.lock())
        parent->close();
}

void SendIPTMsgViewController::SendIPTMsgTitleBar::onSendClick() {
    if (auto parent = parentVC.lock())
        parent->sendShortMessage();
}

// Shows the fixed receiver caption, the names the controller writes into receiversTextView on each
// appearance, and a button that opens the full receiver list.
SendIPTMsgViewController::SendIPTMsgTabBar::SendIPTMsgTabBar() {
    setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    recvTitleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, 60, 16, 7, 7, 0, 0, 12);
    recvTitleTextView->setText(localizedMessage("TEXTMESSAGELOGDETAILRECEIVER"));
    receiversTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 7, 60, 40, 0, 12);
    detailButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_hidden_function.png"), nullptr,
                                    nullptr, nullptr, 40, 30, 0, 0, 0, 0, 14, std::nullopt);
    detailButton->setImageEdgeInsets({0, 5, 0, 5});
    addSubview(recvTitleTextView);
    addSubview(receiversTextView);
    addSubview(detailButton);
    auto* raw = this;
    detailButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onDetailClick(); },
                            ui::ControlEvent::touchUpInside);
}

void SendIPTMsgViewController::SendIPTMsgTabBar::onDetailClick() {
    if (auto parent = parentVC.lock())
        parent->openReceiverList();
}

// Stacks the three parts by margins: the title bar takes the top 50 units and the tab bar the next
// 30 from 50. The text view starts at 50 + 30 = 80 and fills the rest.
SendIPTMsgViewController::SendIPTMsgViewController() {
    screenLayout->setBackgroundColor(ui::Color::fromRGB255(250, 250, 250));
    titleBar = std::make_shared<SendIPTMsgTitleBar>();
    tabBar = std::make_shared<SendIPTMsgTabBar>();
    messageEditText = std::make_shared<ui::TextView>();
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    auto barParams = screenLayout->addParamsWithHeight(30);
    barParams->baseView = tabBar;
    barParams->topMargin = 50;
    auto textParams = screenLayout->addMatchParentParams();
    textParams->baseView = messageEditText;
    textParams->topMargin = 80;
    messageEditText->setFont(ui::Font::named("Helvetica", 12));
    messageEditText->setTextColor(ui::Color::blackColor());
    messageEditText->setBackgroundColor(ui::Color::fromRGB255(190, 209, 221));
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(tabBar);
    screenLayout->addSubview(messageEditText);
}

// The static cast holds because this object is always a SendIPTMsgViewController.
std::shared_ptr<SendIPTMsgViewController> SendIPTMsgViewController::self() {
    return std::static_pointer_cast<SendIPTMsgViewController>(sharedController());
}

// Each call starts all three receiver properties from empty, so no earlier pick survives; an empty
// member list leaves present but empty lists and no names. A member without a user id adds an
// empty id. A member with a position shows it after the name: members A with position P and B give
// the display text "A P, B".
void SendIPTMsgViewController::setReceivers(const entity::ModelList<RP_DptUser_R>& members) {
    userIds.emplace();
    sendTo.emplace();
    std::string names;
    for (const auto& member : members) {
        userIds->push_back(member->getUserId().value_or(""));
        auto to = std::make_shared<RP_SendShortMessage_To_S>();
        auto name = member->uNM().value_or("");
        if (member->poz())
            name += " " + *member->poz();
        to->setNm(name);
        to->setNo(member->tel1());
        sendTo->push_back(to);
        names += (names.empty() ? "" : ", ") + name;
    }
    dispUserNames = names;
}

void SendIPTMsgViewController::close() {
    dismiss(true);
}

bool SendIPTMsgViewController::holdsTypedText() const {
    return !messageEditText->text().empty();
}

std::vector<ui::KeyCommand> SendIPTMsgViewController::keyCommands() {
    return {escapeCommand()};
}

void SendIPTMsgViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Weak links, so the bars, which the controller owns, do not keep it alive.
    titleBar->parentVC = self();
    tabBar->parentVC = self();
}

void SendIPTMsgViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Written on each appearance, so names set by setReceivers after construction but before
    // showing appear; with no receivers the label is empty.
    tabBar->receiversTextView->setText(dispUserNames.value_or(""));
    // The keyboard opens on the body at once.
    messageEditText->becomeFirstResponder();
}

std::string SendIPTMsgViewController::sendingTime() {
    // A fixed POSIX locale: the server reads Gregorian digits whatever the device's calendar.
    const ui::DateFormatter formatter("yyyy-MM-dd HH:mm:ss", ui::Locale("en_US_POSIX"),
                                      ui::TimeZone::current());
    return formatter.stringFromDate(ui::RunLoop::main().currentDate());
}

void SendIPTMsgViewController::sendShortMessage() {
    // One exchange at a time: a second tap would send the message twice.
    if (sending_)
        return;
    // Leading and trailing whitespace and newlines are dropped; a body of only spaces or newlines
    // is not sent, and the screen stays as it is.
    const auto text = ui::Text::trimWhitespaceAndNewlines(messageEditText->text());
    if (text.empty())
        return;
    RP_SendShortMessage_S request;
    // Without a login manager the sender name and number stay unset, and the message still goes.
    if (auto login = AppDelegate::shared()->loginManager) {
        request.setFromNM(login->getUserName());
        request.setFromNo(login->getMobile());
    }
    request.setMsgContent(text);
    request.setTime(sendingTime());
    // Passed as setReceivers left it; it stays unset unless setReceivers ran.
    request.setTo(sendTo);
    request.setType(2);
    // The flag goes up before the request, since responseTcpData only acts on a send answer while
    // it is set.
    sending_ = true;
    startLoadingView();
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(CommandKey::sendShortMessage), 0,
                                     EntityHandler::forClass<RP_SendShortMessage_S>().convertToJson(request),
                                     std::nullopt, RequestKey(std::string(CommandKey::sendShortMessage)),
                                     false);
}

// The receiver screen gets the ids picked for this message and shows this screen's title.
void SendIPTMsgViewController::openReceiverList() {
    auto list = std::make_shared<ReceiversViewController>();
    list->userIds = userIds;
    list->titleBar->titleTextView->setText(localizedMessage("TITLETEXTSENDSMS"));
    present(list, true);
}

void SendIPTMsgViewController::responseTcpData(std::int32_t status, std::int32_t,
                                               const std::optional<std::string>& responseCode,
                                               const std::optional<std::string>& data, bool,
                                               const std::optional<std::string>&,
                                               const RequestKey& requestKey) {
    // Only an answer to the send request while a send is under way counts. It ends the send either
    // way, so the send button works again after an error.
    if (requestKey.asString() == CommandKey::sendShortMessage && sending_) {
        sending_ = false;
        // Success needs all three: status 0, response code "svok" and an answer body. Anything
        // else, a missing body included, shows the error for the status.
        if (status == 0 && responseCode == "svok" && data)
            dismiss(true);
        else
            showErrorDialog(status);
    }
    // Runs for every answer, matched or not, so any answer takes the loading view down.
    stopLoadingView();
}
