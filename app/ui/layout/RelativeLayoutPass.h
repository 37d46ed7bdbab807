#pragma once

#include <memory>
#include <vector>

#include "platform/render/Geometry.h"
#include "ui/layout/LayoutParams.h"

// The placing pass shared by the relative layout and the two relative cells. They differ only in
// how side margins apply to a child that is not matched to its parent.
class RelativeLayoutPass {
  public:
    enum class MarginRule {
        // Only the margin of the side the child is aligned to (right with verbs 11/21, bottom with 12).
        layout,
        // Shifted by the difference of the side margins, whatever the rules.
        cell,
    };

    // Places each child that has parameters, in the order of `views`; a child anchored to one still
    // waiting goes in a later sweep. Children caught in a cycle keep their frames. The result is the
    // extent of the placed children's origins before margins plus their measured sizes.
    static ui::Size run(const std::vector<std::shared_ptr<RelativeLayoutParams>>& params,
                        const std::vector<std::shared_ptr<ui::View>>& views, MarginRule marginRule);

    // Origin of a child of measured size (w, h) after its rules, margins not applied.
    static ui::Point ruleOrigin(const RelativeLayoutParams& params, const ui::View& child, double w,
                                double h);
};
