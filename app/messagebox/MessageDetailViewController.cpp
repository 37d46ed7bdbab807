/*
 * Shows one message in full, fetched from the server each time the screen appears. A title bar
 * with reply, reply-all and forward buttons sits above a sender bar, up to three name bars (TO,
 * CC, attachments) and a web view holding the body. Every request goes out through send() with its
 * command key as the request key, and responseTcpData dispatches on that key: the full message,
 * the read mark, the receiver ids, then the short user records. The bars reach the controller
 * through weak parentVC pointers that viewDidLoad sets. Replies and forwards build a
 * SendMessageViewController carrying a quote of the message.
 */
#include "messagebox/MessageDetailViewController.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "chatroom/files/FileListViewController.h"
#include "core/Answers.h"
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
#include "messagebox/SendMessageViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/services/HTMLText.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/Palette.h"

namespace {

// Makes a right-aligned 40-point icon button in the title bar. The callers pass right margins of
// 80, 40 and 0, which place reply, reply-all and forward side by side from the right edge.
std::shared_ptr<ui::Button> titleButton(UIRelativeLayout& bar, const std::string& image, double rightMargin) {
    auto button = ControlHelper::createButton(bar, false, false, false, true, false, std::nullopt,
                                              std::nullopt, AppFunc::loadBundleImage(image), nullptr, nullptr,
                                              nullptr, 40, 50, 0, 0, rightMargin, 0, 14, std::nullopt);
    // Insets of 10 top and bottom and 5 at the sides leave a 30×30 image area inside the 40×50
    // button.
    button->setImageEdgeInsets({10, 5, 10, 5});
    bar.addSubview(button);
    return button;
}

}  // namespace

// --- bars

MessageDetailViewController::MessageDetailTitleBar::MessageDetailTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    // The back button sits at the far left, 50×50. The title label's left margin of 50 clears it,
    // and its right margin of 100 leaves less room than the three 40-point buttons on the right
    // take up.
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 0, 50, 100, 0, 18);
    titleTextView->setText(localizedMessage("TITLETEXTSENDMESSAGE"));
    addSubview(titleTextView);
    replyButton = titleButton(*this, "navigation_reply.png", 80);
    replyAllButton = titleButton(*this, "navigation_reply_all_user.png", 40);
    forwardingButton = titleButton(*this, "navigation_fowarding.png", 0);
    // The handlers capture a raw pointer to the bar. Each one then reaches the controller only
    // through the weak parentVC, so a tap does nothing before viewDidLoad sets it or after the
    // controller is gone.
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    // Lets Escape act as the back button, which dismisses the controller with animation.
    ui::ModalKeys::goesBackOnEscape(backButton);
    replyButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onReplyClick(); },
                           ui::ControlEvent::touchUpInside);
    replyAllButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onReplyAllClick(); },
                              ui::ControlEvent::touchUpInside);
    forwardingButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onForwardingClick(); },
                                ui::ControlEvent::touchUpInside);
}

void MessageDetailViewController::MessageDetailTitleBar::onBackClick() {
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}
void MessageDetailViewController::MessageDetailTitleBar::onReplyClick() {
    if (auto parent = parentVC.lock())
        parent->reply();
}
void MessageDetailViewController::MessageDetailTitleBar::onReplyAllClick() {
    if (auto parent = parentVC.lock())
        parent->replyAll();
}
void MessageDetailViewController::MessageDetailTitleBar::onForwardingClick() {
    if (auto parent = parentVC.lock())
        parent->forward();
}

MessageDetailViewController::MessageSenderTabBar::MessageSenderTabBar() {
    setBackgroundColor(palette::navy);
    sendTitleTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, 50, 16, 0, 0, 0, 0, 12);
    sendTitleTextView->setText(localizedMessage("TEXTMESSAGELOGDETAILSENDER"));
    // Fits the caption into the 50 points between the bar's left edge and the sender names, which
    // start at 50.
    barcaption::fit(*sendTitleTextView, 0, 50);
    senderTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 0, 50, 100, 0, 12);
    // Read before the date label is created. The second params.back() is read after it is created,
    // and both entries go to the date's fit together.
    auto senderParams = params.back();
    datetimeTextView =
        ControlHelper::createLabel(*this, true, false, false, true, false, ui::Color::whiteColor(),
                                   std::nullopt, 100, 16, 0, 0, 10, 0, 12);
    // Fit information for the date label, used later by showDate. It is built only here, so
    // showDate can dereference it without a check.
    dateFit_.emplace(params.back(), senderParams);
    datetimeTextView->setTextAlignment(ui::TextAlignment::right);
    addSubview(sendTitleTextView);
    addSubview(senderTextView);
    addSubview(datetimeTextView);
}

