/*
 * Places the children of a relative container in sweeps. Each child with parameters is measured
 * once and waits while an anchor it depends on is still unplaced. Once free, it gets an origin
 * from its rules and a frame after its margins. Sweeps repeat over the children still waiting
 * until all are placed or a sweep places none, and the run returns the extent of what it placed,
 * which nested-layout measuring uses as the content size.
 */
#include "ui/layout/RelativeLayoutPass.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/Log.h"

namespace {

// A child still to be placed. Its size is filled on the first visit and reused in later sweeps.
struct Pending {
    std::shared_ptr<RelativeLayoutParams> params;
    std::shared_ptr<ui::View> view;
    std::optional<ui::Size> size;
};

// Verbs 9-15 and 20-21 place against the parent and never make a child wait.
bool isParentVerb(std::int32_t verb) {
    return (verb >= alignParentLeft && verb <= centerVertical) || verb == alignParentStart ||
           verb == alignParentEnd;
}

bool isPendingView(const std::vector<Pending>& pending, const ui::View* view) {
    return std::any_of(pending.begin(), pending.end(),
                       [view](const Pending& entry) { return entry.view.get() == view; });
}

// A child waits while any of its anchors still waits to be placed (itself included), but only when
// it has at least one visible sibling anchor at all.
bool mustWait(const RelativeLayoutParams& params, const std::vector<Pending>& pending) {
    // Hidden anchors alone never make a child wait. Once a visible anchor exists, however, any
    // rule whose view is still pending counts, hidden or not.
    auto anchored = std::find_if(params.rules.begin(), params.rules.end(), [](const Rule& rule) {
        return !isParentVerb(rule.id) && rule.view && !rule.view->isHidden();
    });
    if (anchored == params.rules.end()) {
        return false;
    }
    return std::any_of(params.rules.begin(), params.rules.end(), [&](const Rule& rule) {
        return rule.view && isPendingView(pending, rule.view.get());
    });
}

}  // namespace

ui::Point RelativeLayoutPass::ruleOrigin(const RelativeLayoutParams& params, const ui::View& child, double w,
                                         double h) {
    double x = 0;
    double y = 0;
    const auto* parent = child.superviewPointer();
    double pw = parent ? parent->bounds().size.width : 0;
    double ph = parent ? parent->bounds().size.height : 0;
    bool matchedWidth = params.width == matchParentSize;
    // Rules apply in list order, so a later rule on the same axis overrides an earlier one;
    // addRule moving a verb to the end matters here.
    for (const auto& rule : params.rules) {
        std::optional<ui::Rect> anchor;
        // An anchor is read from its current frame, which is its new frame when it was placed
        // earlier in this run.
        if (rule.view) {
            anchor = rule.view->frame();
        }
        switch (rule.id) {
            case leftOf:
            case startOf:
                // A matched width spans the parent, so left-of and right-of leave x alone.
                // Otherwise an anchor at x 100 with a child 30 wide gives x 70 for leftOf.
                if (anchor && !matchedWidth) {
                    x = anchor->origin.x - w;
                }
                break;
            case rightOf:
            case endOf:
                if (anchor && !matchedWidth) {
                    x = anchor->origin.x + anchor->size.width;
                }
                break;
            case above:
                if (anchor) {
                    y = anchor->origin.y - h;
                }
                break;
            case below:
                if (anchor) {
                    y = anchor->origin.y + anchor->size.height;
                }
                break;
            case alignBaseline:
                ui::log("ALING_BASELINE");
                break;
            case alignLeft:
            case alignStart:
                if (anchor) {
                    x = anchor->origin.x;
                }
                break;
            case alignTop:
                if (anchor) {
                    y = anchor->origin.y;
                }
                break;
            case alignRight:
            case alignEnd:
                if (anchor) {
                    x = anchor->origin.x + anchor->size.width - w;
                }
                break;
            case alignBottom:
                if (anchor) {
                    y = anchor->origin.y + anchor->size.height - h;
                }
                break;
            case alignParentLeft:
            case alignParentStart:
                x = 0;
                break;
            case alignParentTop:
                y = 0;
                break;
            case alignParentRight:
            case alignParentEnd:
                // Parent-relative rules fall back to 0 when there is no superview.
                x = parent ? pw - w : 0;
                break;
            case alignParentBottom:
                y = parent ? ph - h : 0;
                break;
            case centerInParent:
                // For example, a parent 320 wide and a child 100 wide give x 110.
                x = parent ? (pw - w) * 0.5 : 0;
                y = parent ? (ph - h) * 0.5 : 0;
                break;
            case centerHorizontal:
                x = parent ? (pw - w) * 0.5 : 0;
                break;
            case centerVertical:
                y = parent ? (ph - h) * 0.5 : 0;
                break;
            default:
                ui::log("DEFAULT ----");
                break;
        }
    }
    return {x, y};
}

