#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class Image;

// A folder of pictures looked up by name: "name@3x.png", "name@2x.png", "name.png" (also .jpg, .jpeg,
// .gif), the preferred scale first, then the larger ones, then the smaller. A name that ends in one of
// these extensions is looked up in that format only, its scaled copies first ("name.png" may read
// "name@2x.png"); one that ends in another extension is looked up as it stands first. The scale comes
// from the file name, so every copy of a picture has the same size in points.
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
