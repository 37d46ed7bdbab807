/*
 * Builds bar items from a title, an image, a system item or a custom view, and turns an item into
 * what a bar shows. Each constructor except the custom-view one ends in setAction, which records
 * whether a live target was given so that perform can tell a target that has since died from no
 * target at all. makeView creates a new system button on each call. That button's touch-up-inside
 * action reaches perform through a weak reference, so the button does not keep the item alive.
 */
#include "platform/uikit/BarButtonItem.h"

#include "platform/foundation/SystemText.h"
#include "platform/uikit/Button.h"

namespace ui {

namespace {

// Only the four text items and add get a title; the two spaces fall to the empty default, and
// makeView gives them no view anyway.
std::string systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::done:
            return systemText("Done");
        case BarButtonSystemItem::cancel:
            return systemText("Cancel");
        case BarButtonSystemItem::edit:
            return systemText("Edit");
        case BarButtonSystemItem::save:
            return systemText("Save");
        case BarButtonSystemItem::add:
            return "+";
        default:
            return "";
    }
}

}  // namespace

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, std::weak_ptr<const void> target,
                             Action action)
    : title_(std::move(title)), style_(style) {
    setAction(std::move(target), std::move(action));
}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style,
                             std::weak_ptr<const void> target, Action action)
    : image_(std::move(image)), style_(style) {
    setAction(std::move(target), std::move(action));
}

BarButtonItem::BarButtonItem(BarButtonSystemItem item, std::weak_ptr<const void> target, Action action)
    : systemItem_(item),
      title_(systemTitle(item)),
      style_(item == BarButtonSystemItem::done ? BarButtonItemStyle::done : BarButtonItemStyle::plain) {
    setAction(std::move(target), std::move(action));
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

bool BarButtonItem::isSpace() const {
    return systemItem_ == BarButtonSystemItem::flexibleSpace ||
           systemItem_ == BarButtonSystemItem::fixedSpace;
}

void BarButtonItem::setAction(std::weak_ptr<const void> target, Action action) {
    // The target's liveness is fixed when it is set. An empty or already expired pointer counts as
    // no target, and the action then runs without any check.
    hasTarget_ = !target.expired();
    target_ = std::move(target);
    action_ = std::move(action);
}

void BarButtonItem::perform() {
    if (!enabled_ || !action_) {
        return;
    }
    auto target = target_.lock();
    // A target that was alive when set but is gone now stops the action.
    if (hasTarget_ && !target) {
        return;
    }
    // The item and a copy of the action stay alive for the call, so an action that releases the
    // item or replaces its action does not destroy the function while it runs.
    auto keep = weak_from_this().lock();
    auto action = action_;
    action(*this);
}

std::shared_ptr<View> BarButtonItem::makeView() {
    if (customView_) {
        return customView_;
    }
    if (isSpace()) {
        return nullptr;
    }
    auto button = std::make_shared<Button>(ButtonType::system);
    if (image_) {
        button->setImage(image_, ControlState::normal);
    } else {
        button->setTitle(title_, ControlState::normal);
    }
    // Seventeen points either way; only the weight follows the style.
    button->titleLabel()->setFont(Font::systemFont(
        17, style_ == BarButtonItemStyle::done ? FontWeight::semibold : FontWeight::regular));
    if (tintColor_) {
        button->setTintColor(tintColor_);
    }
    button->setEnabled(enabled_);
    button->addAction(
        [weakItem = weak_from_this()](Control&, const Event*) {
            if (auto item = weakItem.lock()) {
                item->perform();
            }
        },
        ControlEvent::touchUpInside);
    return button;
}

}  // namespace ui
