#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/BodyComposeViewController.h"

namespace ui {

class MailComposeViewController;

enum class MailComposeResult { cancelled = 0, saved = 1, sent = 2, failed = 3 };

class MailComposeViewControllerDelegate {
  public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The delegate dismisses the composer; the default does, as for a delegate that does not
    // answer.
    virtual void didFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                                     const std::optional<std::string>& error);
};

// The mail composer. On the desktop sending hands a mailto: URL with the recipients, subject and
// body to the URL opener (the user's mail program finishes the job): sent when it was taken, failed
// otherwise. Whether mail can be sent is a setting, by default whether a mailto: URL can be opened.
class MailComposeViewController : public BodyComposeViewController {
  public:
    static bool canSendMail();
    static void setCanSendMail(std::optional<bool> can);

    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const {
        return delegate_.lock();
    }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
    void setCcRecipients(std::vector<std::string> recipients) { cc_ = std::move(recipients); }
    void setBccRecipients(std::vector<std::string> recipients) { bcc_ = std::move(recipients); }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    // An HTML body is sent as its text.
    void setMessageBody(std::string body, bool isHTML);
    const std::vector<std::string>& toRecipients() const { return to_; }
    const std::string& subject() const { return subject_; }

    // The mailto: URL sending opens.
    std::string mailtoURL() const;
    void send();
    void cancel() override;

    void viewDidLoad() override;

  private:
    void finish(MailComposeResult result, std::optional<std::string> error);

    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> to_, cc_, bcc_;
    std::string subject_;
};

}  // namespace ui
