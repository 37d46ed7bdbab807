/*
 * Collects the texts of a window's shown views by walking its view tree depth first, starting from
 * the window's subviews and carrying the clip of clipping ancestors down. Each view that shows
 * text is recorded with its visible part in window coordinates and whether a hit test at that
 * part's centre lands on it or a relative. Layout runs first so that frames are current.
 */
#include "platform/host/ScreenReadout.h"

#include <functional>
#include <optional>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

std::optional<std::string> shownTextOf(const View& view) {
    if (auto label = dynamic_cast<const Label*>(&view)) {
        // A button's title label is read as the button.
        if (dynamic_cast<const Button*>(view.superviewPointer())) {
            return std::nullopt;
        }
        return label->text();
    }
    if (auto button = dynamic_cast<const Button*>(&view)) {
        return button->currentTitle();
    }
    if (auto field = dynamic_cast<const TextField*>(&view)) {
        if (field->text().empty()) {
            return field->placeholder();
        }
        return field->displayedText();
    }
    if (auto textView = dynamic_cast<const TextView*>(&view)) {
        return textView->text();
    }
    return std::nullopt;
}

// A hit on the view's own subview, such as a label inside it, or on a view that contains it still
// counts as reaching the text.
bool related(const View& a, const View& b) {
    return a.isDescendantOf(&b) || b.isDescendantOf(&a);
}

}  // namespace

std::vector<ShownText> ScreenReadout::texts(Window& window) {
    window.layoutIfNeeded();
    std::vector<ShownText> found;
    std::function<void(const std::shared_ptr<View>&, Rect)> visit = [&](const std::shared_ptr<View>& view,
                                                                        Rect clip) {
        // The early return also skips the descent, so a hidden or nearly transparent view hides
        // its whole subtree.
        if (view->isHidden() || view->alpha() < 0.01) {
            return;
        }
        const Rect inWindow = view->convertRectTo(view->bounds(), nullptr);
        const Rect shown = inWindow.intersection(clip);
        if (auto text = shownTextOf(*view); text && !text->empty() && !shown.isEmpty()) {
            auto hit = window.hitTest(shown.center(), nullptr);
            found.push_back({*text, shown, hit && related(*hit, *view)});
        }
        // Only a clipping view narrows what its descendants may show: in a 100-point-wide clipping
        // view, a 300-point-wide child's text keeps only its first 100 points.
        const Rect inner = view->clipsToBounds() ? shown : clip;
        for (const auto& sub : view->subviews()) {
            visit(sub, inner);
        }
    };
    const Rect bounds = window.bounds();
    for (const auto& sub : window.subviews()) {
        // The first clip is the window's own size at the origin, in window points.
        visit(sub, {0, 0, bounds.width(), bounds.height()});
    }
    return found;
}

}  // namespace ui
