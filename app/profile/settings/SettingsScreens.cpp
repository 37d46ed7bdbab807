/*
 * Builds each settings screen through one function, so the settings tab and the slide-out menu set
 * it up the same way, and registers those functions with ScreenFactory.
 */
#include "profile/settings/SettingsScreens.h"

#include "core/ScreenFactory.h"
#include "profile/bookmark/BookMarkViewController.h"
#include "profile/callhistory/CallHistoryViewController.h"
#include "profile/ipphone/IPPhoneViewController.h"
#include "profile/settings/NotiSetupViewController.h"

namespace {

// Sets full-screen presentation and returns the same screen, so it can wrap a make_shared call in
// a single expression.
std::shared_ptr<ui::ViewController> fullScreen(std::shared_ptr<ui::ViewController> screen) {
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    return screen;
}

}  // namespace

std::shared_ptr<ui::ViewController> SettingsScreens::notificationSettings() {
    return fullScreen(std::make_shared<NotiSetupViewController>());
}

std::shared_ptr<ui::ViewController> SettingsScreens::ipPhone(bool presented) {
    auto screen = std::make_shared<IPPhoneViewController>();
    screen->closesWithBackButton = presented;
    // When not presented, the screen keeps its default presentation style and closesWithBackButton
    // stays false.
    return presented ? fullScreen(screen) : screen;
}

std::shared_ptr<ui::ViewController> SettingsScreens::callHistory() {
    return fullScreen(std::make_shared<CallHistoryViewController>());
}

std::shared_ptr<ui::ViewController> SettingsScreens::bookmarks() {
    return fullScreen(std::make_shared<BookMarkViewController>());
}

void SettingsScreens::registerFactory() {
    auto& factory = ScreenFactory::shared();
    // The menu gets the not-presented IP phone. The other three entries take the functions
    // directly, since those already need no arguments.
    factory.olderIPPhone = [] { return ipPhone(false); };
    factory.callHistory = callHistory;
    factory.bookmarks = bookmarks;
    factory.notificationSettings = notificationSettings;
}
