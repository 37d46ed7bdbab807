#include "chatroom/ImotiText.h"

#include "core/AppFunc.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"

ui::AttributedString ImotiText::convert(const std::string& text, const Lookup& lookup,
                                        const MakeAttachment& attachment, const ui::TextAttributes& plain) {
    ui::AttributedString result;
    const auto count = static_cast<std::int64_t>(ui::Text::graphemeCount(text));
    auto piece = [&](std::int64_t from, std::int64_t to) {
        if (to > from)
            result.append(ui::Text::substringGraphemes(text, static_cast<std::size_t>(from),
                                                       static_cast<std::size_t>(to - from)),
                          plain);
    };
    std::int64_t t = 0;
    while (t < count) {
        const std::int64_t open = AppFunc::indexOfString("/", t, text);
        if (open < 0)
            break;
        const std::int64_t close = open + 1 < count ? AppFunc::indexOfString("/", open + 1, text) : -1;
        if (close < 0)
            break;
        piece(t, open);
        const std::string name = ui::Text::substringGraphemes(text, static_cast<std::size_t>(open + 1),
                                                              static_cast<std::size_t>(close - open - 1));
        if (auto image = lookup(name)) {
            result.append(attachment(name, image));
            t = close + 1;
        } else {
            result.append("/" + name, plain);
            t = close;
        }
    }
    piece(t, count);
    return result;
}

std::shared_ptr<ui::Image> ImotiText::scaledToFont(const std::shared_ptr<ui::Image>& image,
                                                   const ui::Font& font) {
    if (!image || font.pointSize() <= 0 || image->size().height <= 0)
        return image;
    return image->withScale(image->size().height / font.pointSize());
}
