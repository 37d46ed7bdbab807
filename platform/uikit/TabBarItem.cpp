/*
 * Setters for a tab bar item's shown properties: each one stores the new value first and then
 * calls changed(), so a bar that set a change handler redraws with the new value already in place.
 */
#include "platform/uikit/TabBarItem.h"

namespace ui {

void TabBarItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setImageInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> badge) {
    badge_ = std::move(badge);
    changed();
}

void TabBarItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

}  // namespace ui
