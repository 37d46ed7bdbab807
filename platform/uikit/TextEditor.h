#pragma once

#include <cstddef>
#include <string>

#include "platform/render/TextIndex.h"
#include "platform/uikit/EditableText.h"
#include "platform/uikit/TextUndoStack.h"

namespace ui {

// Desktop editing of one text input: the caret and the selection (an anchor and a moving end),
// typing and deleting, the caret keys with Shift to select and Control to go by words, Home and End,
// select all, copy, cut and paste through the general pasteboard, undo and redo, and an input
// method's composition shown at the caret. The input it belongs to keeps the text; positions count
// UTF-16 units.
class TextEditor {
  public:
    explicit TextEditor(EditableText& text) : text_(text) {}

    // Cut to the text as it is now.
    TextRange selection() const;
    // The moving end of the selection (the caret while nothing is selected).
    std::size_t caret() const;
    // The anchor at the range's start, the caret at its end.
    void setSelection(TextRange range);
    // The text was set from outside: the caret at its end, nothing to undo, nothing composed.
    void reset();

    void insertText(const std::string& text);
    void deleteBackward();
    void deleteForward();
    // A hardware key with its modifiers (KeyModifier bits); false when editing does not take it.
    bool handleKey(const std::string& input, unsigned modifiers);

    // A click puts the caret at the position; with `extend` (a drag, Shift) the selection runs from
    // the anchor to it.
    void moveCaret(std::size_t position, bool extend);
    void selectWordAt(std::size_t position);
    void selectAll();
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    bool canUndo() const { return undo_.canUndo(); }
    bool canRedo() const { return undo_.canRedo(); }

    // The input method's text at the caret, not yet part of the text; empty when none.
    const std::string& markedText() const { return marked_; }
    void setMarkedText(const std::string& text);

  private:
    std::size_t length() const;
    void select(std::size_t anchor, std::size_t caret);
    bool replace(TextRange range, const std::string& text, TextUndoStack::Kind kind);
    void restore(TextRange range, const AttributedString& content, TextRange selectionAfter);
    std::size_t previousStop(std::size_t position, bool byWord) const;
    std::size_t nextStop(std::size_t position, bool byWord) const;
    void move(const std::string& key, bool extend, bool byWord);
    void deleteTo(std::size_t position);

    EditableText& text_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::string marked_;
    TextUndoStack undo_;
};

}  // namespace ui
