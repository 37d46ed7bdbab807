/*
 * Runs the chat room's input bar and the sending of text messages. Typing resizes the bar and
 * switches the send button, and the emoticon keypad slides in beside or in place of the keyboard.
 * A send takes the text at once, but queues it and clears the input only on the next run-loop
 * turn. After sendDelay, innerSendChatMessage adds one queued text to the list and sends it, and
 * the sending flag holds back the rest until something clears it. A loading view appears if a send
 * outlasts sendLoadingDelay. Rows marked failed can be removed or sent again.
 */
#include <algorithm>

#include "chatroom/ChatMessageRules.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "chatroom/older/ImotiKeyPad.h"
#include "core/AppFunc.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileUpLoadManager.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UUID.h"
#include "platform/render/Image.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/View.h"

namespace {

// The input's text view grows with its text between 35 and 81 points. The bar is that height plus
// 17, and 150 points of the width are taken off before the text is measured.
constexpr double minTextHeight = 35;
constexpr double maxTextHeight = 81;
constexpr double barAboveText = 17;
constexpr double inputSideRoom = 150;

// Message ids are fresh UUID strings with their hyphens removed, one for each queued send.
std::string newChatId() {
    std::string id = ui::UUID().uuidString();
    std::erase(id, '-');
    return id;
}

}  // namespace

// Every edit ends in updateInputState, including those the keypad makes through onInputImoti and
// onInputBackKey.
void ChatRoomViewController::textViewDidChange(ui::TextView&) {
    updateInputState();
}

// The bar's height is set first; the placeholder and send button then follow whether the input
// holds any text.
void ChatRoomViewController::updateInputState() {
    adjustInputBarHeight();
    const bool typed = !inputBar->inputEditText->imotiText().empty();
    // The placeholder also hides while text is being composed, so it never shows under characters
    // not yet committed.
    inputBar->inputPlaceHolder->setHidden(typed || inputBar->inputEditText->isComposing());
    auto& button = *inputBar->sendButton;
    button.setImage(AppFunc::loadBundleImage(typed ? "icon_send_active.png" : "icon_send_dis.png"),
                    ui::ControlState::normal);
    // An empty input leaves the button disabled, with the inactive icon on white. Any text enables
    // it on the dark blue fill.
    button.setEnabled(typed);
    button.setBackgroundImage(
        ui::Image::filled(typed ? ui::Color::fromRGB255(42, 65, 113) : ui::Color::whiteColor()),
        ui::ControlState::normal);
}

void ChatRoomViewController::adjustInputBarHeight() {
    auto& text = *inputBar->inputEditText;
    double width = contentFrame().size.width;
    if (auto window = view()->window())
        width = window->bounds().width();
    const double needed = text.sizeThatFits({width - inputSideRoom, 9999}).height;
    // With a 320-point window the text is measured 170 wide. If it needs 120 points, t is 81, the
    // bar is 98, and the text scrolls by 39.
    const double t = std::clamp(needed, minTextHeight, maxTextHeight);
    const double b = t + barAboveText;
    auto barParams = findLayoutParams(screenLayout.get(), inputBar.get());
    // The layouts are redone only when the bar's height actually changes, not on every keystroke.
    if (barParams && barParams->height != b)
        setInputBarHeight(b, t);
    // Past the tallest bar the text scrolls inside its view.
    text.setContentOffset({0, t < needed ? std::max(0.0, needed - t) : 0});
}

// bar sizes the whole input bar in the screen layout, and text sizes the text view inside it. Both
// layouts are laid out again before the list's end is kept in view.
void ChatRoomViewController::setInputBarHeight(double bar, double text) {
    if (auto params = findLayoutParams(screenLayout.get(), inputBar.get()))
        params->height = bar;
    if (auto params = findLayoutParams(inputBar.get(), inputBar->inputEditText.get()))
        params->height = text;
    // The list ends where the bar begins, so a taller bar covers none of it.
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->bottomMargin = bar;
    screenLayout->layoutRelativeChildren();
    inputBar->layoutRelativeChildren();
    keepListFoot();
}

