#pragma once

#include <optional>
#include <string>

#include "platform/render/TextStyle.h"
#include "platform/uikit/Label.h"

// A label that shows emoticon tokens as inline pictures (the still picture of an animated one),
// sized to the label's font.
class ImotiLabel : public ui::Label {
  public:
    class ImotiAttachment : public ui::TextAttachment {
      public:
        using ui::TextAttachment::TextAttachment;
        std::optional<std::string> token;
    };

    using ui::Label::Label;
    // None leaves the label as it is.
    void setImotiText(const std::optional<std::string>& text);
};
