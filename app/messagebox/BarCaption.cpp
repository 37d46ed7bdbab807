/*
 * Shrinks a caption's font in half-point steps until it fits the space before the names, or until
 * the next step would go below the smallest allowed size.
 */
#include "messagebox/BarCaption.h"

namespace barcaption {

void fit(ui::Label& caption, double captionLeft, double namesLeft) {
    const double room = namesLeft - captionLeft - gapBeforeNames;
    auto font = caption.font();
    // A step is taken only while the smaller size stays at or above smallestFontSize, so with no
    // room at all the loop stops at the smallest size reachable in half-point steps.
    while (caption.sizeThatFits({}).width > room && font.pointSize() - 0.5 >= smallestFontSize) {
        font = font.withSize(font.pointSize() - 0.5);
        caption.setFont(font);
    }
}

}  // namespace barcaption
