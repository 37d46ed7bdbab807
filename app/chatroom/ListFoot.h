#pragma once

#include <optional>

namespace ui {
class ScrollView;
}

// A room's message list when something below it (a keyboard, the emoticon keypad, an input grown
// by its text) takes some of its height or gives it back: the messages at its foot stay at its foot,
// so a list that showed its last message still does, and the same messages show again afterwards.
class ListFoot {
  public:
    // The offset of a list at `y`, `height` tall over `content`, that loses `taken` points of its
    // height (gains them where negative). A list at its top that shrinks shows its end, as far as
    // the content reaches.
    static double offsetAfter(double y, double height, double content, double taken);

    // After each layout of the list: where its height changed since the last call, scrolls it by
    // the rule above. The first call only takes note of the height.
    void follow(ui::ScrollView& list);

  private:
    std::optional<double> height_;
};
