/*
 * Shrinks the bounds by each padding on both opposite sides, so 200x40 gives 180x30.
 */
#include "ui/layout/InsetTextField.h"

ui::Rect InsetTextField::textRectForBounds(const ui::Rect& bounds) const {
    return {bounds.origin.x + leftPadding, bounds.origin.y + topPadding, bounds.size.width - 2 * leftPadding,
            bounds.size.height - 2 * topPadding};
}
