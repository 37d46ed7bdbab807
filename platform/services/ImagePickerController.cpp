/*
 * Builds the picker's sheet of pictures and hands the chosen one back to a delegate. Process-wide
 * settings, shared by every picker, can force camera availability and the camera's folder;
 * otherwise environment variables decide. For the camera source, pictures() lists picture files in
 * that folder; for the others it lists image assets from the photo library. viewDidLoad turns that
 * list into a grid, or a notice when it is empty. Each grid cell leads to pick(), and the bar's
 * Cancel button and Escape lead to cancel(). Both go to the delegate, or dismiss the picker when
 * there is none.
 */
#include "platform/services/ImagePickerController.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/SystemText.h"
#include "platform/render/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/ServiceSheet.h"

namespace ui {

namespace {

// Test and host overrides; an empty optional means "not set", so the environment and the file
// system decide.
struct PickerSettings {
    std::optional<bool> cameraAvailable;
    std::optional<std::filesystem::path> cameraFolder;
};

// Allocated once and never freed, so the settings outlive every picker and any static destruction
// order.
PickerSettings& pickerSettings() {
    static auto* instance = new PickerSettings;
    return *instance;
}

// The extension is lowercased before comparing, so "IMG.JPG" passes; a file with no extension
// yields "" and is rejected.
bool looksLikePicture(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp" ||
           ext == ".webp";
}

}  // namespace

// A delegate that does not override the cancel callback still gets the picker closed.
void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismiss(true);
}

// Only the camera can be unavailable; the photo library and saved album always report true. The
// checks run in order: an explicit setting wins, then the environment variable set to "none", then
// whether the folder exists.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    if (type != ImagePickerSourceType::camera) {
        return true;
    }
    if (pickerSettings().cameraAvailable) {
        return *pickerSettings().cameraAvailable;
    }
    const char* env = std::getenv("KAVRO_CAMERA");
    if (env && std::string_view(env) == "none") {
        return false;
    }
    // A desktop has no camera of its own: only a stand-in folder makes one.
    const auto folder = cameraFolder();
    // The error_code overload keeps a missing or unreadable folder from throwing; it simply
    // reports false.
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

void ImagePickerController::setCameraAvailable(std::optional<bool> available) {
    pickerSettings().cameraAvailable = available;
}

void ImagePickerController::setCameraFolder(std::optional<std::filesystem::path> folder) {
    pickerSettings().cameraFolder = std::move(folder);
}

// The setter takes precedence over the environment, and an environment variable set to an empty
// string counts as unset.
std::filesystem::path ImagePickerController::cameraFolder() {
    if (pickerSettings().cameraFolder) {
        return *pickerSettings().cameraFolder;
    }
    if (const char* env = std::getenv("KAVRO_CAMERA_DIR"); env && *env) {
        return env;
    }
    return {};
}

// Recomputed on every call, so files added to the folder appear the next time the sheet loads.
std::vector<std::filesystem::path> ImagePickerController::pictures() const {
    std::vector<std::filesystem::path> result;
    if (sourceType_ == ImagePickerSourceType::camera) {
        const auto folder = cameraFolder();
        if (folder.empty()) {
            return result;
        }
        if (auto entries = FileManager::contentsOfDirectory(folder)) {
            for (const auto& entry : *entries) {
                // Subfolders, dot-files and files without a picture extension are skipped; the
                // order of the rest is whatever the directory listing gives.
                if (!entry.isDirectory && !entry.name.starts_with(".") && looksLikePicture(entry.path)) {
                    result.push_back(entry.path);
                }
            }
        }
        return result;
    }
    // The first smart album collection serves as "recents"; when there is none, the list is empty
    // rather than an error.
    auto& library = PhotoLibrary::shared();
    auto recents = library.fetchAssetCollections(AssetCollectionType::smartAlbum).firstObject();
    if (recents) {
        for (const auto& asset : library.fetchAssets(*recents, FetchOptions{AssetMediaType::image, true})) {
            result.push_back(asset.path);
        }
    }
    return result;
}

// The file is decoded before anyone is told, so an unreadable file returns false and leaves the
// delegate untouched.
bool ImagePickerController::pick(const std::filesystem::path& picture) {
    auto image = Image::fromFile(picture);
    if (!image) {
        return false;
    }
    ServiceLog::record("imagePicker", "pick", picture.filename().string());
    ImagePickerInfo info{image, picture, "public.image"};
    // Holds a strong reference while the delegate runs, because the delegate may dismiss and
    // release this controller mid-call. This needs the controller to be owned by a shared_ptr.
    auto keep = std::static_pointer_cast<ViewController>(shared_from_this());
    if (auto d = delegate()) {
        d->didFinishPickingMediaWithInfo(*this, info);
    } else {
        dismiss(true);
    }
    return true;
}

// Cancel, Escape and hosts all end here; it logs first, then follows the same delegate-or-dismiss
// rule as pick.
void ImagePickerController::cancel() {
    ServiceLog::record("imagePicker", "cancel");
    auto keep = std::static_pointer_cast<ViewController>(shared_from_this());
    if (auto d = delegate()) {
        d->imagePickerControllerDidCancel(*this);
    } else {
        dismiss(true);
    }
}

void ImagePickerController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::whiteColor());
    const double width = root->bounds().width();
    // The grid area begins below the title bar, so it gets the root's height minus the bar's
    // height.
    const double height = root->bounds().height() - ServiceSheet::barHeight;
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    const bool camera = sourceType_ == ImagePickerSourceType::camera;
    root->addSubview(ServiceSheet::bar(width, systemText(camera ? "Camera" : "Photos"), systemText("Cancel"),
                                       ServiceSheet::whileAlive(self, &ImagePickerController::cancel)));
    std::vector<ServiceSheet::Picture> shown;
    for (const auto& picture : pictures()) {
        // Each cell captures its own path by value, so a tap picks exactly the file shown in that
        // cell.
        shown.push_back({picture, ServiceSheet::whileAlive(self, [picture](ImagePickerController& picker) {
                             picker.pick(picture);
                         })});
    }
    const Rect area{0, ServiceSheet::barHeight, width, height};
    if (shown.empty()) {
        // Never a blank sheet: say why there is nothing to choose.
        root->addSubview(
            ServiceSheet::notice(area, systemText(camera ? "No pictures to take" : "No photos")));
        return;
    }
    root->addSubview(ServiceSheet::grid(area, shown));
}

// Escape maps to the same cancel() as the bar's button, so logging and delegate behaviour match.
std::vector<KeyCommand> ImagePickerController::keyCommands() {
    return {ServiceSheet::escape(&ImagePickerController::cancel)};
}

}  // namespace ui
