#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/View.h"

namespace ui {

enum class LayoutAxis { horizontal, vertical };
enum class StackDistribution { fill, fillEqually };
// Leading is the top of a horizontal stack and the left of a vertical one.
enum class StackAlignment { fill, leading, center, trailing };

// Lines its arranged subviews up along the axis with the spacing; hidden ones take no room.
// With `fill` each keeps its own length along the axis (its intrinsic size, else its frame) and the
// last one takes what is left over or gives up what is missing; with `fillEqually` all share the
// length. Across the axis they fill the stack or keep their own size, placed by the alignment.
class StackView : public View {
  public:
    StackView();
    explicit StackView(const Rect& frame);
    explicit StackView(std::vector<std::shared_ptr<View>> arrangedSubviews);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    // Also adds the view as a subview.
    void addArrangedSubview(std::shared_ptr<View> view);
    void insertArrangedSubview(std::shared_ptr<View> view, std::size_t index);
    // Keeps the view as a subview (as the platform does); remove it from its superview to drop it.
    void removeArrangedSubview(const std::shared_ptr<View>& view);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    StackDistribution distribution() const { return distribution_; }
    void setDistribution(StackDistribution distribution);
    StackAlignment alignment() const { return alignment_; }
    void setAlignment(StackAlignment alignment);

    void layoutSubviews() override;
    // The arranged views' lengths plus spacing along the axis, the largest across it.
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override { return intrinsicContentSize(); }
    void willRemoveSubview(View& subview) override;
    void subviewVisibilityDidChange(View& subview) override { setNeedsLayout(); }

  private:
    std::vector<std::shared_ptr<View>> visibleArranged() const;

    std::vector<std::shared_ptr<View>> arranged_;
    LayoutAxis axis_ = LayoutAxis::horizontal;
    double spacing_ = 0;
    StackDistribution distribution_ = StackDistribution::fill;
    StackAlignment alignment_ = StackAlignment::fill;
};

}  // namespace ui