// There are three cases. The keypad up with no keyboard switches back to the keyboard, a keyboard
// that is up gives way to the keypad, and with nothing up the keypad shows alone.
void ChatRoomViewController::toggleImotiPad() {
    auto& text = *inputBar->inputEditText;
    const bool keyboard = isKeyboardVisible;
    const bool shown = isImotiVisible != false;
    if (shown && !keyboard) {
        // Resigning and taking focus again is what makes a changed input view take effect.
        text.resignFirstResponder();
        text.setInputView(nullptr);
        text.becomeFirstResponder();
        hideImotiPad();
    } else if (keyboard) {
        text.resignFirstResponder();
        // An empty, zero-sized input view takes the keyboard away while the input keeps focus and
        // its caret, so keypad keys insert where typing stopped.
        text.setInputView(std::make_shared<ui::View>(ui::Rect{}));
        text.becomeFirstResponder();
        showImotiPad();
    } else {
        showImotiPad();
        if (ui::Keyboard::shared().isHardwareKeyboardAttached()) {
            // The keypad stands in for a phone's keyboard; a desktop's keyboard goes on typing into
            // the input, at the caret it had, while the keypad is up.
            const ui::TextRange caret = text.selectedRange();
            // Taking focus may move the caret, so the range read before is put back, and only if
            // focus was gained.
            if (!text.isFirstResponder() && text.becomeFirstResponder())
                text.setSelectedRange(caret);
        }
    }
}

// The keypad is first placed just below the content. On the next run-loop turn the screen shrinks
// by keypadHeight and the keypad slides up into the freed space.
void ChatRoomViewController::showImotiPad() {
    const auto content = contentFrame();
    imotiPad->setFrame({0, content.size.height, content.size.width, keypadHeight});
    imotiPad->setHidden(false);
    // The deferred block holds the controller weakly and does nothing if it has gone. It uses the
    // content frame read now, not one read at the later turn.
    std::weak_ptr<ChatRoomViewController> weak = self();
    ui::RunLoop::main().async([weak, content] {
        auto me = weak.lock();
        if (!me)
            return;
        ui::View::animate(keypadAnimation, [me, content] {
            me->screenLayout->setFrame(
                {0, content.origin.y, content.size.width, content.size.height - keypadHeight});
            me->imotiPad->setFrame(
                {0, content.origin.y + content.size.height - keypadHeight, content.size.width, keypadHeight});
            me->isImotiVisible = true;
            me->keepListFoot();
        });
    });
}

// The screen gets back its full content frame, and the keypad moves below it and hides. The input
// view is cleared, so the next focus brings up the system keyboard.
void ChatRoomViewController::hideImotiPad() {
    const auto content = contentFrame();
    std::weak_ptr<ChatRoomViewController> weak = self();
    ui::RunLoop::main().async([weak, content] {
        auto me = weak.lock();
        if (!me)
            return;
        ui::View::animate(keypadAnimation, [me, content] {
            me->screenLayout->setFrame(content);
            me->imotiPad->setFrame(
                {0, content.origin.y + content.size.height, content.size.width, keypadHeight});
            me->isImotiVisible = false;
            me->imotiPad->setHidden(true);
            me->inputBar->inputEditText->setInputView(nullptr);
            me->keepListFoot();
        });
    });
}

void ChatRoomViewController::onInputImoti(const std::string& imotiTag) {
    std::string name = imotiTag;
    // A tag wrapped in slashes loses them, so "/abc/" inserts "abc". A lone "/" is too short and
    // goes in as it is.
    if (name.size() >= 2 && name.front() == '/' && name.back() == '/')
        name = name.substr(1, name.size() - 2);
    inputBar->inputEditText->insertImoticon(name);
    inputBar->inputPlaceHolder->setHidden(true);
    updateInputState();
}

