#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/render/AttributedString.h"
#include "platform/render/TextIndex.h"

namespace ui {

// What a TextEditor edits: the text of a text field or a text view, its delegate and its lines.
class EditableText {
  public:
    virtual ~EditableText() = default;

    virtual const std::string& editedText() const = 0;
    virtual AttributedString editedSubstring(TextRange range) const = 0;
    // An edit: asked first (the delegate may refuse it), then made, then announced once the caret
    // stands behind it. Typed text takes the attributes of the text before it; other text (taken
    // back by undo) keeps its own.
    virtual bool shouldReplaceEditedText(TextRange range, const std::string& replacement) = 0;
    virtual void replaceEditedText(TextRange range, const AttributedString& replacement, bool typed) = 0;
    virtual void editedTextDidChange() = 0;
    // The caret, the selection or the composition moved or changed: redraw, keep the caret in view.
    virtual void editingSelectionDidChange() = 0;

    // Lines as laid out; one-line inputs answer the whole text and no line above or below.
    virtual bool isMultilineEditedText() const { return false; }
    virtual TextRange editedLineRangeAt(std::size_t position) const;
    // The caret position one line up or down, at the same place across: the text's start above the
    // first line and its end below the last.
    virtual std::size_t editedPositionOnAdjacentLine(std::size_t position, bool up) const;
    // Secure text is never copied out or pasted in, and moves by word cross it whole.
    virtual bool isSecureEditedText() const { return false; }
    // What copying the range puts on the pasteboard.
    virtual std::string pasteboardText(TextRange range) const { return editedSubstring(range).text(); }
};

}  // namespace ui