void MessageDetailViewController::MessageSenderTabBar::showDate(const std::string& text) {
    datetimeTextView->setText(text);
    // Lays the bar out again only when the fit reports a change, so a date that already fits costs
    // no relayout.
    if (dateFit_->fit(*datetimeTextView))
        layoutRelativeChildren();
}

MessageDetailViewController::NamesTabBar::NamesTabBar(const std::string& captionKey, double captionWidth,
                                                      bool whole) {
    setBackgroundColor(palette::navy);
    recvTitleTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, captionWidth, 16, 0, 0, 0, 0, 12);
    recvTitleTextView->setText(localizedMessage(captionKey));
    // captionWidth is both the caption's width and where the names start, so fit() shrinks the
    // caption's font only when the caption text would run past it.
    barcaption::fit(*recvTitleTextView, 0, captionWidth);
    receiversTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 0, captionWidth, 30, 0, 12);
    detailButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_circle_add.png"), nullptr, nullptr,
                                    nullptr, 30, 30, 0, 0, 0, 0, 14, std::nullopt);
    detailButton->setImageEdgeInsets({5, 5, 5, 5});
    addSubview(recvTitleTextView);
    addSubview(receiversTextView);
    addSubview(detailButton);
    auto* raw = this;
    detailButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onDetailClick(); },
                            ui::ControlEvent::touchUpInside);
    // With `whole`, a tap anywhere on the bar opens the detail list, just as the button does. The
    // attachment bar passes false, so only its button opens the file list.
    if (whole)
        addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [raw](ui::GestureRecognizer&) { raw->onDetailClick(); }));
}

void MessageDetailViewController::MessageReceiverTabBar::onDetailClick() {
    if (auto parent = parentVC.lock())
        parent->showToReceivers();
}
void MessageDetailViewController::MessageCCReceiverTabBar::onDetailClick() {
    if (auto parent = parentVC.lock())
        parent->showCCReceivers();
}
void MessageDetailViewController::MessageImageTabBar::onDetailClick() {
    if (auto parent = parentVC.lock())
        parent->showAttachedFiles();
}

// --- the screen

MessageDetailViewController::MessageDetailViewController() {
    // The title bar is 50 tall and the sender bar 30 tall, starting at 50, so it ends at 80.
    // firstBarTop of 81 leaves a 1-point line below it, and barStep of 31 is a bar's height plus
    // that line.
    screenLayout->setBackgroundColor(ui::Color::fromRGB255(250, 250, 250));
    titleBar = std::make_shared<MessageDetailTitleBar>();
    senderTabBar = std::make_shared<MessageSenderTabBar>();
    receiverTabBar = std::make_shared<MessageReceiverTabBar>();
    ccReceiverTabBar = std::make_shared<MessageCCReceiverTabBar>();
    imgBar = std::make_shared<MessageImageTabBar>();
    messageEditText = std::make_shared<ui::WebView>();
    screenLayout->addParamsWithHeight(titleBarHeight)->baseView = titleBar;
    auto senderParams = screenLayout->addParamsWithHeight(barHeight);
    senderParams->baseView = senderTabBar;
    senderParams->topMargin = titleBarHeight;
    // All three name bars start hidden and at the first slot. stackBars shows and moves them once
    // the full message arrives.
    for (const std::shared_ptr<NamesTabBar>& bar :
         std::initializer_list<std::shared_ptr<NamesTabBar>>{receiverTabBar, ccReceiverTabBar, imgBar}) {
        auto params = screenLayout->addParamsWithHeight(barHeight);
        params->baseView = bar;
        params->topMargin = firstBarTop;
        bar->setHidden(true);
    }
    auto pageParams = screenLayout->addMatchParentParams();
    pageParams->baseView = messageEditText;
    // Until stackBars runs, the page starts directly under the sender bar.
    pageParams->topMargin = firstBarTop;
    messageEditText->setBackgroundColor(ui::Color::fromRGB255(190, 209, 221));
    messageEditText->setScalesPageToFit(true);
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             titleBar, senderTabBar, receiverTabBar, ccReceiverTabBar, imgBar, messageEditText})
        screenLayout->addSubview(view);
}

