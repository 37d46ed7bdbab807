#include "platform/services/MailComposeViewController.h"

#include "platform/services/ComposeURL.h"
#include "platform/services/HTMLText.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/ServiceSheet.h"
#include "platform/services/URLOpener.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"

namespace ui {

namespace {

std::optional<bool>& canSendSetting() {
    static auto* instance = new std::optional<bool>;
    return *instance;
}

std::string list(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

}  // namespace

bool MailComposeViewController::canSendMail() {
    if (canSendSetting()) {
        return *canSendSetting();
    }
    return URLOpener::shared().canOpenURL(*URL::fromString("mailto:"));
}

void MailComposeViewController::setCanSendMail(std::optional<bool> can) {
    canSendSetting() = can;
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = isHTML ? HTMLText::plainText(body) : std::move(body);
}

std::string MailComposeViewController::body() const {
    return bodyView_ ? bodyView_->text() : body_;
}

std::string MailComposeViewController::mailtoURL() const {
    return ComposeURL::mailto(to_, cc_, bcc_, subject_, body());
}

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
    auto keep = shared_from_this();
    if (auto d = mailComposeDelegate()) {
        d->didFinishWithResult(*this, result, error);
    } else {
        dismiss(true);
    }
}

void MailComposeViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::whiteColor());
    double width = root->bounds().width();
    std::weak_ptr<MailComposeViewController> weak =
        std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    root->addSubview(ServiceSheet::bar(
        width, "New Message", "Cancel",
        [weak] {
            if (auto self = weak.lock()) {
                self->cancel();
            }
        },
        "Send",
        [weak] {
            if (auto self = weak.lock()) {
                self->send();
            }
        }));
    double y = ServiceSheet::barHeight;
    for (const auto& [caption, value] : {std::pair<std::string, std::string>{"To: ", list(to_)},
                                         {"Cc: ", list(cc_)},
                                         {"Subject: ", subject_}}) {
        auto label = std::make_shared<Label>(Rect{16, y, width - 32, 36});
        label->setText(caption + value);
        root->addSubview(label);
        y += 36;
    }
    bodyView_ = std::make_shared<TextView>(Rect{8, y, width - 16, root->bounds().height() - y});
    bodyView_->setText(body_);
    root->addSubview(bodyView_);
}

}  // namespace ui
