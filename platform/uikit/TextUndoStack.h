#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/render/AttributedString.h"

namespace ui {

// The edits of one text input, for undo and redo. A typing run is one step: characters typed one
// after another, or Backspaces (or Deletes) one after another, until the caret is moved.
class TextUndoStack {
  public:
    static constexpr std::size_t maximumSteps = 100;

    // `removed` was at `location` and `inserted` took its place; the selection was `before`.
    struct Edit {
        std::size_t location = 0;
        AttributedString removed;
        AttributedString inserted;
        TextRange before;
    };
    enum class Kind { typing, deleting, other };

    void record(Edit edit, Kind kind);
    // The caret moved or something else happened: the next typing starts a new step.
    void endRun() { open_ = false; }
    // The step to take back (its inverse is for the caller to apply), now redoable.
    std::optional<Edit> undo();
    // The step to make again, now undoable.
    std::optional<Edit> redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void clear();

  private:
    bool merge(const Edit& edit, Kind kind);

    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    Kind lastKind_ = Kind::other;
    bool open_ = false;
};

}  // namespace ui