ui::Size RelativeLayoutPass::run(const std::vector<std::shared_ptr<RelativeLayoutParams>>& params,
                                 const std::vector<std::shared_ptr<ui::View>>& views, MarginRule marginRule) {
    // Children are taken in subview order. Views without matching parameters are skipped and keep
    // their frames, while hidden ones are placed like the rest.
    std::vector<Pending> pending;
    for (const auto& view : views) {
        auto found = std::find_if(params.begin(), params.end(), [&view](const auto& candidate) {
            return candidate->baseView && candidate->baseView == view;
        });
        if (found != params.end()) {
            pending.push_back({*found, view, std::nullopt});
        }
    }

    std::optional<ui::Size> extent;
    while (!pending.empty()) {
        bool placedAny = false;
        std::size_t index = 0;
        // Placed entries are erased at the current index, so the index advances only past waiting
        // ones.
        while (index < pending.size()) {
            auto& entry = pending[index];
            if (!entry.size) {
                // Measured before the wait check, so waiting children are measured in the first
                // sweep too.
                entry.size = measureChildSize(*entry.params, *entry.view);
            }
            const auto& p = *entry.params;
            if (mustWait(p, pending)) {
                ++index;
                continue;
            }
            double w = entry.size->width;
            double h = entry.size->height;
            auto origin = ruleOrigin(p, *entry.view, w, h);

            double x;
            double frameWidth = w;
            // With a matched width the measured width is the parent's, so both margins come off
            // inside it. Parent 320 with margins 10 and 10 gives x at origin plus 10 and a width
            // of 300.
            if (p.width == matchParentSize) {
                x = origin.x + p.leftMargin;
                frameWidth = w - p.leftMargin - p.rightMargin;
            } else if (marginRule == MarginRule::cell) {
                x = origin.x + p.leftMargin - p.rightMargin;
            } else if (p.hasRule(alignParentRight) || p.hasRule(alignParentEnd)) {
                x = origin.x - p.rightMargin;
            } else {
                x = origin.x + p.leftMargin;
            }
            double y;
            double frameHeight = h;
            if (p.height == matchParentSize) {
                y = origin.y + p.topMargin;
                frameHeight = h - p.topMargin - p.bottomMargin;
            } else if (marginRule == MarginRule::cell) {
                y = origin.y + p.topMargin - p.bottomMargin;
            } else if (p.hasRule(alignParentBottom)) {
                y = origin.y - p.bottomMargin;
            } else {
                y = origin.y + p.topMargin;
            }
            entry.view->setFrame({x, y, frameWidth, frameHeight});
            // The first placed child seeds the extent, and later ones only widen it.
            if (!extent) {
                extent = ui::Size{origin.x + w, origin.y + h};
            } else {
                extent->width = std::max(extent->width, origin.x + w);
                extent->height = std::max(extent->height, origin.y + h);
            }
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
            placedAny = true;
        }
        // A sweep that placed nothing leaves only children waiting on each other.
        if (!placedAny) {
            break;
        }
    }
    // When nothing was placed, the result is a zero size.
    return extent.value_or(ui::Size{});
}
