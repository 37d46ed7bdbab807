/*
 * Keeps the rule list of relative parameters and finds a child's parameters in whichever relative
 * container holds it. It also measures the size a child gets from a width and height that hold
 * points or the match-parent and wrap-content markers. Labels are measured from their text and
 * font, and nested linear and relative layouts run their own pass to report their content. A
 * wrapped label with a line limit is capped at the height of that many lines.
 */
#include "ui/layout/LayoutParams.h"

#include <algorithm>
#include <string>

#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeCollectionViewCell.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"

namespace {

// A wrapped label never grows past this many points.
constexpr double lineCapLimit = 9999;
// Width used to measure a label that wraps its width: one block, as wide as it needs.
constexpr double unboundedWidth = 9999;

// Matches by identity of the stored baseView, and the first match wins; parameters with no
// baseView never match.
template <class Params>
std::shared_ptr<RelativeLayoutParams> firstFor(const std::vector<std::shared_ptr<Params>>& list,
                                               const ui::View* view) {
    for (const auto& params : list) {
        if (params->baseView && params->baseView.get() == view) {
            return params;
        }
    }
    return nullptr;
}

// Height of `lines` lines of one capital letter: the cap of a label with a line limit.
double lineCap(const ui::Label& label, const LayoutParamsBase& params, double parentWidth) {
    // Uses one "B" per allowed line, joined by line breaks, so a limit of 3 measures "B\nB\nB".
    std::string sample = "B";
    for (int i = 1; i < label.numberOfLines(); ++i) {
        sample += "\nB";
    }
    if (params.width == wrapContentSize) {
        return CommonFunc::getSize(sample, label.font()).height;
    }
    // A fixed width measures at that width, and a matched one at the parent's width less both side
    // margins.
    double width =
        params.width == matchParentSize ? parentWidth - params.leftMargin - params.rightMargin : params.width;
    return CommonFunc::getSize(sample, width, label.font()).height;
}

}  // namespace

void RelativeLayoutParams::addRule(std::int32_t verb) {
    // Removing first keeps a verb from appearing twice. The new rule has no view, so an anchor
    // verb takes effect only once a view is set on the rule.
    removeRule(verb);
    rules.push_back(Rule{.id = verb, .view = nullptr});
}

void RelativeLayoutParams::removeRule(std::int32_t verb) {
    auto found =
        std::find_if(rules.begin(), rules.end(), [verb](const Rule& rule) { return rule.id == verb; });
    if (found != rules.end()) {
        rules.erase(found);
    }
}

bool RelativeLayoutParams::hasRule(std::int32_t verb) const {
    return std::any_of(rules.begin(), rules.end(), [verb](const Rule& rule) { return rule.id == verb; });
}

std::shared_ptr<RelativeLayoutParams> findLayoutParams(const ui::View* container, const ui::View* view) {
    // Tries each relative container kind in turn; any other container, including null, yields
    // none.
    if (auto* layout = dynamic_cast<const UIRelativeLayout*>(container)) {
        return firstFor(layout->params, view);
    }
    if (auto* cell = dynamic_cast<const UIRelativeTableViewCell*>(container)) {
        return firstFor(cell->params, view);
    }
    if (auto* cell = dynamic_cast<const UIRelativeCollectionViewCell*>(container)) {
        return firstFor(cell->params, view);
    }
    return nullptr;
}

ui::Size measureChildSize(const LayoutParamsBase& params, ui::View& view) {
    double w = params.width;
    double h = params.height;
    auto* parent = view.superviewPointer();
    double parentWidth = parent ? parent->bounds().size.width : 0;
    double parentHeight = parent ? parent->bounds().size.height : 0;

    // A nested layout runs its own pass to tell what it holds.
    auto nested = [&](const ui::Size& content) -> std::optional<ui::Size> {
        if (w == wrapContentSize && h == wrapContentSize) {
            return content;
        }
        if (h == wrapContentSize) {
            h = content.height;
        } else if (w == wrapContentSize) {
            w = content.width;
        }
        return std::nullopt;
    };

    if (auto* label = dynamic_cast<ui::Label*>(&view)) {
        double cap = lineCapLimit;
        // Only a label with a line limit and a wrapped height is capped by its lines; otherwise
        // the cap is the large limit.
        if (label->numberOfLines() >= 1 && h == wrapContentSize) {
            cap = lineCap(*label, params, parentWidth);
        }
        const auto& text = label->text();
        const auto& font = label->font();
        if (w == wrapContentSize && h == wrapContentSize) {
            auto size = CommonFunc::getSize(text, font);
            return {size.width, std::min(cap, size.height)};
        }
        if (w == matchParentSize && h == wrapContentSize) {
            // A matched width wraps the text in the parent's width less the side margins, so
            // parent 320 with margins 10 and 10 measures at 300.
            h = CommonFunc::getSize(text, parentWidth - params.leftMargin - params.rightMargin, font).height;
        } else if (w == wrapContentSize && h == matchParentSize) {
            w = CommonFunc::getSize(text, unboundedWidth,
                                    parentHeight - params.topMargin - params.bottomMargin, font)
                    .width;
        } else if (w != matchParentSize && h == wrapContentSize) {
            h = CommonFunc::getSize(text, w, font).height;
        } else if (w == wrapContentSize && h != matchParentSize) {
            w = CommonFunc::getSize(text, unboundedWidth, h, font).width;
        }
        // Every label height, fixed ones included, is limited to the cap.
        h = std::min(cap, h);
    } else if (auto* linear = dynamic_cast<UILinearLayout*>(&view)) {
        if (w == wrapContentSize || h == wrapContentSize) {
            if (auto whole = nested(linear->layoutLinearChildren())) {
                return *whole;
            }
        }
    } else if (auto* relative = dynamic_cast<UIRelativeLayout*>(&view)) {
        if (w == wrapContentSize || h == wrapContentSize) {
            if (auto whole = nested(relative->layoutRelativeChildren())) {
                return *whole;
            }
        }
    } else {
        // Views that are neither labels nor layouts take 0 for a wrapped dimension, and with no
        // superview a matched one resolves to 0.
        if (w == wrapContentSize) {
            w = 0;
        }
        if (h == wrapContentSize) {
            h = 0;
        }
    }

    if (h == matchParentSize) {
        h = parentHeight;
    }
    if (w == matchParentSize) {
        w = parentWidth;
    }
    return {w, h};
}