void ChatRoomViewController::onInputBackKey() {
    auto& text = *inputBar->inputEditText;
    // An input left empty by the delete shows its placeholder again before the full state update.
    text.deleteBackward();
    if (text.imotiText().empty())
        inputBar->inputPlaceHolder->setHidden(false);
    updateInputState();
}

void ChatRoomViewController::sendInputText() {
    const std::string text = inputBar->inputEditText->imotiText();
    // Blank text does nothing.
    if (ui::Text::isBlank(text))
        return;
    // The keyboard goes down so the messages show; a hardware keyboard takes no room, and the
    // next message is typed at once.
    if (!ui::Keyboard::shared().isHardwareKeyboardAttached())
        inputBar->inputEditText->resignFirstResponder();
    if (isImotiVisible != false)
        hideImotiPad();
    // tmpChatContent keeps the latest text handed to a send.
    tmpChatContent = text;
    std::weak_ptr<ChatRoomViewController> weak = self();
    // The text captured here is the one queued, whatever the input holds by the time this step
    // runs.
    ui::RunLoop::main().async([weak, text] {
        auto me = weak.lock();
        // A second press before this step (two Returns, or Return and the button, in one turn)
        // found the text still in the input; the first step has taken it and emptied the input.
        if (!me || me->inputBar->inputEditText->imotiText().empty())
            return;
        // Each send keeps its own text; it is listed when its turn comes.
        me->waitingTexts.push_back(text);
        me->resetInputBar();
    });
}

// The bar returns to its empty size directly rather than by measuring. Each reset schedules its
// own send attempt after sendDelay. An attempt that finds a send in flight or nothing queued
// returns at once.
void ChatRoomViewController::resetInputBar() {
    inputBar->inputEditText->setImotiText("");
    updateInputState();
    setInputBarHeight(barHeight, ChatRoomInputBar::emptyTextHeight);
    std::weak_ptr<ChatRoomViewController> weak = self();
    ui::Timer::scheduledTimer(sendDelay, false, [weak](ui::Timer&) {
        if (auto me = weak.lock())
            me->innerSendChatMessage();
    });
}

// Takes the oldest queued text, lists it at once as the user's own message, and sends it. sending
// stays true until it is cleared, so later timers leave the queue alone; sendNextWaiting then
// starts the next.
void ChatRoomViewController::innerSendChatMessage() {
    // One message at a time: the others wait for its answer.
    if (sending == true || waitingTexts.empty())
        return;
    const std::string text = waitingTexts.front();
    waitingTexts.pop_front();
    sending = true;
    if (!dataList)
        dataList = std::make_shared<ListRows>();

    auto message = std::make_shared<RP_ChatMessageItem_R>();
    message->setRoomId(roomId);
    message->setChatId(newChatId());
    message->setChatSequence(pendingSequence);
    message->setChatterId(ChatMessageRules::currentUserId());
    // The server writes its times in Seoul.
    message->setChatTime(
        ui::DateFormatter("yyyy-MM-dd HH:mm:ss", ui::Locale::current(), ui::TimeZone::seoul())
            .stringFromDate(ui::now()));
    message->setChatType(ChatMessageRules::typeText);
    message->setChatContent(text);
    message->setSortNum(1);
    message->setIsFailed(false);
    insertSorted(message);
    // The unread count is worked out once the row is in the list.
    message->setUnreadCount(unreadCountFor(*message));
    // Kept so failDroppedSend can mark this row failed if the send is lost.
    inFlight_ = message;

    // The request repeats the row's room, type, chat id and content, and adds the fixed font.
    RP_SendChat_S body;
    body.setRoomId(roomId);
    body.setChatType(message->chatType());
    body.setChatId(message->chatId());
    body.setChatContent(message->chatContent());
    body.setChatFont(sendFont());
    startSendLoadingTimer();
    sendWithMessageKey(message, EntityHandler::forClass<RP_SendChat_S>().convertToJson(body));
    overScrollTableView->reloadData();
    scrollToBottom();
}

