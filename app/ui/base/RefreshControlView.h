#pragma once

#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/render/Color.h"
#include "platform/uikit/View.h"

// The ring of bars under a list that is pulled up: while not spinning it shows one bar per
// `maxValue` / 12 of progress, clockwise from the top; while spinning the bars fade around the ring,
// one step per `stepDuration`.
class RefreshControlView : public ui::View {
  public:
    RefreshControlView() : RefreshControlView(ui::Rect{}) {}
    explicit RefreshControlView(const ui::Rect& frame);
    ~RefreshControlView() override;

    bool isAnimating = false;
    double maxValue = 12;
    double progressValue = 0;
    std::shared_ptr<ui::Timer> timer;
    double stepDuration = 0.1;
    int currStep = 0;
    int steps = 12;
    double anglePerStep;
    double rColor = 72;
    double gColor = 80;
    double bColor = 91;

    virtual void startAnimation();
    // The fading colour of bar `step` of the spinning ring.
    virtual ui::Color colorForStep(int step);
    void repeatAnimation();

    // How many bars a progress shows while not spinning (0 to 12).
    int progressBarCount() const;
    void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;
};
