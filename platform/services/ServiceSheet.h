#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/ScrollView.h"
#include "platform/uikit/View.h"

namespace ui {

// The plain pieces of the small screens the services show on the desktop (pickers, composers,
// browser): a bar with a title and up to two buttons, and a list of tappable rows.
struct ServiceSheet {
    using Action = std::function<void()>;
    static constexpr double barHeight = 50;
    static constexpr double rowHeight = 44;

    // An empty title leaves out that button.
    static std::shared_ptr<View> bar(double width, const std::string& title, const std::string& leftTitle,
                                     Action left, const std::string& rightTitle = {}, Action right = {});
    static std::shared_ptr<ScrollView> list(const Rect& frame,
                                            const std::vector<std::pair<std::string, Action>>& rows);
};

}  // namespace ui
