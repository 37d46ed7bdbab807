#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Composer.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class TextView;

// What the text-message and mail composers share: a body that takes the keys as the composer
// opens, and Escape as a composer's (Composer): an untouched one cancels, as the Cancel button
// does, and what was typed stays.
class BodyComposeViewController : public ViewController, public Composer {
  public:
    // The body as it will be sent (with the user's edits once the view is loaded).
    std::string body() const;
    virtual void cancel() = 0;

    void viewDidAppear(bool animated) override;
    bool holdsTypedText() const override;
    // Cancels.
    void close() override;
    std::vector<KeyCommand> keyCommands() override;

  protected:
    std::string body_;  // as given, before the user's edits
    std::shared_ptr<TextView> bodyView_;
};

}  // namespace ui
