#pragma once

#include <memory>

#include "platform/uikit/ViewController.h"

// The settings' own screens, made the same way wherever they are opened: the settings tab of the
// newer screens and the older slide-out menu. All but the menu's IP phone are presented full
// screen and go back with their back button.
struct SettingsScreens {
    static std::shared_ptr<ui::ViewController> notificationSettings();
    // `presented`: opened over another screen, so its title button goes back instead of opening
    // the slide-out menu.
    static std::shared_ptr<ui::ViewController> ipPhone(bool presented);
    static std::shared_ptr<ui::ViewController> callHistory();
    static std::shared_ptr<ui::ViewController> bookmarks();

    // Makes core's slide-out menu open them.
    static void registerFactory();
};
