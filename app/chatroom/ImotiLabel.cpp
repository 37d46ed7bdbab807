/*
 * Turns a label's token text into pictures through ImotiText::converted. Each name is looked up as
 * an emoticon image, scaled to the label's font, and wrapped in an ImotiAttachment that keeps its
 * name.
 */
#include "chatroom/ImotiLabel.h"

#include "chatroom/ImotiText.h"
#include "core/AppFunc.h"
#include "platform/render/Image.h"

void ImotiLabel::setImotiText(const std::optional<std::string>& text) {
    if (!text)
        return;
    // The font's point size goes into the memo key, so a conversion made at one size is not reused
    // at another.
    const ui::Font labelFont = font();
    auto lookup = [&labelFont](const std::string& name) -> std::shared_ptr<ui::Image> {
        auto imageName = AppFunc::emoticonImageName(name);
        return imageName ? ImotiText::scaledToFont(AppFunc::animatedEmoticonImageName(*imageName), labelFont)
                         : nullptr;
    };
    auto attach = [](const std::string& name, const std::shared_ptr<ui::Image>& image) {
        auto attachment = std::make_shared<ImotiAttachment>(image);
        attachment->token = name;
        return ui::AttributedString::withAttachment(attachment);
    };
    // The pictures are scaled to the label's font; plain pieces carry no attributes.
    setAttributedText(
        ImotiText::converted("label " + std::to_string(labelFont.pointSize()), *text, lookup, attach, {}));
}
