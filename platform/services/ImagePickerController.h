#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"

namespace ui {

class Image;
class ImagePickerController;

enum class ImagePickerSourceType { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };

// What a picker hands back.
struct ImagePickerInfo {
    std::shared_ptr<Image> originalImage;
    std::optional<std::filesystem::path> imageURL;
    std::string mediaType = "public.image";
};

class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The delegate dismisses the picker.
    virtual void didFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerInfo& info) {}
    // The default dismisses the picker, as for a delegate that does not answer a cancel.
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// The image picker. On the desktop the "camera" is a folder of pictures (the setter's, else
// $KAVRO_CAMERA_DIR): the picker shows its pictures, and the one the user chooses comes back as if
// just taken. Without such a folder the machine has no camera (KAVRO_CAMERA=none says no as well).
// The photo-library sources show the library's pictures, newest first. Without a delegate the
// picker dismisses itself. Escape cancels, as the Cancel button does.
class ImagePickerController : public ViewController {
  public:
    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static void setCameraAvailable(std::optional<bool> available);
    static void setCameraFolder(std::optional<std::filesystem::path> folder);
    // Empty where no stand-in is set.
    static std::filesystem::path cameraFolder();

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The pictures on offer, in the order shown.
    std::vector<std::filesystem::path> pictures() const;
    // The user's choice (a row's tap, a host, a test). False, with nothing told, for a file that is
    // not a readable picture.
    bool pick(const std::filesystem::path& picture);
    void cancel();

    void viewDidLoad() override;
    std::vector<KeyCommand> keyCommands() override;

  private:
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::photoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace ui
