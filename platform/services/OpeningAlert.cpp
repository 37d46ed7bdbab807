#include "platform/services/OpeningAlert.h"

#include <optional>

#include "platform/foundation/SystemText.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/services/ServiceLog.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// The screen on top of the one that shows `view`, else of the key window: where an alert about it
// can be presented.
std::shared_ptr<ViewController> topControllerOf(const std::shared_ptr<View>& view) {
    std::shared_ptr<ViewController> controller;
    for (auto v = view; v && !controller; v = v->superview()) {
        controller = std::dynamic_pointer_cast<ViewController>(v->owningResponder());
    }
    if (!controller) {
        auto window = Application::shared()->keyWindow();
        controller = window ? window->rootViewController() : nullptr;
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

// Where the number of a "tel:" or "tel://" link starts; none for another link.
std::optional<std::size_t> numberStart(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || Text::lowercase(address.substr(0, colon)) != "tel") {
        return std::nullopt;
    }
    return address.compare(colon + 1, 2, "//") == 0 ? colon + 3 : colon + 1;
}

// A number to call as it is written ("02 555 1010 #12"), made a link the desktop takes: what a URL
// cannot hold is percent-encoded. Other links stay as they are.
std::string linkAddress(const std::string& address) {
    const auto number = numberStart(address);
    if (!number) {
        return address;
    }
    const std::string written = address.substr(*number);
    return address.substr(0, *number) +
           percentEncode(percentDecode(written).value_or(written), URLCharacters::Path);
}

}  // namespace

std::string OpeningAlert::linkMessage(const std::string& address) {
    // By the scheme as written: a number with spaces is not a URL, but is still a number to call.
    const auto colon = address.find(':');
    const std::string scheme =
        colon == std::string::npos ? std::string() : Text::lowercase(address.substr(0, colon));
    if (scheme == "http" || scheme == "https") {
        return systemText("No browser could open %@.", {address});
    }
    if (const auto start = numberStart(address)) {
        const std::string number = address.substr(*start);
        return systemText("No application on this computer can call %@.",
                          {percentDecode(number).value_or(number)});
    }
    return systemText("No application on this computer can open this link.");
}

std::string OpeningAlert::fileMessage(FileOpening outcome, const std::filesystem::path& path) {
    switch (outcome) {
        case FileOpening::notThere:
            return systemText("The file could not be found.");
        case FileOpening::canRun:
            return systemText("%@ was not opened because it could run a program. It is kept in %@.",
                              {path.filename().string(), path.parent_path().string()});
        case FileOpening::opened:
        case FileOpening::noApplication:
            break;
    }
    return systemText("No application on this computer can open this file.");
}

void OpeningAlert::linkNotOpened(const std::string& address, const std::shared_ptr<View>& view,
                                 bool animated) {
    show(linkMessage(address), view, animated);
}

void OpeningAlert::fileNotOpened(FileOpening outcome, const std::filesystem::path& path,
                                 const std::shared_ptr<View>& view, bool animated) {
    show(fileMessage(outcome, path), view, animated);
}

void OpeningAlert::show(const std::string& message, const std::shared_ptr<View>& view, bool animated) {
    auto controller = topControllerOf(view);
    if (!controller) {
        ServiceLog::record("urls", "untold", message);
        return;
    }
    auto alert = std::make_shared<AlertController>(std::nullopt, message, AlertControllerStyle::alert);
    alert->addAction(std::make_shared<AlertAction>(systemText("OK"), AlertActionStyle::defaultStyle));
    controller->present(alert, animated);
}

void openTappedLink(const std::string& address, const std::shared_ptr<View>& view) {
    std::weak_ptr<View> weak = view;
    Application::shared()->openURL(linkAddress(address), {}, [address, weak](bool opened) {
        // Where the screen that asked has gone, over the key window's.
        if (!opened) {
            OpeningAlert::linkNotOpened(address, weak.lock());
        }
    });
}

}  // namespace ui
