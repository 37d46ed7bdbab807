#pragma once

#include <optional>

namespace ui {
class TableView;
}

// A room's message list when something below it (a keyboard, the emoticon keypad, an input grown
// by its text) takes some of its height or gives it back: the messages at its foot stay at its foot,
// so a list that showed its last message still does, and the same messages show again afterwards.
// When its height changes otherwise (the window is resized or turned), a list that showed its last
// message still does, and a list scrolled up to older messages stays where it was.
class ListFoot {
  public:
    // The offset of a list at `y`, `height` tall over `content`, that loses `taken` points of its
    // height (gains them where negative). A list at its top that shrinks shows its end, as far as
    // the content reaches.
    static double offsetAfter(double y, double height, double content, double taken);

    // After each layout of the list: where its height changed since the last call, scrolls it by
    // the rules above. What lies below the list is the room between its foot and the window's. The
    // first call only takes note.
    void follow(ui::TableView& list);

    // While the reconnecting pill floats over the list, gives its foot room for the pill, so its last
    // message can scroll clear of it: a list that showed its last message shows it above the pill,
    // a list scrolled up to older messages stays where it is. Gives the room back once it has gone.
    static void keepClearOfPill(ui::TableView& list);

  private:
    struct Place {
        double height;
        double below;
    };
    std::optional<Place> place_;
};
