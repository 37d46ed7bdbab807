/*
 * Resolves a picture name to one file in the folder and decodes it with the scale read from that
 * file's name. pathOf refuses names that could leave the folder. It then builds candidate file
 * names from a stem, a scale suffix and an extension, and returns the first one that exists as a
 * regular file. image decodes that file, so the scale follows whichever copy was actually found.
 */
#include "platform/render/ImageCatalog.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"

namespace ui {

ImageCatalog::ImageCatalog(std::filesystem::path folder, int preferredScale)
    : folder_(std::move(folder)), preferredScale_(preferredScale) {}

double ImageCatalog::scaleOfFileName(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    // With no dot the whole name is the stem.
    std::string_view stem = fileName.substr(0, dot);
    if (stem.size() > 3 && stem.substr(stem.size() - 3, 1) == "@" && stem.back() == 'x') {
        char digit = stem[stem.size() - 2];
        if (digit >= '1' && digit <= '9') {
            return digit - '0';
        }
    }
    return 1;
}

std::filesystem::path ImageCatalog::pathOf(std::string_view name) const {
    // Names are file names in the folder, never paths out of it.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
        return {};
    }
    static constexpr std::array<std::string_view, 4> kExtensions = {".png", ".jpg", ".jpeg", ".gif"};
    std::error_code ec;
    std::string stem(name);
    std::vector<std::string_view> extensions(kExtensions.begin(), kExtensions.end());
    // The match is case-sensitive, so "logo.PNG" is not a known extension and takes the exact-file
    // branch below.
    const std::string extension = std::filesystem::path(stem).extension().string();
    if (const auto* known = std::find(kExtensions.begin(), kExtensions.end(), extension);
        known != kExtensions.end()) {
        // "name.png" is "name" in that one format, so its other scales are found as well.
        stem.resize(stem.size() - extension.size());
        extensions = {*known};
    } else if (std::filesystem::path direct = folder_ / stem;
               !extension.empty() && std::filesystem::is_regular_file(direct, ec)) {
        return direct;
    }
    std::vector<int> scales{preferredScale_};
    // With the default preference 2 the order is 2, 3, 1; a preference outside 1..3, such as 4, is
    // tried first and is followed by 3, 2, 1.
    for (int s = 3; s >= 1; --s) {
        if (s != preferredScale_) {
            scales.push_back(s);
        }
    }
    for (int s : scales) {
        const std::string scaled = s > 1 ? stem + "@" + std::to_string(s) + "x" : stem;
        for (std::string_view ext : extensions) {
            std::filesystem::path candidate = folder_ / (scaled + std::string(ext));
            // A filesystem error counts as the file not being there.
            if (std::filesystem::is_regular_file(candidate, ec)) {
                return candidate;
            }
        }
    }
    return {};
}

std::shared_ptr<Image> ImageCatalog::image(std::string_view name) const {
    std::filesystem::path path = pathOf(name);
    if (path.empty()) {
        return nullptr;
    }
    return ImageCodec::decodeFile(path, scaleOfFileName(path.filename().string())).image;
}

}  // namespace ui
