/*
 * Keeps one process-wide text pasteboard, sending text to the connected clipboard functions, or to
 * a local string when none is connected.
 */
#include "platform/uikit/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> Pasteboard::string() const {
    return isConnected() ? clipboard_.read() : local_;
}

void Pasteboard::setString(const std::string& text) {
    if (isConnected()) {
        clipboard_.write(text);
    } else {
        // The local text is not copied over when a clipboard connects.
        local_ = text;
    }
}

void Pasteboard::connect(Clipboard clipboard) {
    clipboard_ = std::move(clipboard);
}

}  // namespace ui
