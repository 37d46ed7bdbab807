#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/AttributedString.h"
#include "platform/render/Font.h"

namespace ui {
class Image;
}

// Emoticon tokens ("/" + name + "/") in chat text. What is stored and sent is always the plain
// text; only the views below turn the tokens into pictures.
struct ImotiText {
    // The picture of a token's name, or none (the token then stays text).
    using Lookup = std::function<std::shared_ptr<ui::Image>(const std::string& name)>;
    // Makes the inline piece of a found picture.
    using MakeAttachment =
        std::function<ui::AttributedString(const std::string& name, const std::shared_ptr<ui::Image>& image)>;

    // Scans the text once, character by character (a slash is a character that is a slash alone):
    // every token whose picture is found becomes an attachment; a name without a picture stays text
    // and its closing slash may open the next token. Each name is looked up once per scan.
    static ui::AttributedString convert(const std::string& text, const Lookup& lookup,
                                        const MakeAttachment& attachment, const ui::TextAttributes& plain);
    // The same, kept: a message's text is converted once however often its rows are shown and
    // measured. `kind` names all else the result depends on (the view, its fonts).
    static ui::AttributedString converted(const std::string& kind, const std::string& text,
                                          const Lookup& lookup, const MakeAttachment& attachment,
                                          const ui::TextAttributes& plain);
    // Drawn as tall as the font's point size times the picture's own scale.
    static std::shared_ptr<ui::Image> scaledToFont(const std::shared_ptr<ui::Image>& image,
                                                   const ui::Font& font);
    static std::string token(const std::string& name) { return "/" + name + "/"; }
};
