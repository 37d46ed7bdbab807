/*
 * Reports the body as edited once the body view exists and as given before, gives that view the
 * keyboard when the controller appears, and offers the escape command; closing cancels.
 */
#include "platform/services/BodyComposeViewController.h"

#include "platform/uikit/TextView.h"

namespace ui {

std::string BodyComposeViewController::body() const {
    return bodyView_ ? bodyView_->text() : body_;
}

void BodyComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (bodyView_) {
        bodyView_->becomeFirstResponder();
    }
}

// Compares the current text with the text as given, so a body typed and then erased back to the
// original counts as untouched.
bool BodyComposeViewController::holdsTypedText() const {
    return body() != body_;
}

void BodyComposeViewController::close() {
    cancel();
}

std::vector<KeyCommand> BodyComposeViewController::keyCommands() {
    return {escapeCommand()};
}

}  // namespace ui
