#include "platform/services/MessageComposeViewController.h"

#include "platform/services/ComposeURL.h"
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

}  // namespace

bool MessageComposeViewController::canSendText() {
    if (canSendSetting()) {
        return *canSendSetting();
    }
    return URLOpener::shared().canOpenURL(*URL::fromString("sms:"));
}

void MessageComposeViewController::setCanSendText(std::optional<bool> can) {
    canSendSetting() = can;
}

std::string MessageComposeViewController::body() const {
    return bodyView_ ? bodyView_->text() : body_;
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
    auto keep = shared_from_this();
    if (auto d = messageComposeDelegate()) {
        d->didFinishWithResult(*this, result);
    } else {
        dismiss(true);
    }
}

void MessageComposeViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::whiteColor());
    double width = root->bounds().width();
    std::weak_ptr<MessageComposeViewController> weak =
        std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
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
    std::string to;
    for (const auto& r : recipients_) {
        to += (to.empty() ? "" : ", ") + r;
    }
    auto label = std::make_shared<Label>(Rect{16, ServiceSheet::barHeight, width - 32, 36});
    label->setText("To: " + to);
    root->addSubview(label);
    double y = ServiceSheet::barHeight + 36;
    bodyView_ = std::make_shared<TextView>(Rect{8, y, width - 16, root->bounds().height() - y});
    bodyView_->setText(body_);
    root->addSubview(bodyView_);
}

}  // namespace ui
