#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

// The screen that owns a pattern grid hears when the finger lifts.
class PatternLockOwner {
  public:
    virtual ~PatternLockOwner() = default;
    virtual void handleCompletePattern() = 0;
};

// How the two screen generations paint dots and line.
enum class PatternPaintStyle { older, newer };

// One dot of the grid.
class DrawDotView : public ui::View {
  public:
    DrawDotView(const ui::Rect& frame, PatternPaintStyle style);
    bool bHighlighted = false;
    void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;

  private:
    PatternPaintStyle style_;
};

// The 3 x 3 grid: collects the dots under the finger in order, draws the line through them and
// gives the pattern text (the dots' tags as two digits each).
class DrawPatternLockView : public ui::View {
  public:
    static constexpr int MATRIX_XSIZE = 3;
    static constexpr int MATRIX_YSIZE = 3;
    static constexpr double dotSize = 80;
    static constexpr double dotPitch = 95;

    explicit DrawPatternLockView(PatternPaintStyle style, const ui::Rect& frame = {});

    std::weak_ptr<PatternLockOwner> parentVC;
    std::vector<std::shared_ptr<DrawDotView>> dotViews;
    std::optional<ui::Point> trackPointValue;
    std::optional<std::vector<int>> paths;

    std::string getPatternString() const;
    void clearPattern();

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet&, const ui::Event*) override {}
    void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;

  private:
    PatternPaintStyle style_;
};
