#pragma once

#include <memory>

#include "platform/foundation/URL.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class SafariViewController;

class SafariViewControllerDelegate {
  public:
    virtual ~SafariViewControllerDelegate() = default;
    virtual void safariViewControllerDidFinish(SafariViewController& controller) {}
};

// The in-application browser. On the desktop the page opens in the user's browser: the URL goes to
// the URL opener when the screen first appears, and the screen shows the address with a Done
// button that dismisses it (Escape as well).
class SafariViewController : public ViewController {
  public:
    explicit SafariViewController(URL url) : url_(std::move(url)) {}

    const URL& url() const { return url_; }
    std::shared_ptr<SafariViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SafariViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Whether the URL opener took the page (known once the screen has appeared).
    bool didOpen() const { return opened_; }

    // The Done button: dismisses, then tells the delegate.
    void done();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::vector<KeyCommand> keyCommands() override;

  private:
    URL url_;
    std::weak_ptr<SafariViewControllerDelegate> delegate_;
    bool handedOver_ = false;
    bool opened_ = false;
    std::shared_ptr<View> status_;
};

}  // namespace ui
