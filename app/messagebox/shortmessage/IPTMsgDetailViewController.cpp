/*
 * Shows one short message read-only: a title bar with a back button, a sender bar with name and
 * date, a receiver bar whose button opens the receiver list, and the message text below. Each bar
 * reaches the controller only through a weak `parentVC`, which viewDidLoad sets. On every
 * appearance the controller fills the date and text from `msgItem`, then asks the server for the
 * short records of `userIds` plus the signed-in user. The answer goes to the data manager and
 * fills the two name labels through showNames.
 */
#include "messagebox/shortmessage/IPTMsgDetailViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "messagebox/BarCaption.h"
#include "messagebox/ReceiversViewController.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/Palette.h"

IPTMsgDetailViewController::IPTMsgDetailTitleBar::IPTMsgDetailTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    // openDetail replaces this default title with a sent or a received one after construction.
    titleTextView->setText(localizedMessage("TITLETEXTSENDMESSAGE"));
    addSubview(backButton);
    addSubview(titleTextView);
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
}

void IPTMsgDetailViewController::IPTMsgDetailTitleBar::onBackClick() {
    // Until viewDidLoad sets `parentVC`, or once the controller is released, the lock fails and
    // the back tap does nothing.
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

IPTMsgDetailViewController::IPTMsgSenderTabBar::IPTMsgSenderTabBar() {
    setBackgroundColor(palette::navy);
    sendTitleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, 50, 16, 7, 0, 0, 0, 12);
    sendTitleTextView->setText(localizedMessage("TEXTMESSAGELOGDETAILSENDER"));
    barcaption::fit(*sendTitleTextView, 0, 50);
    senderTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 7, 50, 100, 0, 12);
    datetimeTextView =
        ControlHelper::createLabel(*this, false, false, false, true, false, ui::Color::whiteColor(),
                                   std::nullopt, 100, 16, 7, 0, 10, 0, 12);
    datetimeTextView->setTextAlignment(ui::TextAlignment::right);
    addSubview(sendTitleTextView);
    addSubview(senderTextView);
    addSubview(datetimeTextView);
}

IPTMsgDetailViewController::IPTMsgReceiverTabBar::IPTMsgReceiverTabBar() {
    setBackgroundColor(palette::navy);
    recvTitleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, 50, 16, 7, 0, 0, 0, 12);
    recvTitleTextView->setText(localizedMessage("TEXTMESSAGELOGDETAILRECEIVER"));
    barcaption::fit(*recvTitleTextView, 0, 50);
    receiversTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 7, 50, 30, 0, 12);
    detailButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_hidden_function.png"), nullptr,
                                    nullptr, nullptr, 30, 30, 0, 0, 0, 0, 14, std::nullopt);
    addSubview(recvTitleTextView);
    addSubview(receiversTextView);
    addSubview(detailButton);
    auto* raw = this;
    detailButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onDetailClick(); },
                            ui::ControlEvent::touchUpInside);
}

void IPTMsgDetailViewController::IPTMsgReceiverTabBar::onDetailClick() {
    // Like the back button, this does nothing before viewDidLoad has set `parentVC`.
    if (auto parent = parentVC.lock())
        parent->showReceivers();
}

IPTMsgDetailViewController::IPTMsgDetailViewController() {
    screenLayout->setBackgroundColor(ui::Color::fromRGB255(250, 250, 250));
    titleBar = std::make_shared<IPTMsgDetailTitleBar>();
    senderTabBar = std::make_shared<IPTMsgSenderTabBar>();
    receiverTabBar = std::make_shared<IPTMsgReceiverTabBar>();
    messageEditText = std::make_shared<ui::TextView>();
    // The screen is a fixed stack from the top: title 0–50, sender bar 50–80, receiver bar 81–111
    // with one point of gap, and the text from 111 to the bottom. Changing one height means moving
    // every top margin below it.
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    auto senderParams = screenLayout->addParamsWithHeight(30);
    senderParams->baseView = senderTabBar;
    senderParams->topMargin = 50;
    auto receiverParams = screenLayout->addParamsWithHeight(30);
    receiverParams->baseView = receiverTabBar;
    receiverParams->topMargin = 81;
    auto textParams = screenLayout->addMatchParentParams();
    textParams->baseView = messageEditText;
    textParams->topMargin = 111;
    messageEditText->setFont(ui::Font::named("Helvetica", 12));
    messageEditText->setTextColor(ui::Color::blackColor());
    messageEditText->setBackgroundColor(ui::Color::fromRGB255(190, 209, 221));
    // The message is only shown here, never edited.
    messageEditText->setEditable(false);
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             titleBar, senderTabBar, receiverTabBar, messageEditText})
        screenLayout->addSubview(view);
}

