#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/uikit/View.h"

// Special sizes stored in place of points in a parameter object's width or height.
inline constexpr double matchParentSize = -1.0;
inline constexpr double wrapContentSize = -2.0;

// The verbs of a placement rule. Verbs 0-8 need an anchor; the rest place against the parent.
enum RelativeVerb : std::int32_t {
    leftOf = 0,
    rightOf = 1,
    above = 2,
    below = 3,
    alignBaseline = 4,
    alignLeft = 5,
    alignTop = 6,
    alignRight = 7,
    alignBottom = 8,
    alignParentLeft = 9,
    alignParentTop = 10,
    alignParentRight = 11,
    alignParentBottom = 12,
    centerInParent = 13,
    centerHorizontal = 14,
    centerVertical = 15,
    startOf = 16,
    endOf = 17,
    alignStart = 18,
    alignEnd = 19,
    alignParentStart = 20,
    alignParentEnd = 21,
};

class Rule {
  public:
    std::int32_t id = 0;
    std::shared_ptr<ui::View> view;
};

class LayoutParamsBase {
  public:
    LayoutParamsBase(double width, double height) : width(width), height(height) {}
    virtual ~LayoutParamsBase() = default;

    std::shared_ptr<ui::View> baseView;
    double width;
    double height;
    double topMargin = 0;
    double bottomMargin = 0;
    double leftMargin = 0;
    double rightMargin = 0;
};

class RelativeLayoutParams : public LayoutParamsBase {
  public:
    RelativeLayoutParams(double width, double height) : LayoutParamsBase(width, height) {}

    // At most one rule of the verb afterwards; re-adding moves it to the end.
    void addRule(std::int32_t verb);
    // The first rule of the verb, if any.
    void removeRule(std::int32_t verb);
    bool hasRule(std::int32_t verb) const;

    std::vector<Rule> rules;
};

class LinearLayoutParams : public LayoutParamsBase {
  public:
    using LayoutParamsBase::LayoutParamsBase;
};

// The parameters of `view` in a relative container (layout or either relative cell), or none.
std::shared_ptr<RelativeLayoutParams> findLayoutParams(const ui::View* container, const ui::View* view);

// The size the engines give one child: labels and nested layouts are measured, other views get 0
// for a wrapped dimension, and a matched dimension is the parent's (margins not taken off).
ui::Size measureChildSize(const LayoutParamsBase& params, ui::View& view);
