#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/TableView.h"
#include "tests/support/Harness.h"
#include "ui/base/ListRows.h"
#include "ui/base/OverScrollDelegate.h"

namespace liststest {

// Remembers every report, in order.
class OverScrollRecorder : public OverScrollDelegate {
  public:
    void overScroll(int direction) override { reports.push_back(direction); }
    std::vector<int> reports;
};

inline ListRowsPtr rowsOf(int count) {
    auto rows = std::make_shared<ListRows>();
    for (int i = 0; i < count; ++i) {
        rows->push_back(std::string("Row ") + std::to_string(i));
    }
    return rows;
}

// A finger on a list, moved in small steps on the virtual clock and lifted after a rest, so a
// release throws nothing.
class Finger {
  public:
    Finger(ui::test::Harness& harness, const std::shared_ptr<ui::View>& list) : harness_(harness) {
        auto bounds = list->bounds();
        at_ = list->convertPointTo({bounds.midX(), bounds.midY()}, nullptr);
        touch_ = harness_.touchDown(at_);
    }
    // Positive `dy` moves the finger down (the content follows, showing what lies above).
    void move(double dy) {
        const int steps = 10;
        for (int i = 0; i < steps; ++i) {
            harness_.advance(1.0 / 60);
            at_.y += dy / steps;
            harness_.touchMove(touch_, at_);
        }
    }
    void lift() {
        harness_.advance(0.15);
        harness_.touchMove(touch_, at_);
        harness_.touchUp(touch_);
    }

  private:
    ui::test::Harness& harness_;
    ui::Point at_;
    std::shared_ptr<ui::Touch> touch_;
};

// A whole drag by `dy` whose content then settles.
inline void dragBy(ui::test::Harness& harness, const std::shared_ptr<ui::View>& list, double dy) {
    Finger finger(harness, list);
    finger.move(dy);
    finger.lift();
    harness.advance(1);
}

}  // namespace liststest
