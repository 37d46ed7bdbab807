#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

// One row of a profile screen: icon, caption, value and up to two action buttons.
class ProfileData {
  public:
    ProfileData() = default;
    ProfileData(std::string imageName, std::string title);
    ProfileData(std::string imageName, std::string title, std::string content);
    ProfileData(std::string imageName, std::string title, std::string content, bool userEditable);

    // File name in "/assets/images/".
    std::optional<std::string> imageName;
    // Already in the current language.
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<bool> userEditable;
    // Call status of a telephone row (AppFunc::callStatusIconName).
    std::optional<std::int32_t> telStatus;
    std::shared_ptr<ui::Image> button1Image;
    std::shared_ptr<ui::Image> button2Image;
    // What the buttons do on the screen that shows the row; the screen captures itself weakly.
    std::function<void()> button1Func;
    std::function<void()> button2Func;
};
