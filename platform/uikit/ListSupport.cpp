/*
 * Implements the list helpers shared by tables and collections. ListSelection keeps the selected
 * and highlighted index paths and calls the two callbacks given at construction to show each
 * change on a cell. TilePasses reruns a tiling pass while callbacks ask for more and holds a
 * requested reload until the passes finish. alignedScrollOffset works out an offset along one
 * axis. Two functions walk a cell's view tree to find, or let go of, a finger held by its
 * recognisers and controls.
 */
#include "platform/uikit/ListSupport.h"

#include <vector>

#include "platform/uikit/Control.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/View.h"

namespace ui {

ListSelection::ListSelection(ShowSelected showSelected, ShowHighlighted showHighlighted)
    : showSelected_(std::move(showSelected)), showHighlighted_(std::move(showHighlighted)) {}

void ListSelection::select(const std::optional<IndexPath>& path, bool animated) {
    // The old row is hidden only when it differs, so selecting the selected row again calls
    // showSelected_ once, with true. Selected (0,2), then select (0,5): (0,2) is shown false, then
    // (0,5) true.
    if (selected_ && selected_ != path) {
        showSelected_(*selected_, false, animated);
    }
    selected_ = path;
    if (path) {
        showSelected_(*path, true, animated);
    }
}

void ListSelection::deselect(const IndexPath& path, bool animated) {
    // A row other than the selected one, or any row while nothing is selected, leaves everything
    // unchanged.
    if (selected_ != path) {
        return;
    }
    selected_.reset();
    showSelected_(path, false, animated);
}

void ListSelection::highlight(const std::optional<IndexPath>& path) {
    // The previous path is replaced without a showHighlighted_ call; passing none only forgets it.
    highlighted_ = path;
    if (path) {
        showHighlighted_(*path, true);
    }
}

void ListSelection::unhighlight() {
    if (highlighted_) {
        showHighlighted_(*highlighted_, false);
        highlighted_.reset();
    }
}

void ListSelection::clear() {
    selected_.reset();
    highlighted_.reset();
}

void ListSelection::follow(const ListUpdates& updates) {
    // The highlight is shown off first, then the selection is mapped; a deleted row leaves no
    // selection and calls no callback.
    unhighlight();
    if (selected_) {
        bool remade = false;
        selected_ = updates.map(*selected_, remade);
    }
}

bool TilePasses::deferPass() {
    if (running_) {
        again_ = true;
    }
    return running_;
}

bool TilePasses::deferReload() {
    if (running_) {
        reload_ = true;
    }
    return running_;
}

void TilePasses::run(const std::function<void()>& pass, const std::function<void()>& reload) {
    // Calls arriving while running_ is set are only noted by deferPass and deferReload.
    running_ = true;
    int rounds = 0;
    do {
        again_ = false;
        pass();
    } while (again_ && !reload_ && ++rounds < 4);
    // Cleared before `reload` runs, so calls made from within the reload are not deferred.
    running_ = false;
    if (reload_) {
        reload_ = false;
        reload();
    }
}

double alignedScrollOffset(double minEdge, double maxEdge, double length, double insetStart, double insetEnd,
                           ScrollAlignment alignment) {
    switch (alignment) {
        case ScrollAlignment::start:
            return minEdge - insetStart;
        case ScrollAlignment::center:
            // minEdge 100, maxEdge 140, length 400, insets 20 and 0: 120 − 190 − 20 = −90. The
            // visible part then starts at −70 and is 380 long, so its centre is at 120.
            return (minEdge + maxEdge) / 2 - (length - insetStart - insetEnd) / 2 - insetStart;
        case ScrollAlignment::end:
            // maxEdge 500, length 400, insetEnd 30: the offset is 130, and the visible part ends
            // at 130 + 400 − 30 = 500.
            return maxEdge - length + insetEnd;
    }
    // Reached only for a value outside the three enumerators; it falls back to start.
    return minEdge - insetStart;
}

namespace {

// Visits `root` and every view inside it until `visit` returns true; true when it did.
bool anyViewIn(const View& root, const std::function<bool(View&)>& visit) {
    // Depth first with an explicit stack: the last subview pushed is visited first.
    std::vector<View*> views{const_cast<View*>(&root)};
    while (!views.empty()) {
        View* view = views.back();
        views.pop_back();
        if (visit(*view)) {
            return true;
        }
        for (const auto& subview : view->subviews()) {
            views.push_back(subview.get());
        }
    }
    return false;
}

}  // namespace

void releaseRecognizersOf(View& cell) {
    anyViewIn(cell, [](View& view) {
        // Disabling a recogniser fails its gesture.
        for (const auto& recognizer : view.gestureRecognizers()) {
            if (recognizer->numberOfTouches() > 0 && recognizer->isEnabled()) {
                // Enabling again right away lets the recogniser take later touches.
                recognizer->setEnabled(false);
                recognizer->setEnabled(true);
            }
        }
        if (auto* control = dynamic_cast<Control*>(&view); control && control->isTracking()) {
            // Cancels with an empty touch set and no event.
            control->touchesCancelled({}, nullptr);
        }
        return false;
    });
}

bool holdsAFinger(const View& cell) {
    return anyViewIn(cell, [](View& view) {
        for (const auto& recognizer : view.gestureRecognizers()) {
            if (recognizer->numberOfTouches() > 0) {
                return true;
            }
        }
        auto* control = dynamic_cast<Control*>(&view);
        return control && control->isTracking();
    });
}

}  // namespace ui
