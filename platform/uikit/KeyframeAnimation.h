#pragma once

#include <string>
#include <vector>

namespace ui {

enum class TimingFunction { linear, easeIn, easeOut, easeInEaseOut, defaultTiming };

// A key-frame animation of one layer property (e.g. "transform.translation.y" through -10, 0,
// -10, 0). It changes no stored value: the layer keeps the record for its duration (repeated
// `repeatCount` times) and drops it on the run loop afterwards, so what a test sees is the record.
struct KeyframeAnimation {
    std::string keyPath;
    std::vector<double> values;
    // Fractions 0..1 of the duration; empty spreads the values evenly.
    std::vector<double> keyTimes;
    double duration = 0.25;
    double repeatCount = 0;  // 0 or 1: once
    bool additive = false;
    bool removedOnCompletion = true;
    TimingFunction timingFunction = TimingFunction::defaultTiming;

    // The whole running time, repeats included.
    double activeDuration() const { return duration * (repeatCount > 1 ? repeatCount : 1); }
};

}  // namespace ui
