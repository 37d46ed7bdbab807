#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/BodyComposeViewController.h"

namespace ui {

class MessageComposeViewController;

enum class MessageComposeResult { cancelled = 0, sent = 1, failed = 2 };

class MessageComposeViewControllerDelegate {
  public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    // The delegate dismisses the composer; the default does, as for a delegate that does not
    // answer.
    virtual void didFinishWithResult(MessageComposeViewController& controller, MessageComposeResult result);
};

// The text-message composer. On the desktop sending hands an sms: URL with the recipients and the
// body to the URL opener: sent when it was taken, failed otherwise. Whether texts can be sent is a
// setting, by default whether an sms: URL can be opened.
class MessageComposeViewController : public BodyComposeViewController {
  public:
    static bool canSendText();
    static void setCanSendText(std::optional<bool> can);

    std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const {
        return delegate_.lock();
    }
    void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setBody(std::string body) { body_ = std::move(body); }

    std::string smsURL() const;
    void send();
    void cancel() override;

    void viewDidLoad() override;

  private:
    void finish(MessageComposeResult result);

    std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
    std::vector<std::string> recipients_;
    std::string subject_;
};

}  // namespace ui
