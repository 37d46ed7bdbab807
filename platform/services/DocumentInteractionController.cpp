#include "platform/services/DocumentInteractionController.h"

#include "platform/foundation/SystemText.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/URLOpener.h"
#include "platform/uikit/AlertController.h"

namespace ui {

namespace {

// The screen on top of the one that shows `view`: where an alert about it can be presented.
std::shared_ptr<ViewController> topControllerOf(const std::shared_ptr<View>& view) {
    std::shared_ptr<ViewController> controller;
    for (auto v = view; v && !controller; v = v->superview()) {
        controller = std::dynamic_pointer_cast<ViewController>(v->owningResponder());
    }
    while (controller) {
        auto presented = controller->presentedViewController();
        if (!presented) {
            break;
        }
        controller = presented;
    }
    return controller;
}

void tellNoApplication(const std::shared_ptr<View>& view, bool animated) {
    auto controller = topControllerOf(view);
    if (!controller) {
        return;
    }
    auto alert = std::make_shared<AlertController>(
        std::nullopt, systemText("No application on this computer can open this file."),
        AlertControllerStyle::alert);
    alert->addAction(std::make_shared<AlertAction>(systemText("OK"), AlertActionStyle::defaultStyle));
    controller->present(alert, animated);
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    URL url) {
    return std::make_shared<DocumentInteractionController>(std::move(url));
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const Rect&, const std::shared_ptr<View>& view,
                                                              bool animated) {
    bool opened = url_.isFileURL() && URLOpener::shared().openFile(url_.path());
    ServiceLog::record("documents", opened ? "openIn" : "refused",
                       url_.isFileURL() ? url_.path() : url_.absoluteString());
    if (!opened) {
        tellNoApplication(view, animated);
    }
    return opened;
}

}  // namespace ui
