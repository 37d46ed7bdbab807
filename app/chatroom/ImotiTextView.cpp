/*
 * Implements the chat input's round trip between token text and shown pictures. setImotiText
 * converts tokens through ImotiText::converted, using attachments that keep each name. tokenText
 * walks the shown runs back into tokens for imotiText, imotiTextReplacing and insertImoticon. The
 * rest passes Return keys and composition changes to the owner's callbacks, swaps a custom keypad
 * back to the system keyboard on touch, and can clip drawing to the text insets.
 */
#include "chatroom/ImotiTextView.h"

#include <algorithm>
#include <string_view>

#include "chatroom/ImotiText.h"
#include "core/AppFunc.h"
#include "platform/render/Image.h"

namespace {

// The text with each picture written back as its token, in one pass over the runs.
std::string tokenText(const ui::AttributedString& shown) {
    std::string result;
    const std::string_view bytes = shown.text();
    std::size_t byte = 0;
    std::size_t index = 0;  // the UTF-16 position of `byte`
    shown.enumerateAttributes(
        {0, shown.length()}, [&](const ui::TextAttributes& attributes, ui::TextRange run, bool&) {
            // Runs come as UTF-16 ranges. The run's end is turned into a byte count over what is
            // left, and index follows, so the next run starts from the right byte.
            const std::string_view piece =
                bytes.substr(byte, ui::utf8OffsetFromUtf16(bytes.substr(byte), run.end() - index));
            byte += piece.size();
            index += ui::utf16Length(piece);
            if (attributes.attachment) {
                // Only our own conversion puts attachments here, one character each.
                auto attachment =
                    std::dynamic_pointer_cast<ImotiTextView::ImotiAttachment>(attributes.attachment);
                const std::string token =
                    "/" + (attachment ? attachment->token.value_or("") : std::string()) + "/";
                // Adjacent pictures in one run give one token per UTF-16 unit of the run.
                for (std::size_t k = 0; k < run.length; ++k)
                    result += token;
            } else {
                result += piece;
            }
        });
    return result;
}

}  // namespace

std::string ImotiTextView::imotiText() const {
    return tokenText(attributedText());
}

std::optional<std::string> ImotiTextView::imotiTextReplacing(ui::TextRange range,
                                                             const std::string& text) const {
    const ui::AttributedString& shown = attributedText();
    const std::size_t length = shown.length();
    // Written so that location plus length cannot overflow. With 5 characters shown, {3, 2} is
    // accepted and {3, 3} gives none.
    if (range.location > length || range.length > length - range.location)
        return std::nullopt;
    // The new text goes in as it is; only the shown parts around it are written back as tokens.
    return tokenText(shown.substring({0, range.location})) + text +
           tokenText(shown.substring({range.end(), length - range.end()}));
}

void ImotiTextView::setImotiText(const std::string& text) {
    // Pictures follow imotiFont when it is set, else the view's own font. Plain text gets a font
    // only when imotiFont is set.
    const ui::Font pictureFont = imotiFont.value_or(font());
    auto lookup = [&pictureFont](const std::string& name) -> std::shared_ptr<ui::Image> {
        auto imageName = AppFunc::emoticonImageName(name);
        return imageName ? ImotiText::scaledToFont(AppFunc::loadBundleImage(*imageName + ".png"), pictureFont)
                         : nullptr;
    };
    auto attach = [](const std::string& name, const std::shared_ptr<ui::Image>& image) {
        auto attachment = std::make_shared<ImotiAttachment>(image);
        attachment->token = name;
        return ui::AttributedString::withAttachment(attachment);
    };
    ui::TextAttributes plain;
    plain.font = imotiFont;
    // Both fonts go into the memo kind, since each changes the converted result.
    const std::string kind =
        "text view " + std::to_string(pictureFont.pointSize()) + " " +
        (imotiFont ? imotiFont->name() + " " + std::to_string(imotiFont->pointSize()) : "-");
    setAttributedText(ImotiText::converted(kind, text, lookup, attach, plain));
    if (imotiFont)
        setFont(*imotiFont);
    if (onTextSet)
        onTextSet();
}

void ImotiTextView::insertImoticon(const std::string& name) {
    const std::size_t start = selectedRange().location;
    insertText(ImotiText::token(name));
    // The whole text is read back as tokens and converted again, so the new token becomes a single
    // picture character. A caret at 4 before the insert ends at 5.
    setImotiText(imotiText());
    setSelectedRange({start + 1, 0});
}

std::vector<ui::KeyCommand> ImotiTextView::keyCommands() {
    return {
        {"\r", ui::keyModifierNone, [](ui::Responder& r) { static_cast<ImotiTextView&>(r).key_return(); }},
        {"\r", ui::keyModifierShift,
         [](ui::Responder& r) { static_cast<ImotiTextView&>(r).key_shift_return(); }},
    };
}

void ImotiTextView::key_return() {
    if (onKeyReturn)
        onKeyReturn();
}

void ImotiTextView::key_shift_return() {
    if (onKeyShiftReturn)
        onKeyShiftReturn();
}

bool ImotiTextView::setMarkedText(const std::string& text) {
    // Reading the state before the base call lets start, change and end all notify: it fires when
    // composing before or after.
    const bool was = isComposing();
    const bool shown = ui::TextView::setMarkedText(text);
    if ((was || isComposing()) && onCompositionChange)
        onCompositionChange();
    return shown;
}

void ImotiTextView::didResignFirstResponder() {
    // Resigning can end a composition, so the state is read before the base call.
    const bool was = isComposing();
    ui::TextView::didResignFirstResponder();
    if (was && onCompositionChange)
        onCompositionChange();
}

void ImotiTextView::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    ui::TextView::touchesBegan(touches, event);
    if (inputView()) {
        // Resigning, clearing the input view and becoming first responder again puts the system
        // keyboard up in the keypad's place.
        resignFirstResponder();
        setInputView(nullptr);
        becomeFirstResponder();
    }
}

void ImotiTextView::draw(ui::Canvas& canvas, const ui::Rect& dirty) {
    if (!clipsTextToInsets) {
        ui::TextView::draw(canvas, dirty);
        return;
    }
    const ui::EdgeInsets inset = textContainerInset();
    const ui::Rect shown = bounds();
    canvas.save();
    // Full width, and vertically the bounds less the top and bottom insets, never a negative
    // height.
    canvas.clip({shown.minX(), shown.minY() + inset.top, shown.width(),
                 std::max(0.0, shown.height() - inset.top - inset.bottom)});
    ui::TextView::draw(canvas, dirty);
    canvas.restore();
}
