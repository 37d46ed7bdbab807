#include "platform/services/ImagePickerController.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/ServiceSheet.h"

namespace ui {

namespace {

struct PickerSettings {
    std::optional<bool> cameraAvailable;
    std::optional<std::filesystem::path> cameraFolder;
};

PickerSettings& pickerSettings() {
    static auto* instance = new PickerSettings;
    return *instance;
}

bool looksLikePicture(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp" ||
           ext == ".webp";
}

}  // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    if (type != ImagePickerSourceType::camera) {
        return true;
    }
    if (pickerSettings().cameraAvailable) {
        return *pickerSettings().cameraAvailable;
    }
    const char* env = std::getenv("KAVRO_CAMERA");
    return !(env && std::string_view(env) == "none");
}

void ImagePickerController::setCameraAvailable(std::optional<bool> available) {
    pickerSettings().cameraAvailable = available;
}

void ImagePickerController::setCameraFolder(std::optional<std::filesystem::path> folder) {
    pickerSettings().cameraFolder = std::move(folder);
}

std::filesystem::path ImagePickerController::cameraFolder() {
    if (pickerSettings().cameraFolder) {
        return *pickerSettings().cameraFolder;
    }
    if (const char* env = std::getenv("KAVRO_CAMERA_DIR"); env && *env) {
        return env;
    }
    return PhotoLibrary::shared().folder();
}

std::vector<std::filesystem::path> ImagePickerController::pictures() const {
    std::vector<std::filesystem::path> result;
    if (sourceType_ == ImagePickerSourceType::camera) {
        if (auto entries = FileManager::contentsOfDirectory(cameraFolder())) {
            for (const auto& entry : *entries) {
                if (!entry.isDirectory && !entry.name.starts_with(".") && looksLikePicture(entry.path)) {
                    result.push_back(entry.path);
                }
            }
        }
        return result;
    }
    auto& library = PhotoLibrary::shared();
    auto recents = library.fetchAssetCollections(AssetCollectionType::smartAlbum).firstObject();
    if (recents) {
        for (const auto& asset : library.fetchAssets(*recents, FetchOptions{AssetMediaType::image, true})) {
            result.push_back(asset.path);
        }
    }
    return result;
}

bool ImagePickerController::pick(const std::filesystem::path& picture) {
    auto image = Image::fromFile(picture);
    if (!image) {
        return false;
    }
    ServiceLog::record("imagePicker", "pick", picture.filename().string());
    ImagePickerInfo info{image, picture, "public.image"};
    auto keep = std::static_pointer_cast<ViewController>(shared_from_this());
    if (auto d = delegate()) {
        d->didFinishPickingMediaWithInfo(*this, info);
    } else {
        dismiss(true);
    }
    return true;
}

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
    double width = root->bounds().width();
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    bool camera = sourceType_ == ImagePickerSourceType::camera;
    root->addSubview(ServiceSheet::bar(width, camera ? "Camera" : "Photos", "Cancel",
                                       ServiceSheet::whileAlive(self, &ImagePickerController::cancel)));
    std::vector<std::pair<std::string, ServiceSheet::Action>> rows;
    for (const auto& picture : pictures()) {
        rows.emplace_back(picture.filename().string(),
                          ServiceSheet::whileAlive(
                              self, [picture](ImagePickerController& picker) { picker.pick(picture); }));
    }
    root->addSubview(ServiceSheet::list(
        {0, ServiceSheet::barHeight, width, root->bounds().height() - ServiceSheet::barHeight}, rows));
}

}  // namespace ui
