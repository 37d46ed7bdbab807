/*
 * Runs the older chat room screen's life cycle. Construction builds the table, the title and input
 * bars and the emoticon keypad. Each appearance marks the room as current, loads the first page
 * and room info once, and registers push listeners again. Each disappearance drops the screen's
 * TCP requests, fails any send they held and stops listening. Requests go out through send,
 * sendWithMessageKey and requestPage, and their answers come back to the screen as
 * TcpReceiverDelegate. Delegates and the bars' parentVC get aliasing pointers on alive_, so they
 * follow alive_'s lifetime without owning the screen.
 */
#include "chatroom/older/ChatRoomViewController.h"

#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatView.h"
#include "chatroom/older/ImotiKeyPad.h"
#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/FileUpLoadManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/Color.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/popup/ReconnectingIndicator.h"

void ChatRoomViewController::registerFactory() {
    // The creator core uses to open a room in this generation; it copies the room's id, name, last
    // and read sequences, and the first page is picked from these at the first appearance.
    ScreenFactory::shared().olderChatRoom = [](const RP_CreateChatRoom_R& room) {
        auto screen = std::make_shared<ChatRoomViewController>();
        screen->roomId = room.roomId();
        screen->roomName = room.roomName();
        screen->lastChatSequence = room.lastChatSequence();
        screen->readSequence = room.readSequence();
        return std::static_pointer_cast<ui::ViewController>(screen);
    };
}

ChatRoomViewController::ChatRoomViewController() {
    // build runs inside the constructor, where shared_from_this cannot be used yet, so it hands
    // out aliasing pointers on alive_ rather than self().
    build();
}

ChatRoomViewController::~ChatRoomViewController() {
    // Both timers are stopped and the observers registered under this are removed before the
    // object is gone.
    if (scrollToBottomTimer)
        scrollToBottomTimer->invalidate();
    if (sendLoadingViewTimer)
        sendLoadingViewTimer->invalidate();
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ChatRoomViewController> ChatRoomViewController::self() {
    // Needs the screen to be owned by a shared_ptr already, as the factory arranges; it cannot be
    // called from the constructor or build.
    return std::static_pointer_cast<ChatRoomViewController>(shared_from_this());
}

void ChatRoomViewController::build() {
    // isChanged makes the next viewWillAppear load the first page and the room info; it is cleared
    // there, so later appearances skip that load.
    isChanged = true;
    prevDataPossible = true;
    moreDataPossible = true;
    isReadSeqAdded = false;
    isScrollToBottom2 = false;
    scrollToBottomTimer.reset();

    // The table sits between the two bars, each barHeight (50) tall, so both margins match them;
    // if the layout has no params for the table, its margins stay as they were.
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get())) {
        params->topMargin = barHeight;
        params->bottomMargin = barHeight;
    }
    overScrollTableView->registerClass<ChatView>(DEF_CHATVIEW_NAME);
    overScrollTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    overScrollTableView->setBackgroundColor(ui::Color::fromRGB255(190, 209, 221));
    // Aliasing pointer: it shares alive_'s control block but points at this screen, so holders see
    // it expire with alive_ and never keep the screen alive.
    overScrollTableView->overScrollDelegate =
        std::shared_ptr<OverScrollDelegate>(alive_, static_cast<OverScrollDelegate*>(this));
    overScrollTableView->setShowsVerticalScrollIndicator(false);
    overScrollTableView->setShowsHorizontalScrollIndicator(false);
    enableRefreshControl();
    // Observed while the room lives: alive_ goes with it.
    ui::NotificationCenter::defaultCenter().addObserver(
        alive_, ReconnectingIndicator::placedNotification,
        [this](const ui::Notification&) { ListFoot::keepClearOfPill(*overScrollTableView); });

    auto titleParams = screenLayout->addParamsWithHeight(barHeight);
    titleBar = std::make_shared<ChatRoomTitleBar>();
    titleParams->baseView = titleBar;
    titleBar->parentVC = std::shared_ptr<ChatRoomViewController>(alive_, this);

    auto inputParams = screenLayout->addParamsWithHeight(barHeight);
    // Only the input bar gets alignParentBottom; the title bar's params at 144 carry no rule.
    inputParams->addRule(alignParentBottom);
    inputBar = std::make_shared<ChatRoomInputBar>();
    inputParams->baseView = inputBar;
    inputBar->parentVC = std::shared_ptr<ChatRoomViewController>(alive_, this);
    inputBar->inputEditText->setDelegate(
        std::shared_ptr<ui::TextViewDelegate>(alive_, static_cast<ui::TextViewDelegate*>(this)));
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(inputBar);

    // The keypad takes the content area's width at build time and keypadHeight (230). It starts
    // hidden and is added to the root view in loadView, not to screenLayout.
    imotiPad = std::make_shared<ImotiKeyPad>(ui::Rect{0, 0, contentFrame().size.width, keypadHeight});
    imotiPad->delegate =
        std::shared_ptr<ImotiKeyPadDelegate>(alive_, static_cast<ImotiKeyPadDelegate*>(this));
    imotiPad->setHidden(true);

    sending = false;
    // Taps inside the input bar or the keypad are kept from hiding the keyboard.
    addExceptHideKeyboard(inputBar);
    addExceptHideKeyboard(imotiPad);
    footerHeight = 15;
}

