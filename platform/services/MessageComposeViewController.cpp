/*
 * Runs the text-message composer. The sheet's send and cancel actions both end in finish, which
 * hands the result to the delegate or, without a delegate, dismisses the sheet itself. Sending
 * builds an sms: URL from the recipients and body, gives it to the shared URL opener and logs
 * whether it was taken. Whether texts can be sent is a process-wide override that falls back to
 * asking the opener about sms:.
 */
#include "platform/services/MessageComposeViewController.h"

#include "platform/foundation/SystemText.h"
#include "platform/services/ComposeURL.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/ServiceSheet.h"
#include "platform/services/URLOpener.h"
#include "platform/uikit/TextView.h"

namespace ui {

namespace {

// Allocated once and never freed, so the setting stays usable even while statics are destroyed at
// exit.
std::optional<bool>& messageCanSendSetting() {
    static auto* instance = new std::optional<bool>;
    return *instance;
}

}  // namespace

void MessageComposeViewControllerDelegate::didFinishWithResult(MessageComposeViewController& controller,
                                                               MessageComposeResult) {
    controller.dismiss(true);
}

bool MessageComposeViewController::canSendText() {
    // A value that was set wins, false included; setCanSendText(std::nullopt) brings back the
    // check on the opener.
    if (messageCanSendSetting()) {
        return *messageCanSendSetting();
    }
    return URLOpener::shared().canOpenURL(*URL::fromString("sms:"));
}

void MessageComposeViewController::setCanSendText(std::optional<bool> can) {
    messageCanSendSetting() = can;
}

std::string MessageComposeViewController::smsURL() const {
    return ComposeURL::sms(recipients_, body());
}

void MessageComposeViewController::send() {
    std::string url = smsURL();
    bool opened = URLOpener::shared().openURL(std::string_view(url));
    ServiceLog::record("sms", opened ? "sent" : "failed", url);
    finish(opened ? MessageComposeResult::sent : MessageComposeResult::failed);
}

void MessageComposeViewController::cancel() {
    ServiceLog::record("sms", "cancelled");
    finish(MessageComposeResult::cancelled);
}

void MessageComposeViewController::finish(MessageComposeResult result) {
    // Holds a reference so the controller outlives the delegate's call, even if dismissing drops
    // the last other owner.
    auto keep = shared_from_this();
    if (auto d = messageComposeDelegate()) {
        d->didFinishWithResult(*this, result);
    } else {
        dismiss(true);
    }
}

void MessageComposeViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
    bodyView_ =
        ServiceSheet::composer(*view(), {systemText("To:") + " " + ServiceSheet::commaList(recipients_)},
                               body_, ServiceSheet::whileAlive(self, &MessageComposeViewController::cancel),
                               ServiceSheet::whileAlive(self, &MessageComposeViewController::send));
}

}  // namespace ui
