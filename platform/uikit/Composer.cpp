#include "platform/uikit/Composer.h"

#include "platform/uikit/ViewController.h"

namespace ui {

KeyCommand Composer::escapeCommand() {
    return {keyInputEscape, keyModifierNone, [](Responder& responder) {
                auto* composer = dynamic_cast<Composer*>(&responder);
                auto* screen = dynamic_cast<ViewController*>(&responder);
                // An Escape that reached the composer from a screen over it, which leaves the key
                // unanswered, is not the composer's.
                if (!composer || !screen || screen->presentedViewController())
                    return;
                if (!composer->holdsTypedText()) {
                    composer->close();
                } else if (auto root = screen->viewIfLoaded()) {
                    root->endEditing(true);
                }
            }};
}

}  // namespace ui
