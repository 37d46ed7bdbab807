#pragma once

#include <memory>

#include "platform/foundation/URL.h"
#include "platform/render/Geometry.h"

namespace ui {

class View;

// "Open in" for a local file: hands the file to the system's handler. Its menu on the phone becomes
// the desktop's own choice of program; where the file is not there, could run a program or no
// program takes it, an alert over the screen of `view` tells the person so (OpeningAlert).
class DocumentInteractionController {
  public:
    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(URL url);
    explicit DocumentInteractionController(URL url) : url_(std::move(url)) {}

    const URL& url() const { return url_; }
    // False when the URL is not a file or the file was not handed over.
    bool presentOpenInMenuFromRect(const Rect& rect, const std::shared_ptr<View>& view, bool animated);

  private:
    URL url_;
};

}  // namespace ui
