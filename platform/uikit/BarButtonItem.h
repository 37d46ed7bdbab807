#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Image.h"

namespace ui {

class View;

enum class BarButtonSystemItem { done, cancel, edit, save, add, flexibleSpace, fixedSpace };
enum class BarButtonItemStyle { plain, done };

// An item of a toolbar or navigation bar: a title or image with an action, a space, or a view of
// the screen's own. Not a view itself; the bar shows the view `makeView` gives.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem(std::string title, BarButtonItemStyle style, std::weak_ptr<const void> target,
                  Action action);
    BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, std::weak_ptr<const void> target,
                  Action action);
    // "Done", "Cancel", ... as titles, in the device's language; the spaces have no view.
    BarButtonItem(BarButtonSystemItem item, std::weak_ptr<const void> target, Action action);
    explicit BarButtonItem(std::shared_ptr<View> customView);

    static std::shared_ptr<BarButtonItem> flexibleSpace() {
        return std::make_shared<BarButtonItem>(BarButtonSystemItem::flexibleSpace,
                                               std::weak_ptr<const void>(), nullptr);
    }

    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isSpace() const;
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<Image>& image() const { return image_; }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    // Of a fixed space or a custom view; 0 lets the bar decide.
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }
    const std::shared_ptr<View>& customView() const { return customView_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setAction(std::weak_ptr<const void> target, Action action);
    // Runs the action when the item is enabled and its target (if it had one) still lives.
    void perform();

    // What a bar shows for the item: the custom view, none for a space, else a button with the
    // title or image that performs the item (held weakly, as bars hold their items).
    std::shared_ptr<View> makeView();

  private:
    std::optional<BarButtonSystemItem> systemItem_;
    std::string title_;
    std::shared_ptr<Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::plain;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<Color> tintColor_;
    std::shared_ptr<View> customView_;
    int tag_ = 0;
    std::weak_ptr<const void> target_;
    bool hasTarget_ = false;
    Action action_;
};

}  // namespace ui
