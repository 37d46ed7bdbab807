#include "chatroom/ListFoot.h"

#include <algorithm>
#include <utility>

#include "platform/uikit/ScrollView.h"

double ListFoot::offsetAfter(double y, double height, double content, double taken) {
    if (taken < 0)
        return std::max(y + taken, 0.0);
    return y > 0 ? y + taken : std::max(content - (height - taken), 0.0);
}

void ListFoot::follow(ui::ScrollView& list) {
    const double height = list.bounds().height();
    const std::optional<double> before = std::exchange(height_, height);
    if (!before || *before == height)
        return;
    const ui::Point offset = list.contentOffset();
    list.setContentOffset(
        {offset.x, offsetAfter(offset.y, *before, list.contentSize().height, *before - height)});
}
