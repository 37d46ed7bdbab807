#pragma once

#include <functional>
#include <optional>

#include "platform/uikit/IndexPath.h"
#include "platform/uikit/ListUpdates.h"

namespace ui {

class View;

// What the table and the collection view do alike: one selected and one touched row, the passes
// of tiling, and where a row lands when scrolled to.

// The selected row and the row under the finger, by index path. The list tells how to show the
// state on a visible cell; rows without a cell take it when their cell is made.
class ListSelection {
  public:
    using ShowSelected = std::function<void(const IndexPath&, bool selected, bool animated)>;
    using ShowHighlighted = std::function<void(const IndexPath&, bool highlighted)>;

    ListSelection(ShowSelected showSelected, ShowHighlighted showHighlighted);

    const std::optional<IndexPath>& selected() const { return selected_; }
    const std::optional<IndexPath>& highlighted() const { return highlighted_; }

    // Moves the selection to `path`; none clears it.
    void select(const std::optional<IndexPath>& path, bool animated);
    // Only when `path` is the selected row.
    void deselect(const IndexPath& path, bool animated);
    // A touch began on `path` (none: on no row).
    void highlight(const std::optional<IndexPath>& path);
    void unhighlight();
    // Forgets both without touching cells: the cells are being let go.
    void clear();
    // The touch ends, the selection follows its row through the update.
    void follow(const ListUpdates& updates);

  private:
    ShowSelected showSelected_;
    ShowHighlighted showHighlighted_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
};

// Tiling asks the data source and the delegate, which may call back into the list. A tile asked
// for during a pass becomes one more pass (four in all at the most); a reload asked for during a
// pass waits until the passes end, so the views being placed are not dropped under the pass.
class TilePasses {
  public:
    bool running() const { return running_; }
    // True when passes are running: one more is noted and the caller returns.
    bool deferPass();
    // True when passes are running: the reload is noted and the caller returns.
    bool deferReload();
    // Runs `pass` until no more is noted, then `reload` when one was.
    void run(const std::function<void()>& pass, const std::function<void()>& reload);

  private:
    bool running_ = false;
    bool again_ = false;
    bool reload_ = false;
};

// The finger stays down on a list but presses nothing in `cell` any more (it may show another item
// by now): the cell's own recognisers and controls let go of it.
void releaseRecognizersOf(View& cell);
// Whether a control or a recogniser inside `cell` is following a finger: a press the cell took
// for itself, which the list does not see.
bool holdsAFinger(const View& cell);

enum class ScrollAlignment { start, center, end };

// The content offset along one axis that puts the span [minEdge, maxEdge] at the start, the centre
// or the end of a viewport `length` long with the insets `insetStart` and `insetEnd`.
double alignedScrollOffset(double minEdge, double maxEdge, double length, double insetStart, double insetEnd,
                           ScrollAlignment alignment);

}  // namespace ui
