#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/URLOpener.h"

namespace ui {

class View;

// Tells the person, in the device's language, why something they tapped did not open: an alert
// with OK over the screen on top of the one that shows `view` (of the key window without one).
class OpeningAlert {
  public:
    // A link nothing on the computer opens: a web address, a number to call, any other.
    static void linkNotOpened(const std::string& address, const std::shared_ptr<View>& view,
                              bool animated = true);
    static void fileNotOpened(FileOpening outcome, const std::filesystem::path& path,
                              const std::shared_ptr<View>& view, bool animated = true);

    // What each says.
    static std::string linkMessage(const std::string& address);
    static std::string fileMessage(FileOpening outcome, const std::filesystem::path& path);

  private:
    static void show(const std::string& message, const std::shared_ptr<View>& view, bool animated);
};

// A link the person tapped, opened as the application opens any (its own schemes first, then the
// desktop); where nothing opened it, the person is told over the screen of `view`.
void openTappedLink(const std::string& address, const std::shared_ptr<View>& view);

}  // namespace ui