// Works only while the controller is owned by a shared_ptr, since it casts sharedController()
// without a check.
std::shared_ptr<MessageDetailViewController> MessageDetailViewController::self() {
    return std::static_pointer_cast<MessageDetailViewController>(sharedController());
}

void MessageDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto me = self();
    titleBar->parentVC = me;
    senderTabBar->parentVC = me;
    receiverTabBar->parentVC = me;
    ccReceiverTabBar->parentVC = me;
    imgBar->parentVC = me;
    // The controller receives the page-load callbacks and restyles the text in
    // didFinishNavigation.
    messageEditText->setNavigationDelegate(std::static_pointer_cast<ui::WebViewNavigationDelegate>(me));
}

ui::Color MessageDetailViewController::titleBarColor() {
    // The colour is chosen by message class first, then by receive type. Class 5 gives orange.
    // Class 7 gives pink when the read message's emerYN is "Y", otherwise lime. recvType 1 gives
    // yellow. Anything else keeps the blue the bar was built with. With no msgItem the class
    // counts as 0, so the default applies.
    const auto messageClass = msgItem ? msgItem->messageClass() : 0;
    if (messageClass == 5)
        return ui::Color::fromRGB255(255, 133, 60);
    if (messageClass == 7) {
        // Before the full message arrives readMsg is null, so a class-7 bar starts lime and may
        // turn pink when showReadMessage calls recolour again.
        const bool urgent = readMsg && readMsg->investInfo() && readMsg->investInfo()->emerYN() == "Y";
        return urgent ? ui::Color::fromRGB255(243, 107, 207) : ui::Color::fromRGB255(204, 237, 41);
    }
    if (msgItem && msgItem->recvType() == 1)
        return ui::Color::fromRGB255(252, 196, 0);
    return ui::Color::fromRGB255(59, 89, 152);
}

// Follows the same cases as titleBarColor so each background has its own text colour. The default
// is white on the blue bar.
ui::Color MessageDetailViewController::titleTextColor() {
    const auto messageClass = msgItem ? msgItem->messageClass() : 0;
    if (messageClass == 5)
        return ui::Color::fromRGB255(204, 46, 0);
    if (messageClass == 7) {
        const bool urgent = readMsg && readMsg->investInfo() && readMsg->investInfo()->emerYN() == "Y";
        return urgent ? ui::Color::fromRGB255(212, 40, 166) : ui::Color::fromRGB255(146, 134, 0);
    }
    if (msgItem && msgItem->recvType() == 1)
        return ui::Color::fromRGB255(197, 134, 0);
    return ui::Color::whiteColor();
}

void MessageDetailViewController::recolour() {
    titleBar->setBackgroundColor(titleBarColor());
    titleBar->titleTextView->setTextColor(titleTextColor());
}

void MessageDetailViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // A message of type 1 hides reply and reply-all, while forward is always shown. These come
    // from msgItem, so they are right before the full message loads.
    const bool sent = msgItem && msgItem->messageType() == 1;
    titleBar->replyButton->setHidden(sent);
    titleBar->replyAllButton->setHidden(sent);
    titleBar->forwardingButton->setHidden(false);
    recolour();
    // Without a list item there is no id to fetch, so the screen keeps only its colours.
    if (!msgItem)
        return;
    startLoadingView();
    RP_ReadMessage_S request;
    request.setMsgID(msgItem->messageId());
    // Asks for the whole message. Its answer fills readMsg and then triggers showReadMessage.
    request.setIsFull(1);
    send(std::string(CommandKey::readMessage),
         EntityHandler::forClass<RP_ReadMessage_S>().convertToJson(request));
}

