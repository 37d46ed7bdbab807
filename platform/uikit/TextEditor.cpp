/*
 * Keeps an anchor and a caret in UTF-16 units over text owned by an EditableText, and turns
 * typing, keys, clicks and pasteboard actions into replace or select calls. Every text change goes
 * through replace, which asks the owner first, records the edit for undo and puts the caret after
 * the inserted text. Undo and redo go through restore, which writes without recording. Changes to
 * the selection alone end the current undo run. The composition is only stored here and is cleared
 * before real edits.
 */
#include "platform/uikit/TextEditor.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/TextEditing.h"

namespace ui {

namespace {

// Control with a letter: the letter in lower case, whatever the Shift.
bool isLetter(const std::string& input, char letter) {
    // Accepts either case, so Shift does not change which letter matches. Input longer than one
    // byte never matches.
    return input.size() == 1 && (input[0] == letter || input[0] == letter - 'a' + 'A');
}

}  // namespace

std::size_t TextEditor::length() const {
    return utf16Length(text_.editedText());
}

TextRange TextEditor::selection() const {
    std::size_t n = length();
    // Anchor and caret are stored as set and cut to the current length on read, because the text
    // can change between calls. Example: anchor 7 and caret 2 on text of length 5 give {2, 3}.
    std::size_t a = std::min(anchor_, n);
    std::size_t c = std::min(caret_, n);
    return {std::min(a, c), a > c ? a - c : c - a};
}

std::size_t TextEditor::caret() const {
    return std::min(caret_, length());
}

void TextEditor::select(std::size_t anchor, std::size_t caret) {
    std::size_t n = length();
    anchor_ = std::min(anchor, n);
    caret_ = std::min(caret, n);
    text_.editingSelectionDidChange();
}

void TextEditor::setSelection(TextRange range) {
    // The undo run ends here, as it does for every selection change not made by an edit.
    TextRange r = TextEditing::clamp(text_.editedText(), range);
    undo_.endRun();
    select(r.location, r.end());
}

void TextEditor::reset() {
    undo_.clear();
    marked_.clear();
    // Both ends go to the current length, so the caret sits after the new text.
    anchor_ = caret_ = length();
    text_.editingSelectionDidChange();
}

bool TextEditor::replace(TextRange range, const std::string& text, TextUndoStack::Kind kind) {
    // The selection before the edit goes into the undo record so that undo can put it back.
    TextRange before = selection();
    range = TextEditing::clamp(text_.editedText(), range);
    if (!text_.shouldReplaceEditedText(range, text)) {
        return false;
    }
    // The delegate may have changed the text while it was asked.
    range = TextEditing::clamp(text_.editedText(), range);
    // The removed part is taken before replacing so that undo can reinsert it with its attributes.
    AttributedString removed = text_.editedSubstring(range);
    text_.replaceEditedText(range, AttributedString(text), true);
    // The caret lands after the inserted text; for example, replacing {2, 3} with "ab" leaves it
    // at 4.
    std::size_t end = range.location + utf16Length(text);
    // The inserted part is read back from the text rather than taken from the argument.
    undo_.record({range.location, std::move(removed),
                  text_.editedSubstring({range.location, end - range.location}), before},
                 kind);
    anchor_ = caret_ = end;
    text_.editedTextDidChange();
    text_.editingSelectionDidChange();
    return true;
}

// Writes an undo or redo state with recording turned off, then sets the given selection, cut to
// the text as it stands afterwards. If the owner refuses the change, neither text nor selection
// changes.
void TextEditor::restore(TextRange range, const AttributedString& content, TextRange selectionAfter) {
    range = TextEditing::clamp(text_.editedText(), range);
    if (!text_.shouldReplaceEditedText(range, content.text())) {
        return;
    }
    range = TextEditing::clamp(text_.editedText(), range);
    text_.replaceEditedText(range, content, false);
    TextRange after = TextEditing::clamp(text_.editedText(), selectionAfter);
    anchor_ = after.location;
    caret_ = after.end();
    text_.editedTextDidChange();
    text_.editingSelectionDidChange();
}

// --- typing

void TextEditor::insertText(const std::string& text) {
    marked_.clear();
    // The composition is dropped, and the inserted string replaces the selection.
    replace(selection(), text, TextUndoStack::Kind::typing);
}

void TextEditor::deleteBackward() {
    TextRange range = TextEditing::backspaceRange(text_.editedText(), selection());
    // At the start of the text backspaceRange is empty, so nothing happens.
    if (range.length > 0) {
        replace(range, "", TextUndoStack::Kind::deleting);
    }
}

void TextEditor::deleteForward() {
    TextRange range = selection();
    if (range.length == 0) {
        // With no selection, one grapheme is removed, from the caret to the next caret stop. When
        // that stop equals the caret the length is 0 and nothing is deleted.
        range.length = TextEditing::nextCaretStop(text_.editedText(), range.location) - range.location;
    }
    if (range.length > 0) {
        replace(range, "", TextUndoStack::Kind::deleting);
    }
}

void TextEditor::deleteTo(std::size_t position) {
    TextRange range = selection();
    if (range.length == 0) {
        std::size_t c = caret();
        // With no selection the range runs from the caret to the position in either direction; for
        // example, caret 8 and position 3 give {3, 5}.
        range = {std::min(c, position), c > position ? c - position : position - c};
    }
    if (range.length > 0) {
        replace(range, "", TextUndoStack::Kind::other);
    }
}

// --- moving

std::size_t TextEditor::previousStop(std::size_t position, bool byWord) const {
    if (!byWord) {
        return TextEditing::previousCaretStop(text_.editedText(), position);
    }
    // In secure entry, word moves go to the ends of the text, so caret moves do not reveal the
    // hidden text's word boundaries.
    return text_.isSecureEditedText() ? 0 : TextEditing::previousWordStart(text_.editedText(), position);
}

std::size_t TextEditor::nextStop(std::size_t position, bool byWord) const {
    if (!byWord) {
        return TextEditing::nextCaretStop(text_.editedText(), position);
    }
    return text_.isSecureEditedText() ? length() : TextEditing::nextWordEnd(text_.editedText(), position);
}

void TextEditor::moveCaret(std::size_t position, bool extend) {
    undo_.endRun();
    // Without extend the anchor follows the caret and the selection collapses.
    select(extend ? anchor_ : position, position);
}

void TextEditor::move(const std::string& key, bool extend, bool byWord) {
    const TextRange range = selection();
    const std::size_t c = caret();
    std::size_t target = c;
    if (key == keyInputLeftArrow) {
        // Without Shift a selection collapses to its start before the caret moves on.
        target = !extend && range.length > 0 && !byWord ? range.location : previousStop(c, byWord);
    } else if (key == keyInputRightArrow) {
        // Likewise, without Shift a selection collapses to its end.
        target = !extend && range.length > 0 && !byWord ? range.end() : nextStop(c, byWord);
    } else if (key == keyInputHome) {
        // Control with Home goes to the start of the whole text; plain Home goes to the start of
        // the caret's line as the owner reports it.
        target = byWord ? 0 : text_.editedLineRangeAt(c).location;
    } else if (key == keyInputEnd) {
        target = byWord ? length() : text_.editedLineRangeAt(c).end();
    } else if (key == keyInputUpArrow || key == keyInputDownArrow) {
        target = text_.editedPositionOnAdjacentLine(c, key == keyInputUpArrow);
    }
    moveCaret(target, extend);
}

bool TextEditor::handleKey(const std::string& input, unsigned modifiers) {
    // Any modifier besides Shift and Control leaves the key to others.
    if (modifiers & ~unsigned(keyModifierShift | keyModifierControl)) {
        return false;
    }
    const bool shift = modifiers & keyModifierShift;
    const bool control = modifiers & keyModifierControl;
    if (control) {
        if (isLetter(input, 'z')) {
            // Control+Z undoes and Control+Shift+Z redoes.
            shift ? redo() : undo();
            return true;
        }
        // The remaining shortcuts match only without Shift; with Shift they fall through and are
        // refused below.
        if (!shift) {
            if (isLetter(input, 'a')) {
                selectAll();
                return true;
            }
            if (isLetter(input, 'c')) {
                copy();
                return true;
            }
            if (isLetter(input, 'x')) {
                cut();
                return true;
            }
            if (isLetter(input, 'v')) {
                paste();
                return true;
            }
            if (isLetter(input, 'y')) {
                redo();
                return true;
            }
        }
    }
    if (input == keyInputLeftArrow || input == keyInputRightArrow || input == keyInputHome ||
        input == keyInputEnd) {
        // Shift extends the selection and Control moves by words.
        move(input, shift, control);
        return true;
    }
    if (input == keyInputUpArrow || input == keyInputDownArrow) {
        // A one-line input leaves them to whoever wants them.
        if (!text_.isMultilineEditedText() || control) {
            return false;
        }
        move(input, shift, false);
        return true;
    }
    // From here on only unshifted Backspace and Delete are taken.
    if (shift) {
        return false;
    }
    if (input == keyInputBackspace) {
        // Control deletes back to the previous word start, or forward to the next word end for
        // Delete.
        control ? deleteTo(previousStop(caret(), true)) : deleteBackward();
        return true;
    }
    if (input == keyInputDelete) {
        control ? deleteTo(nextStop(caret(), true)) : deleteForward();
        return true;
    }
    return false;
}

// --- selection, pasteboard, undo

void TextEditor::selectWordAt(std::size_t position) {
    // Secure text selects everything, since its words are not shown.
    TextRange word = text_.isSecureEditedText() ? TextRange{0, length()}
                                                : TextEditing::wordRangeAt(text_.editedText(), position);
    undo_.endRun();
    select(word.location, word.end());
}

void TextEditor::selectAll() {
    undo_.endRun();
    select(0, length());
}

void TextEditor::copy() {
    TextRange range = selection();
    // Nothing is copied from an empty selection or from secure text.
    if (range.length == 0 || text_.isSecureEditedText()) {
        return;
    }
    Pasteboard::general().setString(text_.pasteboardText(range));
}

void TextEditor::cut() {
    TextRange range = selection();
    if (range.length == 0 || text_.isSecureEditedText()) {
        return;
    }
    // copy makes the same checks, which have just passed, so the pasteboard gets the text before
    // it is removed.
    copy();
    replace(range, "", TextUndoStack::Kind::other);
}

void TextEditor::paste() {
    auto pasted = Pasteboard::general().string();
    if (!pasted || pasted->empty() || text_.isSecureEditedText()) {
        return;
    }
    std::string text = validUtf8(*pasted);
    if (!text_.isMultilineEditedText()) {
        // One line: line breaks become spaces.
        text = Text::replacingOccurrences(std::move(text), "\r\n", " ");
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
    }
    marked_.clear();
    replace(selection(), text, TextUndoStack::Kind::other);
}

void TextEditor::undo() {
    marked_.clear();
    if (auto edit = undo_.undo()) {
        // Undo replaces what the edit inserted, from its location, with what it removed, and puts
        // back the selection from before the edit.
        restore({edit->location, edit->inserted.length()}, edit->removed, edit->before);
    }
}

void TextEditor::redo() {
    marked_.clear();
    if (auto edit = undo_.redo()) {
        std::size_t end = edit->location + edit->inserted.length();
        // Redo replaces the restored text with what was inserted and leaves the caret after it.
        restore({edit->location, edit->removed.length()}, edit->inserted, {end, 0});
    }
}

// --- input method

void TextEditor::setMarkedText(const std::string& text) {
    // Setting the same text again does nothing, so repeated updates from the input method neither
    // end the undo run nor redraw.
    if (text == marked_) {
        return;
    }
    marked_ = text;
    undo_.endRun();
    text_.editingSelectionDidChange();
}

}  // namespace ui
