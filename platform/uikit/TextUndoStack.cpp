/*
 * Keeps the undo and redo lists of one input's edits. While a run is open, consecutive typing or
 * deleting folds into the last step. Recording any edit empties the redo list, and undo or redo
 * close the run so that later typing starts a new step.
 */
#include "platform/uikit/TextUndoStack.h"

namespace ui {

bool TextUndoStack::merge(const Edit& edit, Kind kind) {
    if (!open_ || kind != lastKind_ || undo_.empty()) {
        return false;
    }
    Edit& last = undo_.back();
    // Typing merges only when it inserts right where the last insertion ended: "b" at 4 after "a"
    // inserted at 3 makes one step inserting "ab".
    if (kind == Kind::typing && edit.removed.empty() &&
        edit.location == last.location + last.inserted.length()) {
        last.inserted.append(edit.inserted);
        return true;
    }
    if (kind == Kind::deleting && edit.inserted.empty()) {
        // A removal that ends where the last one began comes first: removing "x" at 2 before a
        // step removing at 3 gives a step at 2 whose removed text starts with "x".
        if (edit.location + edit.removed.length() == last.location) {  // Backspace
            AttributedString removed = edit.removed;
            removed.append(last.removed);
            last.removed = std::move(removed);
            last.location = edit.location;
            return true;
        }
        if (edit.location == last.location) {  // Delete
            last.removed.append(edit.removed);
            return true;
        }
    }
    return false;
}

void TextUndoStack::record(Edit edit, Kind kind) {
    redo_.clear();
    if (!merge(edit, kind)) {
        undo_.push_back(std::move(edit));
        // Drops the oldest step, so at most maximumSteps can be undone.
        if (undo_.size() > maximumSteps) {
            undo_.erase(undo_.begin());
        }
    }
    lastKind_ = kind;
    // An edit of kind other never opens a run, so the edit after it gets its own step.
    open_ = kind != Kind::other;
}

std::optional<TextUndoStack::Edit> TextUndoStack::undo() {
    open_ = false;
    if (undo_.empty()) {
        return std::nullopt;
    }
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(edit);
    return edit;
}

std::optional<TextUndoStack::Edit> TextUndoStack::redo() {
    open_ = false;
    if (redo_.empty()) {
        return std::nullopt;
    }
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(edit);
    return edit;
}

void TextUndoStack::clear() {
    undo_.clear();
    redo_.clear();
    open_ = false;
}

}  // namespace ui
