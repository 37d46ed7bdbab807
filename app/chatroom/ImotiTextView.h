#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/TextStyle.h"
#include "platform/uikit/TextView.h"

// The chat input: emoticon tokens shown as pictures, read back as tokens; Return and Shift+Return
// of a hardware keyboard; a touch brings the system keyboard back in place of a keypad.
class ImotiTextView : public ui::TextView {
  public:
    class ImotiAttachment : public ui::TextAttachment {
      public:
        using ui::TextAttachment::TextAttachment;
        std::optional<std::string> token;
    };

    using ui::TextView::TextView;

    std::optional<ui::Font> imotiFont;
    std::function<void()> onKeyReturn;
    std::function<void()> onKeyShiftReturn;
    // After setImotiText has replaced the text (typing tells the delegate instead), for an owner
    // whose layout follows the text's height.
    std::function<void()> onTextSet;
    // When an input method's composition starts, changes or ends, which tells no delegate, for an
    // owner that shows a hint while the input is empty.
    std::function<void()> onCompositionChange;
    // Draws none of the text in the top and bottom insets, so an input that scrolls keeps them
    // clear and its lines sit inside them.
    bool clipsTextToInsets = false;

    // The shown text with each picture written back as its token.
    std::string imotiText() const;
    void setImotiText(const std::string& text);
    // The token text as it would be with the shown range (a picture counting one character)
    // replaced; none when the range lies outside the shown text.
    std::optional<std::string> imotiTextReplacing(ui::TextRange range, const std::string& text) const;
    // Puts the token in at the caret, turns every token into a picture and leaves the caret behind
    // the new one.
    void insertImoticon(const std::string& name);

    // An input method is composing a character here, not yet in the text.
    bool isComposing() const { return !editor().markedText().empty(); }
    bool setMarkedText(const std::string& text) override;

    std::vector<ui::KeyCommand> keyCommands() override;
    void key_return();
    void key_shift_return();
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;

  protected:
    void didResignFirstResponder() override;
};
