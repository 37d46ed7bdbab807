#pragma once

#include "platform/uikit/Control.h"

namespace ui {

// A row of dots, one a page, the current one brighter. A tap on the left half goes one page back,
// on the right half one page on, and sends valueChanged.
class PageControl : public Control {
  public:
    static constexpr double dotSide = 7;
    static constexpr double dotSpacing = 9;

    using Control::Control;

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    // Kept within 0 ... pages - 1.
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    const Color& pageIndicatorTintColor() const { return indicatorColor_; }
    void setPageIndicatorTintColor(const Color& color);
    const Color& currentPageIndicatorTintColor() const { return currentColor_; }
    void setCurrentPageIndicatorTintColor(const Color& color);

    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override { return sizeForNumberOfPages(numberOfPages_); }
    void draw(Canvas& canvas, const Rect& dirty) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

  private:
    void updateVisibility();

    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    Color indicatorColor_ = Color::fromWhite(1, 0.3);
    Color currentColor_ = Color::whiteColor();
};

}  // namespace ui
