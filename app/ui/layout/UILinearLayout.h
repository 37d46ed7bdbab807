#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uikit/View.h"
#include "ui/layout/LayoutParams.h"

// Stacks its visible children left to right, or top to bottom when `orientation` is 1; the gaps
// are the children's margins.
class UILinearLayout : public ui::View {
  public:
    static constexpr std::int32_t vertical = 1;

    UILinearLayout();
    explicit UILinearLayout(const ui::Rect& frame);

    void addSubview(std::shared_ptr<ui::View> view);
    void layoutSubviews() override;
    virtual ui::Size layoutLinearChildren();
    std::shared_ptr<LinearLayoutParams> addLinearLayoutParams(double width, double height);

    std::vector<std::shared_ptr<LinearLayoutParams>> params;
    std::vector<std::shared_ptr<ui::View>> views;
    std::int32_t orientation = 0;
};