void ChatRoomViewController::loadView() {
    TableBaseViewController::loadView();
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(imotiPad);
    auto tap = std::make_shared<ui::TapGestureRecognizer>(alive_,
                                                          [this](ui::GestureRecognizer&) { hideKeyboard(); });
    tap->setDelegate(asGestureDelegate());
    // With cancelsTouchesInView off, the same tap still reaches the table and buttons beneath
    // after hiding the keyboard.
    tap->setCancelsTouchesInView(false);
    root->addGestureRecognizer(tap);
}

void ChatRoomViewController::hideKeyboard() {
    inputBar->inputEditText->resignFirstResponder();
    // isImotiVisible is optional: false skips, while true or an empty value both hide the keypad.
    if (isImotiVisible != false)
        hideImotiPad();
}

void ChatRoomViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // Set while the screen shows and reset in viewWillDisappear.
    if (auto app = AppDelegate::shared())
        app->currentRoomId = roomId;
    titleBar->titleTextView->setText(roomName.value_or(""));
    if (isChanged != false) {
        isChanged = false;
        // Push tracking starts from the room's last sequence, or 0 when it is unknown.
        lastChatSequenceByNoti = lastChatSequence.value_or(0);
        const std::int32_t last = lastChatSequence.value_or(0);
        // When more than a page is unread, the page starts a page after the read mark. With read
        // 10, last 100 and countPerPage 20, the span 91 exceeds 20, so start is 29. With last 25,
        // the span is 16, so start is 25. With last equal to read, start is last.
        const std::int32_t start = last != readSequence && last - readSequence + 1 > countPerPage
                                       ? readSequence + countPerPage - 1
                                       : last;
        requestPage(CommandKey::chatList, start, 0, countPerPage);
        RP_ChatRoomInfo_S info;
        info.setRoomId(roomId);
        send(CommandKey::roomInfo, EntityHandler::forClass<RP_ChatRoomInfo_S>().convertToJson(info));
        // Opened on a desktop, the input takes the keys at once, so typing at once types into it; a
        // phone keeps its tap-to-type.
        if (ui::Keyboard::shared().isHardwareKeyboardAttached())
            inputBar->inputEditText->becomeFirstResponder();
    }
    // Every appearance listens again: leaving the screen drops its listeners with its requests, and
    // what came meanwhile is fetched by the gap fill of the next pushed message.
    startListening();
    // Texts left waiting when a send was dropped with the screen's requests go now.
    sendNextWaiting();
}

void ChatRoomViewController::startListening() {
    // The three push listeners are registered on every call because viewWillDisappear drops them.
    // The two notification observers are added only once until stopListening, guarded by
    // observing_.
    auto receiver = std::static_pointer_cast<TcpReceiverDelegate>(self());
    for (auto key : {CommandKey::notiChat, CommandKey::notiChatterInvite, CommandKey::notiUnreadCount})
        TcpChannel::current().registerTcpListener(receiver, CommandTable::code(key), 0,
                                                  RequestKey(std::string(key)));
    if (observing_)
        return;
    observing_ = true;
    auto& center = ui::NotificationCenter::defaultCenter();
    // The observers capture a weak pointer, so a notification after the screen is gone does
    // nothing.
    std::weak_ptr<ChatRoomViewController> weak = self();
    center.addObserver(this, "NotiExitRoom", [weak](const ui::Notification& n) {
        if (auto me = weak.lock())
            me->onNotiExitRoom(n);
    });
    center.addObserver(this, "NotiRejectedInvitation", [weak](const ui::Notification& n) {
        if (auto me = weak.lock())
            me->onNotiRejectedInvitation(n);
    });
}

