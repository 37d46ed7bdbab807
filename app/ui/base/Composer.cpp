#include "ui/base/Composer.h"

#include "platform/uikit/ViewController.h"

ui::KeyCommand Composer::escapeCommand() {
    return {ui::keyInputEscape, ui::keyModifierNone, [](ui::Responder& responder) {
                auto* composer = dynamic_cast<Composer*>(&responder);
                auto* screen = dynamic_cast<ui::ViewController*>(&responder);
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