void MessageDetailViewController::send(const std::string& key, const std::optional<std::string>& body) {
    // The command code comes from the key, and the same key travels back as the RequestKey, which
    // is how responseTcpData tells the answers apart.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt, RequestKey(key), false);
}

std::string MessageDetailViewController::pageOf(const std::string& body) {
    // Example: a body of "a\nb" becomes the viewport element followed by "a<br>b". The fixed
    // 300-point width is what setScalesPageToFit scales from.
    return std::string(viewportElement) + ui::Text::replacingOccurrences(body, "\n", "<br>");
}

// Assumes readMsg is set, since it reads the names and files without checking. Only
// showReadMessage calls it, and only after an answer has been stored.
void MessageDetailViewController::stackBars() {
    double y = firstBarTop;
    // A hidden bar returns before y moves, so the shown bars close up with no gaps. Example: TO
    // names and files but no CC puts the TO bar at 81, the attachment bar at 112 and the page at
    // 143.
    auto place = [&](NamesTabBar& bar, bool shown) {
        bar.setHidden(!shown);
        if (!shown)
            return;
        if (auto params = findLayoutParams(screenLayout.get(), &bar))
            params->topMargin = y;
        y += barStep;
    };
    const auto to = readMsg->reciverTONames().value_or("");
    const auto cc = readMsg->reciverCCNames().value_or("");
    receiverTabBar->receiversTextView->setText(to);
    ccReceiverTabBar->receiversTextView->setText(cc);
    place(*receiverTabBar, !to.empty());
    place(*ccReceiverTabBar, !cc.empty());
    // The files of the message are reached through the bar after the names, where it has any.
    place(*imgBar, readMsg->files() && !readMsg->files()->empty());
    // The page always starts at the final y, directly under the last shown bar or at 81 when none
    // are shown.
    if (auto params = findLayoutParams(screenLayout.get(), messageEditText.get()))
        params->topMargin = y;
    screenLayout->layoutRelativeChildren();
}

void MessageDetailViewController::showReadMessage() {
    recolour();
    senderTabBar->senderTextView->setText(readMsg->sndNM().value_or("") + " " +
                                          readMsg->sndPoz().value_or(""));
    // A missing or unparseable date leaves the date label empty rather than showing the raw server
    // text.
    auto date = readMsg->date() ? AppFunc::parseServerDate(readMsg->date()) : std::nullopt;
    senderTabBar->showDate(date ? AppFunc::dateTimeText(date) : std::string());
    messageEditText->loadHTMLString(pageOf(readMsg->contentMsg().value_or("")), std::nullopt);
    // The attachment bar shows no names of its own; its caption and button lead to the file list.
    imgBar->attachsTextView->setText("");
    stackBars();
    ui::log("receiverTONames : " + readMsg->reciverTONames().value_or(""));
    // Marks the message read only after it has been shown. The answer to this request is what
    // tells the delegate.
    RP_SetReadMessage_S request;
    request.setMsgID(readMsg->msgID());
    send(std::string(CommandKey::setReadMessage),
         EntityHandler::forClass<RP_SetReadMessage_S>().convertToJson(request));
}

void MessageDetailViewController::didFinishNavigation(ui::WebView& webView, ui::NavigationID) {
    // The page's body style, set on the text the page became (no script runs here).
    auto& text = *webView.textView();
    // Applies one font and black text across the whole attributed text after every load, replacing
    // any styling the page itself set.
    ui::AttributedString styled = text.attributedText();
    styled.addAttributes({0, styled.length()},
                         ui::TextAttributes{.font = ui::Font::named(bodyFontFamily, bodyFontSize),
                                            .foregroundColor = ui::Color::blackColor()});
    text.setAttributedText(std::move(styled));
}

void MessageDetailViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                  const std::optional<std::string>& responseCode,
                                                  const std::optional<std::string>& data, bool,
                                                  const std::optional<std::string>&,
                                                  const RequestKey& requestKey) {
    // Stops the loading view before checking status, so a failed or unknown answer still clears
    // it.
    stopLoadingView();
    const auto key = requestKey.asString().value_or("");
    // Any status other than 0 or a code other than "svok" is dropped silently: the screen keeps
    // what it had and nothing is retried.
    if (status != 0 || responseCode != "svok")
        return;
    if (key == CommandKey::readMessage) {
        auto answer = decodeJsonAnswer<RP_ReadMessage_R>(data);
        // An answer that does not decode leaves the previous readMsg and the screen unchanged.
        if (!answer)
            return;
        readMsg = answer;
        showReadMessage();
    } else if (key == CommandKey::setReadMessage) {
        // Reports the id to the delegate, if it still exists, so the list can update that row's
        // read state.
        if (auto target = delegate.lock(); target && readMsg)
            target->didReadMessage(readMsg->msgID());
    } else if (key == CommandKey::GetMessageReceivers) {
        auto answer = decodeJsonAnswer<RP_GetMessageReceivers_R>(data);
        if (!answer || !readMsg)
            return;
        std::vector<std::string> ids;
        // Receiver entries with no record or no id are skipped.
        if (answer->receivers())
            for (const auto& receiver : *answer->receivers())
                if (receiver && receiver->rcvID())
                    ids.push_back(*receiver->rcvID());
        // For reply-all the original sender joins the receivers, so the reply reaches everyone on
        // the message. A stale answer arriving after a plain reply adds no sender.
        if (isReplyAll == true)
            ids.push_back(readMsg->sndID().value_or(""));
        sendTinyUserInfoList(ids);
    } else if (key == CommandKey::tinyUserInfoList) {
        auto answer = decodeJsonAnswer<RP_TinyUserInfoList_R>(data);
        if (!answer)
            return;
        // Stores the records in the data manager before using them here.
        if (auto app = AppDelegate::shared(); app && app->dataManager)
            app->dataManager->addTinyUserInfo(answer->users());
        userInfoList = answer->users().value_or(entity::ModelList<RP_TinyUserInfoItem_R>{});
        // isReplyAll is nullopt until reply or replyAll runs. In that state an answer is stored
        // but opens no composer.
        if (isReplyAll == true)
            replyToAll();
        else if (isReplyAll == false)
            replyToSender();
    }
}

void MessageDetailViewController::sendTinyUserInfoList(const std::vector<std::string>& userIds) {
    RP_TinyUserInfoList_S request;
    std::vector<nlohmann::json> ids;
    for (const auto& id : userIds)
        ids.emplace_back(id);
    request.setUserIds(ids);
    send(std::string(CommandKey::tinyUserInfoList),
         EntityHandler::forClass<RP_TinyUserInfoList_S>().convertToJson(request));
}

void MessageDetailViewController::reply() {
    if (!readMsg)
        return;
    startLoadingView();
    isReplyAll = false;
    // A plain reply skips the receiver lookup and asks only for the sender's short record. Its
    // answer opens the composer through replyToSender.
    sendTinyUserInfoList({readMsg->sndID().value_or("")});
    ui::log("tinyUserInfoList count : 1");
}

void MessageDetailViewController::replyAll() {
    if (!readMsg)
        return;
    startLoadingView();
    // The flag must be set before the request, because the two answers read it to decide whether
    // to add the sender and which composer path to take.
    isReplyAll = true;
    RP_GetMessageReceivers_S request;
    request.setMsgID(readMsg->msgID());
    send(std::string(CommandKey::GetMessageReceivers),
         EntityHandler::forClass<RP_GetMessageReceivers_S>().convertToJson(request));
}

std::shared_ptr<RP_DptUser_R> MessageDetailViewController::memberOf(const RP_TinyUserInfoItem_R& user) {
    auto member = std::make_shared<RP_DptUser_R>();
    member->setUID(user.userId());
    member->setUNM(user.userName());
    std::int32_t type = 0;
    const auto text = user.userType().value_or("");
    // Accepts the user type only when the whole string parses as a decimal int32. Example: "12"
    // gives 12, while "12a" stops early and "" fails, and both give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), type);
    member->setUTY(error == std::errc() && end == text.data() + text.size() ? type : 0);
    member->setPoz(user.position());
    return member;
}

