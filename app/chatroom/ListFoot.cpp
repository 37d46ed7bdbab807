#include "chatroom/ListFoot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/uikit/TableView.h"
#include "ui/popup/ReconnectingIndicator.h"
#include "ui/popup/ReconnectingView.h"

namespace {

// Half a point: what a layout's rounding may leave.
constexpr double slack = 0.5;
// Between the last message and the pill over the list's foot.
constexpr double coverGap = 8;

double roomBelow(const ui::View& list) {
    const ui::View* root = &list;
    while (const ui::View* up = root->superviewPointer())
        root = up;
    return root->bounds().height() - list.convertRectTo(list.bounds(), root).maxY();
}

// The list's height above the room kept at its foot.
double shownHeight(const ui::TableView& list, double height) {
    return height - list.contentInset().bottom;
}

// The furthest offset: the end of the content above the room kept at the foot.
double endOffset(const ui::TableView& list, double height) {
    return std::max(list.contentSize().height - shownHeight(list, height), 0.0);
}

// Whether the last row shows whole above the foot of a list at `y`, `height` tall.
bool showsLastRow(ui::TableView& list, double y, double height) {
    for (long section = list.numberOfSections() - 1; section >= 0; --section)
        if (const long rows = list.numberOfRowsInSection(section); rows > 0)
            return list.rectForRowAtIndexPath({section, rows - 1}).maxY() <= y + height + slack;
    return true;
}

}  // namespace

double ListFoot::offsetAfter(double y, double height, double content, double taken) {
    if (taken < 0)
        return std::max(y + taken, 0.0);
    return y > 0 ? y + taken : std::max(content - (height - taken), 0.0);
}

void ListFoot::follow(ui::TableView& list) {
    const Place now{list.bounds().height(), roomBelow(list)};
    const std::optional<Place> before = std::exchange(place_, now);
    if (!before || before->height == now.height)
        return;
    const ui::Point offset = list.contentOffset();
    const double content = list.contentSize().height;
    const double taken = now.below - before->below;
    double y = offset.y;
    if (showsLastRow(list, offset.y, shownHeight(list, before->height)))
        y = offset.y + before->height - now.height;
    else if (std::abs(taken) > slack)
        y = offsetAfter(offset.y, now.height + taken, content, taken);
    list.setContentOffset({offset.x, std::clamp(y, 0.0, endOffset(list, now.height))});
}

void ListFoot::keepClearOfPill(ui::TableView& list) {
    double room = 0;
    if (const auto pill = ReconnectingIndicator::shownOver(list)) {
        const ui::Rect over = pill->convertRectTo(pill->bounds(), nullptr);
        const ui::Rect shown = list.convertRectTo(list.bounds(), nullptr);
        if (over.intersects(shown))
            room = shown.maxY() - over.minY() + coverGap;
    }
    ui::EdgeInsets inset = list.contentInset();
    if (std::abs(inset.bottom - room) < slack)
        return;
    const ui::Point offset = list.contentOffset();
    const double height = list.bounds().height();
    const bool atEnd = showsLastRow(list, offset.y, shownHeight(list, height));
    inset.bottom = room;
    list.setContentInset(inset);
    const double end = endOffset(list, height);
    list.setContentOffset({offset.x, atEnd ? end : std::min(offset.y, end)});
}