std::shared_ptr<IPTMsgDetailViewController> IPTMsgDetailViewController::self() {
    return std::static_pointer_cast<IPTMsgDetailViewController>(sharedController());
}

void IPTMsgDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto me = self();
    // The bars get their weak link here and not in the constructor, taking it from self(), which
    // casts the controller's shared pointer.
    titleBar->parentVC = me;
    senderTabBar->parentVC = me;
    receiverTabBar->parentVC = me;
}

void IPTMsgDetailViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    senderTabBar->senderTextView->setText("");
    senderTabBar->datetimeTextView->setText(
        msgItem ? AppFunc::listTimeText(AppFunc::parseServerDate(msgItem->date())) : std::string());
    messageEditText->setText(msgItem ? msgItem->title().value_or("") : std::string());
    // Example: a received message from user A, read by signed-in user B, gives ids [A, B] and
    // isLoginUserAdded true. If B is already among the ids, nothing is added and the flag is
    // false, which keeps B's name on the other party's side in showNames.
    auto ids = userIds.value_or(std::vector<std::string>{});
    const auto me = AppDelegate::signedInUserId().value_or("");
    isLoginUserAdded = std::find(ids.begin(), ids.end(), me) == ids.end();
    if (*isLoginUserAdded)
        ids.push_back(me);
    RP_TinyUserInfoList_S request;
    std::vector<nlohmann::json> values(ids.begin(), ids.end());
    request.setUserIds(values);
    const std::string key(CommandKey::tinyUserInfoList);
    // The answer comes back to responseTcpData under the same key, with this controller as
    // receiver delegate.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0,
                                     EntityHandler::forClass<RP_TinyUserInfoList_S>().convertToJson(request),
                                     std::nullopt, RequestKey(key), false);
}

void IPTMsgDetailViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                 const std::optional<std::string>& responseCode,
                                                 const std::optional<std::string>& data, bool,
                                                 const std::optional<std::string>&,
                                                 const RequestKey& requestKey) {
    // An answer to another request, a nonzero status, a code other than "svok", or missing or
    // malformed JSON is dropped. The sender label then stays as viewDidAppear left it.
    if (requestKey.asString().value_or("") != CommandKey::tinyUserInfoList || status != 0 ||
        responseCode != "svok" || !data || !nlohmann::json::accept(*data))
        return;
    auto answer = EntityHandler::forClass<RP_TinyUserInfoList_R>().convert<RP_TinyUserInfoList_R>(*data);
    if (!answer)
        return;
    // The records also go to the shared data manager, when the app has one, before the names are
    // shown.
    if (auto app = AppDelegate::shared(); app && app->dataManager)
        app->dataManager->addTinyUserInfo(answer->users());
    userInfoList = answer->users().value_or(entity::ModelList<RP_TinyUserInfoItem_R>{});
    showNames();
}

void IPTMsgDetailViewController::showNames() {
    std::string sender;
    std::string receivers;
    const auto me = AppDelegate::signedInUserId();
    // A missing item counts as type 0, which matches neither case below, so both labels are set
    // empty.
    const auto type = msgItem ? msgItem->messageType() : 0;
    if (type == 1 || type == 2) {
        // Sent: the signed-in user sends and the records receive; received: the other way round.
        auto& own = type == 1 ? sender : receivers;
        auto& others = type == 1 ? receivers : sender;
        for (const auto& user : userInfoList.value_or(entity::ModelList<RP_TinyUserInfoItem_R>{})) {
            if (!user)
                continue;
            // The signed-in user's record names the own side. When it was fetched only for that
            // (isLoginUserAdded true), it stays off the other side; otherwise it appears on both.
            // Example: sent, records [me, X, Y], me added: sender "me", receivers "X,Y" once the
            // trailing comma is dropped.
            const bool isMe = me && user->userId() == me;
            if (isMe)
                own = user->userName().value_or("");
            if (isMe && isLoginUserAdded == true)
                continue;
            others += user->userName().value_or("") + ",";
        }
        if (!others.empty())
            others.pop_back();
        // A sent row of the list carries no receiver ids, only their names.
        if (type == 1 && receivers.empty())
            receivers = msgItem->receiverNames().value_or("");
    }
    senderTabBar->senderTextView->setText(sender);
    receiverTabBar->receiversTextView->setText(receivers);
}

void IPTMsgDetailViewController::showReceivers() {
    auto list = std::make_shared<ReceiversViewController>();
    // A sent message lists its own `userIds`; any other type lists only the signed-in user, who
    // received it.
    if (msgItem && msgItem->messageType() == 1)
        list->userIds = userIds;
    else
        list->userIds = std::vector<std::string>{AppDelegate::signedInUserId().value_or("")};
    list->titleBar->titleTextView->setText("");
    present(list, true);
}