void MessageDetailViewController::replyToSender() {
    if (!readMsg || !userInfoList)
        return;
    // Uses the first record whose id equals the sender's. If no record matches, no composer opens.
    for (const auto& user : *userInfoList) {
        if (user && user->userId() == readMsg->sndID()) {
            openSendMessage({memberOf(*user)});
            return;
        }
    }
}

void MessageDetailViewController::replyToAll() {
    if (!readMsg || !userInfoList)
        return;
    auto app = AppDelegate::shared();
    // Without a login manager, me is nullopt and the filter compares against that instead.
    const auto me = app && app->loginManager ? app->loginManager->getUserId() : std::nullopt;
    entity::ModelList<RP_DptUser_R> members;
    for (const auto& user : *userInfoList)
        if (user && user->userId() != me)
            members.push_back(memberOf(*user));
    // When the only user left is the viewer, no composer opens.
    if (!members.empty())
        openSendMessage(members);
}

void MessageDetailViewController::forward() {
    // Forwarding opens the composer with the message's quote and files but no members.
    if (readMsg)
        openSendMessage({});
}

std::string MessageDetailViewController::quoteText() const {
    if (!readMsg)
        return {};
    auto app = AppDelegate::shared();
    std::string myName;
    std::string myPosition;
    if (app && app->loginManager) {
        myName = app->loginManager->getUserName().value_or("");
        if (auto login = app->loginManager->loginData())
            myPosition = login->position().value_or("");
    }
    // The quote has a sender line with name, group in brackets and position, a receiver line with
    // the viewer's own name and position, and the date exactly as the server sent it, not the
    // formatted one. The body follows as plain text.
    std::string quote = localizedMessage("TEXTREFMESSAGESIGNSENDER") + readMsg->sndNM().value_or("") + " [" +
                        readMsg->sndGrp().value_or("") + "] " + readMsg->sndPoz().value_or("") + "\n";
    quote += localizedMessage("TEXTREFMESSAGESIGNRECEIVER") + myName + " " + myPosition + "\n";
    quote += localizedMessage("TEXTREFMESSAGESIGNDATETIME") + readMsg->date().value_or("") + "\n";
    // Line feeds become <br> before conversion, so converting to plain text keeps the line breaks
    // of the original body.
    quote += ui::HTMLText::plainText(
        ui::Text::replacingOccurrences(readMsg->contentMsg().value_or(""), "\n", "<br>"));
    return quote;
}

void MessageDetailViewController::openSendMessage(const entity::ModelList<RP_DptUser_R>& members) {
    if (!readMsg)
        return;
    auto composer = std::make_shared<SendMessageViewController>();
    composer->originMsgID = readMsg->msgID();
    composer->originMsg = quoteText();
    // The composer gets the original message's files as they are, so a forward carries its
    // attachments.
    composer->originFiles = readMsg->files();
    composer->__users = members;
    present(composer, true);
}

void MessageDetailViewController::onChatBuddySelected(
    const std::optional<entity::ModelList<RP_DptGrp_R>>&,
    const std::optional<entity::ModelList<RP_DptUser_R>>& users) {
    // A null user list opens the composer with no members, the same as forwarding.
    openSendMessage(users.value_or(entity::ModelList<RP_DptUser_R>{}));
}

void MessageDetailViewController::showToReceivers() {
    if (!readMsg)
        return;
    auto list = std::make_shared<ReceiversViewController>();
    list->msgID = readMsg->msgID();
    // recvType 0 selects the TO receivers of this message id; showCCReceivers passes 1.
    list->recvType = 0;
    list->isShowTO = true;
    list->titleBar->titleTextView->setText("");
    present(list, true);
}

void MessageDetailViewController::showCCReceivers() {
    if (!readMsg)
        return;
    auto list = std::make_shared<ReceiversViewController>();
    list->msgID = readMsg->msgID();
    list->recvType = 1;
    list->isShowTO = true;
    list->titleBar->titleTextView->setText("");
    present(list, true);
}

void MessageDetailViewController::showAttachedFiles() {
    if (!readMsg)
        return;
    auto files = std::make_shared<FileListViewController>();
    files->msgId = readMsg->msgID();
    files->files = readMsg->files();
    present(files, true);
}
