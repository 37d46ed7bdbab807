#pragma once

#include <memory>

#include "platform/render/Color.h"
#include "platform/uikit/View.h"

// How a panel's surface looks.
class SheetSurfaceAppearance {
  public:
    double cornerRadius = 0;
    ui::Color backgroundColor = ui::Color::whiteColor();
    ui::Color borderColor = ui::Color::clearColor();
    double borderWidth = 0;
};

// The panel's visible body: a grabber handle over the content view, styled by its appearance.
class SheetSurfaceView : public ui::View {
  public:
    static constexpr double grabberAreaHeight = 16;

    SheetSurfaceView();

    const SheetSurfaceAppearance& appearance() const { return appearance_; }
    void setAppearance(const SheetSurfaceAppearance& appearance);
    // The content controller's view goes in here.
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::View>& grabberHandle() const { return grabber_; }

    void layoutSubviews() override;

  private:
    SheetSurfaceAppearance appearance_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::View> grabber_;
};
