#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class Image;

// A folder of pictures looked up by name: "name@3x.png", "name@2x.png", "name.png" (also .jpg, .jpeg,
// .gif), the preferred scale first, then the larger ones, then the smaller. A name that already ends
// in an extension is looked up as it stands first. The scale comes from the file name.
class ImageCatalog {
  public:
    explicit ImageCatalog(std::filesystem::path folder, int preferredScale = 2);

    std::shared_ptr<Image> image(std::string_view name) const;
    // The file that `image` would read, empty when there is none.
    std::filesystem::path pathOf(std::string_view name) const;

    // 2 for "x@2x.png", 3 for "x@3x.png", else 1.
    static double scaleOfFileName(std::string_view fileName);

  private:
    std::filesystem::path folder_;
    int preferredScale_;
};

}  // namespace ui