void ChatRoomViewController::stopListening() {
    // Removes only the two named observers; the placedNotification observer from build stays, tied
    // to alive_.
    auto& center = ui::NotificationCenter::defaultCenter();
    center.removeObserver(this, "NotiExitRoom");
    center.removeObserver(this, "NotiRejectedInvitation");
    observing_ = false;
}

void ChatRoomViewController::viewWillDisappear(bool animated) {
    TableBaseViewController::viewWillDisappear(animated);
    if (auto app = AppDelegate::shared())
        app->currentRoomId.reset();
    // Order matters: the requests are dropped first, then failDroppedSend deals with the send that
    // can no longer be answered, then the observers go.
    TcpChannel::current().resetTcpRequestWithReceiver(this);
    failDroppedSend();
    stopListening();
}

void ChatRoomViewController::viewDidLayoutSubviews() {
    TableBaseViewController::viewDidLayoutSubviews();
    // While the keypad shows, the layout is shortened by keypadHeight and the keypad fills the
    // strip it frees. For example, content 800 tall from y 20 gives the layout a height of 570 and
    // puts the keypad at y 590.
    if (imotiPad && !imotiPad->isHidden()) {
        const auto content = contentFrame();
        screenLayout->setFrame({0, content.origin.y, content.size.width, content.size.height - keypadHeight});
        imotiPad->setFrame(
            {0, content.origin.y + content.size.height - keypadHeight, content.size.width, keypadHeight});
    }
    keepListFoot();
}

void ChatRoomViewController::keyboardShown(const ui::Notification&) {
    keepListFoot();
}

void ChatRoomViewController::keyboardHidden(const ui::Notification&) {
    keepListFoot();
}

void ChatRoomViewController::keepListFoot() {
    // Lays out first so the table has its new height before the list foot follows it and keeps
    // clear of the pill.
    screenLayout->layoutIfNeeded();
    listFoot_.follow(*overScrollTableView);
    ListFoot::keepClearOfPill(*overScrollTableView);
}

void ChatRoomViewController::onDialogResult(int, int tag) {
    // Only the send error keeps the room, reloading the list and scrolling to the bottom; every
    // other tag, pageErrorTag included, closes the screen.
    if (tag == sendErrorTag) {
        overScrollTableView->reloadData();
        scrollToBottom();
    } else {
        dismiss(true);
    }
}

void ChatRoomViewController::send(std::string_view key, const std::optional<std::string>& body) {
    // The operation key string doubles as the request key, so answers are told apart by operation.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void ChatRoomViewController::sendWithMessageKey(const Message& message,
                                                const std::optional<std::string>& body) {
    // Keyed by the message entry itself rather than by the operation, so each own message's answer
    // leads back to its entry.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(CommandKey::sendChat), 0, body, std::nullopt,
                                     RequestKey(message), false);
}

void ChatRoomViewController::requestPage(std::string_view key, std::int32_t sequence, std::int32_t direction,
                                         std::int32_t count) {
    // The list is locked before each page request goes out; the history id is always 0 here.
    overScrollTableView->lockListView();
    RP_ChatMessageList_S body;
    body.setRoomId(roomId);
    body.setHistoryId(0);
    body.setDirection(direction);
    body.setChatSequence(sequence);
    body.setChatCount(count);
    send(key, EntityHandler::forClass<RP_ChatMessageList_S>().convertToJson(body));
}

// Reports the room read up to the given sequence.
void ChatRoomViewController::sendReadChat(std::int32_t sequence) {
    RP_ReadChat_S body;
    body.setRoomId(roomId);
    body.setChatSequence(sequence);
    send(CommandKey::readChat, EntityHandler::forClass<RP_ReadChat_S>().convertToJson(body));
}

// No row offers a file to open; the room answers with nothing.
void ChatRoomViewController::openFile(const Message&) {}

void ChatRoomViewController::removeRoomFromList(const std::string& leftRoomId) {
    // Does nothing when there is no app or the app has no data manager.
    if (auto app = AppDelegate::shared(); app && app->dataManager)
        app->dataManager->removeRoom(leftRoomId);
}
