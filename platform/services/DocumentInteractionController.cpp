#include "platform/services/DocumentInteractionController.h"

#include "platform/services/ServiceLog.h"
#include "platform/services/URLOpener.h"

namespace ui {

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    URL url) {
    return std::make_shared<DocumentInteractionController>(std::move(url));
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const Rect&, const std::shared_ptr<View>&,
                                                              bool) {
    if (!url_.isFileURL()) {
        ServiceLog::record("documents", "refused", url_.absoluteString());
        return false;
    }
    bool opened = URLOpener::shared().openFile(url_.path());
    ServiceLog::record("documents", opened ? "openIn" : "refused", url_.path());
    return opened;
}

}  // namespace ui
