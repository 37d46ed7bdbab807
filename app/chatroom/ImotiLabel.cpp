#include "chatroom/ImotiLabel.h"

#include "chatroom/ImotiText.h"
#include "core/AppFunc.h"
#include "platform/render/Image.h"

void ImotiLabel::setImotiText(const std::optional<std::string>& text) {
    if (!text)
        return;
    const ui::Font labelFont = font();
    auto lookup = [](const std::string& name) -> std::shared_ptr<ui::Image> {
        auto imageName = AppFunc::emoticonImageName(name);
        return imageName ? AppFunc::animatedEmoticonImageName(*imageName) : nullptr;
    };
    auto attach = [&](const std::string& name, const std::shared_ptr<ui::Image>& image) {
        auto attachment = std::make_shared<ImotiAttachment>(ImotiText::scaledToFont(image, labelFont));
        attachment->token = name;
        return ui::AttributedString::withAttachment(attachment);
    };
    setAttributedText(ImotiText::convert(*text, lookup, attach, {}));
}
