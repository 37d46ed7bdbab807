/*
 * Hands a file URL to URLOpener, records the result with ServiceLog, and when nothing took the
 * file shows an OpeningAlert over the view's screen.
 */
#include "platform/services/DocumentInteractionController.h"

#include "platform/services/OpeningAlert.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/URLOpener.h"

namespace ui {

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    URL url) {
    return std::make_shared<DocumentInteractionController>(std::move(url));
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const Rect&, const std::shared_ptr<View>& view,
                                                              bool animated) {
    // A URL that is not a file is never handed over. It counts as noApplication, so the alert gets
    // that outcome with an empty path.
    auto outcome =
        url_.isFileURL() ? URLOpener::shared().handOverFile(url_.path()) : FileOpening::noApplication;
    bool opened = outcome == FileOpening::opened;
    ServiceLog::record("documents", opened ? "openIn" : "refused",
                       url_.isFileURL() ? url_.path() : url_.absoluteString());
    if (!opened) {
        OpeningAlert::fileNotOpened(outcome, url_.isFileURL() ? url_.path() : std::string(), view, animated);
    }
    return opened;
}

}  // namespace ui
