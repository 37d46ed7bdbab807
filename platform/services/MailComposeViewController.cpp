/*
 * Presents a mail compose sheet and hands the message to whatever program opens mailto: URLs.
 * canSendMail can be forced by a process-wide setting; otherwise it depends on whether a mailto:
 * handler exists. send builds the URL from the recipients, subject and body, opens it, and logs
 * the outcome. send and cancel both go through finish, which reports the result to the delegate,
 * or dismisses the sheet when there is none.
 */
#include "platform/services/MailComposeViewController.h"

#include "platform/foundation/SystemText.h"
#include "platform/services/ComposeURL.h"
#include "platform/services/HTMLText.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/ServiceSheet.h"
#include "platform/services/URLOpener.h"
#include "platform/uikit/TextView.h"

namespace ui {

namespace {

// An empty optional means no override; the storage is intentionally leaked so it lives for the
// whole process.
std::optional<bool>& mailCanSendSetting() {
    static auto* instance = new std::optional<bool>;
    return *instance;
}

}  // namespace

void MailComposeViewControllerDelegate::didFinishWithResult(MailComposeViewController& controller,
                                                            MailComposeResult,
                                                            const std::optional<std::string>&) {
    controller.dismiss(true);
}

bool MailComposeViewController::canSendMail() {
    if (mailCanSendSetting()) {
        return *mailCanSendSetting();
    }
    // Asks whether any handler accepts the bare "mailto:" scheme; no message is checked.
    return URLOpener::shared().canOpenURL(*URL::fromString("mailto:"));
}

void MailComposeViewController::setCanSendMail(std::optional<bool> can) {
    mailCanSendSetting() = can;
}

// HTML is converted to plain text when it is set, so only plain text is ever kept and later put in
// the mailto URL.
void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = isHTML ? HTMLText::plainText(body) : std::move(body);
}

std::string MailComposeViewController::mailtoURL() const {
    return ComposeURL::mailto(to_, cc_, bcc_, subject_, body());
}

// Success means only that a program accepted the URL, not that any mail left the machine.
void MailComposeViewController::send() {
    std::string url = mailtoURL();
    bool opened = URLOpener::shared().openURL(std::string_view(url));
    ServiceLog::record("mail", opened ? "sent" : "failed", url);
    finish(opened ? MailComposeResult::sent : MailComposeResult::failed,
           opened ? std::nullopt : std::optional<std::string>("No mail program could take the message."));
}

void MailComposeViewController::cancel() {
    ServiceLog::record("mail", "cancelled");
    finish(MailComposeResult::cancelled, std::nullopt);
}

void MailComposeViewController::finish(MailComposeResult result, std::optional<std::string> error) {
    // Keeps the controller alive while the delegate runs, since the delegate may dismiss and
    // release it.
    auto keep = shared_from_this();
    if (auto d = mailComposeDelegate()) {
        d->didFinishWithResult(*this, result, error);
    } else {
        dismiss(true);
    }
}

// The header lines are built once, from the fields as they are when the view loads; later changes
// to recipients or subject do not update the lines shown.
void MailComposeViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    bodyView_ = ServiceSheet::composer(
        *view(),
        {systemText("To:") + " " + ServiceSheet::commaList(to_),
         systemText("Cc:") + " " + ServiceSheet::commaList(cc_), systemText("Subject:") + " " + subject_},
        body_, ServiceSheet::whileAlive(self, &MailComposeViewController::cancel),
        ServiceSheet::whileAlive(self, &MailComposeViewController::send));
}

}  // namespace ui
