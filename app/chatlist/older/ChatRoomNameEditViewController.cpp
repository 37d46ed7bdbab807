/*
 * Sends one room rename to the server over the TCP channel and closes when the answer comes back.
 * The confirm button and the keyboard's return key both go to changeRoomName. It trims the text,
 * closes at once on an empty name, and otherwise shows the loading view and sends the request
 * keyed by the changeRoomName command. responseTcpData matches that key and turns a good answer
 * into the reply model; on the main run loop it dismisses, then hands the reply to the delegate. A
 * failed answer shows an error dialog instead.
 */
#include "chatlist/older/ChatRoomNameEditViewController.h"

#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

ChatRoomNameEditViewController::ChatRoomNameEditViewController() {
    // The pointer shares ownership of alive_'s int, not of the controller, so holding it never
    // keeps the controller alive.
    titleEditText->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    auto* raw = this;
    // The action captures a plain pointer and owns nothing; it relies on the button living no
    // longer than the controller.
    confirmButton->addAction([raw](ui::Control&, const ui::Event*) { raw->changeRoomName(); },
                             ui::ControlEvent::touchUpInside);
}

ChatRoomNameEditViewController::~ChatRoomNameEditViewController() {
    // The channel is told which receiver is going away, so it is not left holding this controller
    // for requests still under way.
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

void ChatRoomNameEditViewController::viewWillAppear(bool animated) {
    EditBaseViewController::viewWillAppear(animated);
    titleTextView->setText(localizedMessage("DIALOGTITLECHANGECHATROOMNAME"));
    titleEditText->becomeFirstResponder();
}

void ChatRoomNameEditViewController::viewDidAppear(bool animated) {
    EditBaseViewController::viewDidAppear(animated);
    // The field is filled only after the base appearance handling has run; with no roomName the
    // field starts empty.
    titleEditText->setText(roomName.value_or(""));
}

bool ChatRoomNameEditViewController::textFieldShouldReturn(ui::TextField&) {
    changeRoomName();
    return true;
}

void ChatRoomNameEditViewController::changeRoomName() {
    titleEditText->resignFirstResponder();
    // A name made only of spaces or newlines trims to empty, so it closes the screen without
    // sending anything.
    const std::string name = ui::Text::trimWhitespaceAndNewlines(titleEditText->text());
    if (name.empty()) {
        dismiss(true);
        return;
    }
    RP_ChangeRoomName_S request;
    request.setRoomId(roomId);
    request.setRoomName(name);
    startLoadingView();
    // The receiver is this controller's own shared pointer, so the answer comes back to
    // responseTcpData below.
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController());
    TcpChannel::current().requestTcp(receiver, CommandTable::code(CommandKey::changeRoomName), 0,
                                     EntityHandler::forClass<RP_ChangeRoomName_S>().convertToJson(request),
                                     std::nullopt, RequestKey(std::string(CommandKey::changeRoomName)),
                                     false);
}

void ChatRoomNameEditViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                     const std::optional<std::string>& responseCode,
                                                     const std::optional<std::string>& data, bool,
                                                     const std::optional<std::string>&,
                                                     const RequestKey& requestKey) {
    // Only the rename's answer is handled here; any other key falls through to stopLoadingView,
    // which runs in every case.
    if (requestKey.asString().value_or("") == CommandKey::changeRoomName) {
        // The reply is parsed only when status is 0, the code is "svok" and data is present;
        // otherwise answer stays null and the dialog's message comes from the status.
        auto answer = status == 0 && responseCode == "svok" && data
                          ? EntityHandler::forClass<RP_ChangeRoomName_S>().convert<RP_ChangeRoomName_S>(data)
                          : nullptr;
        if (!answer) {
            showDialog(errorMessageKey(status), nullptr, 0);
        } else if (!delegate.expired()) {
            auto me = std::static_pointer_cast<ChatRoomNameEditViewController>(sharedController());
            // The capture of me keeps the controller alive until the block runs. The screen closes
            // first, and the delegate is locked again because it may have gone by then.
            ui::RunLoop::main().async([me, answer] {
                me->dismiss(true);
                if (auto listener = me->delegate.lock())
                    listener->onRoomNameChanged(answer);
            });
        }
    }
    stopLoadingView();
}
