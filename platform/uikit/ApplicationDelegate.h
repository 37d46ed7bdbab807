#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace ui {

class Application;

// The application's life-cycle entries; every one defaults to doing nothing.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(Application& application, const Dictionary& options) {
        return true;
    }
    virtual void applicationWillResignActive(Application& application) {}
    virtual void applicationDidEnterBackground(Application& application) {}
    virtual void applicationWillEnterForeground(Application& application) {}
    virtual void applicationDidBecomeActive(Application& application) {}
    virtual void applicationWillTerminate(Application& application) {}
    // A URL handed to the application (its scheme); true when it was handled.
    virtual bool openURL(Application& application, const std::string& url, const Dictionary& options) {
        return false;
    }
};

}  // namespace ui
