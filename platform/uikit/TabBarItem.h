#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Geometry.h"
#include "platform/render/Image.h"

namespace ui {

// One item of a tab bar: a title and an image, another image while selected, insets that move
// the image, a tag and an optional badge.
class TabBarItem {
  public:
    TabBarItem() = default;
    TabBarItem(std::optional<std::string> title, std::shared_ptr<Image> image, int tag)
        : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}
    TabBarItem(std::optional<std::string> title, std::shared_ptr<Image> image,
               std::shared_ptr<Image> selectedImage)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    // None: the plain image is shown when selected too.
    const std::shared_ptr<Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<Image> image);
    const EdgeInsets& imageInsets() const { return imageInsets_; }
    void setImageInsets(const EdgeInsets& insets);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The bar showing the item listens here to redraw.
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

  private:
    void changed() const {
        if (onChange_) {
            onChange_();
        }
    }

    std::optional<std::string> title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    EdgeInsets imageInsets_;
    int tag_ = 0;
    std::optional<std::string> badge_;
    bool enabled_ = true;
    std::function<void()> onChange_;
};

}  // namespace ui
