/*
 * Stands in for the in-application browser. viewDidLoad builds a bar showing the host with a Done
 * button, and a label stating the address. viewDidAppear hands the URL to the URL opener once and,
 * if no browser took it, rewrites that label. Done, and Escape through the key command, dismisses
 * the screen and then tells the delegate.
 */
#include "platform/services/SafariViewController.h"

#include <string>
#include <string_view>

#include "platform/foundation/SystemText.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/ServiceSheet.h"
#include "platform/services/URLOpener.h"
#include "platform/uikit/Label.h"

namespace ui {

namespace {

// The sentence in the device's language with the address in the place of its "%@".
std::string sentenceWithAddress(std::string_view english, const std::string& address) {
    std::string sentence = systemText(english);
    // Only the first "%@" is replaced; a translation without one is shown without the address.
    if (const auto at = sentence.find("%@"); at != std::string::npos) {
        sentence.replace(at, 2, address);
    }
    return sentence;
}

}  // namespace

void SafariViewController::done() {
    // The completion holds only a weak reference, so the delegate is told only while the
    // controller still exists.
    auto keep = shared_from_this();
    std::weak_ptr<SafariViewController> weak = std::static_pointer_cast<SafariViewController>(keep);
    dismiss(true, [weak] {
        if (auto self = weak.lock()) {
            if (auto d = self->delegate()) {
                d->safariViewControllerDidFinish(*self);
            }
        }
    });
}

void SafariViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::whiteColor());
    double width = root->bounds().width();
    auto self = std::static_pointer_cast<SafariViewController>(shared_from_this());
    root->addSubview(ServiceSheet::bar(width, url_.host().value_or(""), systemText("Done"),
                                       ServiceSheet::whileAlive(self, &SafariViewController::done)));
    auto label = std::make_shared<Label>(Rect{16, ServiceSheet::barHeight + 16, width - 32, 80});
    label->setNumberOfLines(0);
    label->setText(sentenceWithAddress("Opening %@ in the browser.", url_.absoluteString()));
    root->addSubview(label);
    // viewDidAppear writes its failure text through this pointer, so the view must have loaded
    // before the screen appears.
    status_ = label;
}

void SafariViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // viewDidAppear can run again, for example after a covering screen goes, and the flag keeps
    // the URL from being opened twice.
    if (handedOver_) {
        return;
    }
    handedOver_ = true;
    opened_ = URLOpener::shared().openURL(url_);
    if (!opened_) {
        std::static_pointer_cast<Label>(status_)->setText(
            sentenceWithAddress("No browser could open %@.", url_.absoluteString()));
    }
}

std::vector<KeyCommand> SafariViewController::keyCommands() {
    return {ServiceSheet::escape(&SafariViewController::done)};
}

}  // namespace ui
