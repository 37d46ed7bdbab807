#include "platform/host/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace ui {

double WindowFit::scale(Size points, double preferred, Size usable, EdgeInsets frame) {
    const double width = usable.width - frame.left - frame.right;
    const double height = usable.height - frame.top - frame.bottom;
    if (!(points.width > 0 && points.height > 0 && width > 0 && height > 0)) {
        return preferred;  // nothing known to fit into
    }
    const double fits = std::min(width / points.width, height / points.height);
    if (fits >= preferred) {
        return preferred;
    }
    // Down to a thousandth, so that rounding the window's pixels cannot take it over the edge.
    return std::floor(fits * 1000) / 1000;
}

void WindowRefit::fitted(EdgeInsets frame, Size pixels) {
    frame_ = frame;
    given_.push_back(pixels);
}

void WindowRefit::resized(Size pixels) {
    if (!given_.empty() && std::find(given_.begin(), given_.end(), pixels) == given_.end()) {
        resizedByPerson_ = true;
    }
}

bool WindowRefit::needsRefit(EdgeInsets frame) const {
    const auto fits = static_cast<int>(given_.size());
    return fits > 0 && fits < maxFits && !resizedByPerson_ && frame != frame_;
}

}  // namespace ui
