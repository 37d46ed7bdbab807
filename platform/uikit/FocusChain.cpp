/*
 * Builds the Tab order of a window and moves the first responder along it. fields walks the view
 * tree for the outermost visible, interactive views that show a keyboard and that a hit test at
 * their centre reaches, then sorts them by window-space top, then left. move finds the first
 * responder's place in that list, or its reading-order neighbour when it is not in it, and steps
 * round with wraparound. focus then makes the chosen view first responder, or sends touchUpInside
 * to a control that cannot become first responder directly.
 */
#include "platform/uikit/FocusChain.h"

#include <algorithm>
#include <tuple>

#include "platform/uikit/Application.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

bool takesText(const View& view) {
    if (!view.showsKeyboard()) {
        return false;
    }
    const auto* control = dynamic_cast<const Control*>(&view);
    // A view that shows a keyboard counts unless it is a disabled control.
    return !control || control->isEnabled();
}

// A person could tap it: what the window's hit test finds at its centre is the field or inside it.
bool reachable(View& root, View& view) {
    // The frame in window coordinates; an empty one cannot be tapped.
    const Rect frame = view.convertRectTo(view.bounds(), nullptr);
    if (frame.isEmpty()) {
        return false;
    }
    // The centre is converted from window to root coordinates before hit testing; a hit on a
    // subview of the field still counts as the field.
    auto hit = root.hitTest(root.convertPointFrom({frame.midX(), frame.midY()}, nullptr), nullptr);
    return hit && (hit.get() == &view || hit->isDescendantOf(&view));
}

void collect(View& root, View& view, std::vector<std::shared_ptr<View>>& found) {
    // A hidden, nearly transparent (alpha at or below 0.01) or non-interactive view removes its
    // whole subtree from the chain.
    if (view.isHidden() || view.alpha() <= 0.01 || !view.isUserInteractionEnabled()) {
        return;
    }
    // The root itself is never a field, and once a view qualifies its subviews are not searched,
    // so nested keyboard views under a field are not added separately.
    if (&view != &root && takesText(view) && reachable(root, view)) {
        found.push_back(view.sharedView());
        return;
    }
    for (const auto& subview : view.subviews()) {
        collect(root, *subview, found);
    }
}

auto readingKey(const View& view) {
    const Rect frame = view.convertRectTo(view.bounds(), nullptr);
    // y before x, so tuple comparison orders top to bottom, then left to right; equal keys keep
    // tree order because fields sorts stably.
    return std::make_tuple(frame.y(), frame.x());
}

std::shared_ptr<View> rootForFocus() {
    // The first responder's window comes first so Tab stays where typing happens; otherwise the
    // key window, or null when there is no application.
    if (auto first = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder())) {
        if (auto window = first->window()) {
            return window;
        }
    }
    auto application = Application::shared();
    return application ? std::static_pointer_cast<View>(application->keyWindow()) : nullptr;
}

}  // namespace

std::vector<std::shared_ptr<View>> FocusChain::fields(View& root) {
    std::vector<std::shared_ptr<View>> found;
    collect(root, root, found);
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return readingKey(*a) < readingKey(*b); });
    return found;
}

bool FocusChain::move(bool backward) {
    auto root = rootForFocus();
    return root && move(*root, backward);
}

bool FocusChain::move(View& root, bool backward) {
    const auto chain = fields(root);
    if (chain.empty()) {
        return false;
    }
    const auto n = static_cast<long>(chain.size());
    auto current = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    // With no first responder, or one outside this root that matches no field, forward starts at
    // the first field and backward at the last.
    long next = backward ? n - 1 : 0;
    if (current) {
        auto at = std::find_if(chain.begin(), chain.end(), [&](const auto& field) {
            // A first responder inside a field counts as that field.
            return field == current || current->isDescendantOf(field.get());
        });
        if (at != chain.end()) {
            // Adding n - 1 modulo n steps back one with wraparound: index 0 in a chain of 3 gives
            // (0 + 2) % 3 = 2.
            next = ((at - chain.begin()) + (backward ? n - 1 : 1)) % n;
        } else if (current->window().get() == &root) {
            // Not one of the fields (covered, say): the nearest field on its side in reading order.
            const auto key = readingKey(*current);
            // before counts fields strictly ahead of the current view in reading order, after
            // those at or ahead of it. With field keys (10,0), (20,0), (30,0) and current (20,5),
            // both are 2: backward picks (2 + 3 - 1) % 3 = 1, the field at (20,0); forward picks
            // index 2, the field at (30,0).
            const long before =
                std::partition_point(chain.begin(), chain.end(),
                                     [&](const auto& field) { return readingKey(*field) < key; }) -
                chain.begin();
            const long after =
                std::partition_point(chain.begin(), chain.end(),
                                     [&](const auto& field) { return readingKey(*field) <= key; }) -
                chain.begin();
            next = backward ? (before + n - 1) % n : after % n;
        }
    }
    const auto& field = chain[static_cast<std::size_t>(next)];
    // Already focused, as in a one-field chain: nothing to do, and it still counts as success.
    if (field == current) {
        return true;
    }
    return focus(*field);
}

bool FocusChain::focus(View& field) {
    // A strong reference holds the view alive while the responder and action calls below run.
    auto keep = field.sharedView();
    if (field.canBecomeFirstResponder()) {
        return field.becomeFirstResponder();
    }
    // A control that takes keys only once pressed (a keypad field) is pressed.
    if (auto* control = dynamic_cast<Control*>(&field)) {
        // Whether the action took the keyboard is read back from the responder state afterwards.
        control->sendActions(ControlEvent::touchUpInside);
        return field.isFirstResponder();
    }
    return false;
}

}  // namespace ui