void ChatRoomViewController::sendNextWaiting() {
    if (sending != true && !waitingTexts.empty())
        innerSendChatMessage();
}

// Does nothing unless a send is in flight. The in-flight row then shows as failed, the flag is
// cleared, and the loading timer is stopped.
void ChatRoomViewController::failDroppedSend() {
    if (sending != true)
        return;
    markFailed(inFlight_, true);
    inFlight_.reset();
    sending = false;
    stopSendLoadingTimer();
    overScrollTableView->reloadData();
}

void ChatRoomViewController::startSendLoadingTimer() {
    // Only one loading timer runs at a time. A second start while one is pending keeps the first
    // deadline.
    if (sendLoadingViewTimer)
        return;
    std::weak_ptr<ChatRoomViewController> weak = self();
    sendLoadingViewTimer = ui::Timer::scheduledTimer(sendLoadingDelay, false, [weak](ui::Timer&) {
        if (auto me = weak.lock())
            me->startLoadingView();
    });
}

void ChatRoomViewController::stopSendLoadingTimer() {
    if (!sendLoadingViewTimer)
        return;
    // The timer is invalidated and dropped, so the next start schedules afresh.
    sendLoadingViewTimer->invalidate();
    sendLoadingViewTimer.reset();
}

void ChatRoomViewController::cancelFailedChat(const Message& message) {
    // Only a failed row still found in the list by its chat id is removed.
    if (!message || !message->isFailed())
        return;
    auto at = indexOfChatId(message->chatId());
    if (!at)
        return;
    // What is left stays in order, indexed and counted.
    const bool indexed = indexed_.matches(dataList);
    const bool counted = counted_.matches(dataList);
    // This runs before the erase, while the index still points at this row.
    forgetFailed(entryAt(*at));
    dataList->erase(dataList->begin() + static_cast<std::ptrdiff_t>(*at));
    if (indexed) {
        --indexed_.size;
        ids_.erase(*message->chatId());
    }
    if (counted)
        --counted_.size;
    overScrollTableView->reloadData();
}

// The row found in the list is what gets resent, under its existing chat id. A picture is uploaded
// again from its full data, or with none if the row has none, under the chat id plus ".jpg". Any
// other type is sent again as a chat request.
void ChatRoomViewController::retryFailedChat(const Message& message) {
    if (!message || !message->isFailed())
        return;
    auto at = indexOfChatId(message->chatId());
    if (!at)
        return;
    auto entry = messageAt(*at);
    if (entry->chatType() == ChatMessageRules::typeImage) {
        const auto& image = entry->chatContent_TypeImage();
        std::optional<std::string> data;
        if (image && image->fullImageData())
            data = std::string(image->fullImageData()->begin(), image->fullImageData()->end());
        // The upload manager is made on first use and kept.
        if (!uploads_)
            uploads_ = std::make_unique<FileUpLoadManager>();
        startSendLoadingTimer();
        uploads_->uploadImage(std::static_pointer_cast<TcpReceiverDelegate>(self()), data,
                              entry->chatId().value_or("") + ".jpg", FileUpLoadManager::destChat,
                              std::nullopt, AppFunc::uniqueFileName(), RequestKey(entry));
        return;
    }
    RP_SendChat_S body;
    body.setRoomId(roomId);
    body.setChatType(entry->chatType());
    body.setChatId(entry->chatId());
    body.setChatContent(entry->chatContent());
    body.setChatFont(sendFont());
    startSendLoadingTimer();
    sendWithMessageKey(entry, EntityHandler::forClass<RP_SendChat_S>().convertToJson(body));
}

// Every send carries the same fixed font and colour, built fresh on each call.
std::shared_ptr<RP_ChatFont> ChatRoomViewController::sendFont() {
    auto font = std::make_shared<RP_ChatFont>();
    font->setFont(std::string("맑은 고딕, 10pt"));
    font->setForeColor(std::string("Black"));
    return font;
}
