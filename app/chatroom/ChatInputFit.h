#pragma once

#include "platform/uikit/TextView.h"

// How the newer room's input shows what is in it: text shorter than the least height sits in the
// middle of the field; taller text grows the field up to as many whole lines as the most height
// holds, past which it scrolls to the caret. A line of emoticons, twice the text's height, fills the
// least height.
struct ChatInputFit {
    // The least room above and below the text.
    static constexpr double margin = 8;

    double least;
    double most;

    // The field's height for its text at that width.
    double height(const ui::TextView& field, double width) const;
    // Once the field has its frame: the text in its middle, or scrolled so that the end of what it
    // shows is text rather than blank.
    void place(ui::TextView& field) const;

  private:
    // The height of the text alone, without the insets.
    static double textHeight(const ui::TextView& field, double width);
};
