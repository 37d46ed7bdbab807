#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include "platform/uikit/View.h"

namespace apptest {

// A view's frame in the window's coordinates.
inline ui::Rect windowRect(const std::shared_ptr<ui::View>& v) {
    return v->convertRectTo(v->bounds(), nullptr);
}

// The first and the last message a room's list shows.
struct ListShown {
    long first;
    long last;
    friend bool operator==(const ListShown&, const ListShown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ListShown& s) {
        return out << "rows " << s.first << " to " << s.last;
    }
};

// Something that takes room from a room's list (a grown input, a panel), and gives it back.
template <class Fixture>
struct ListTaker {
    const char* name;
    std::function<void(Fixture&)> take;
    std::function<void(Fixture&)> giveBack;
    friend void PrintTo(const ListTaker& c, std::ostream* out) { *out << c.name; }
};

}  // namespace apptest
