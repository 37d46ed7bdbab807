#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/ImagePickerController.h"
#include "tests/platform/services/EnvironmentValue.h"

namespace ui::test {

// An empty folder of the test's own for the camera's stand-in, with no camera switch in the
// environment; the picker's settings and the folder go when the scope ends.
class CameraStandIn {
  public:
    explicit CameraStandIn(const std::string& tag)
        : folder_(std::filesystem::temp_directory_path() /
                  ("kavro-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~CameraStandIn() {
        ImagePickerController::setCameraAvailable(std::nullopt);
        ImagePickerController::setCameraFolder(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    CameraStandIn(const CameraStandIn&) = delete;
    CameraStandIn& operator=(const CameraStandIn&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    EnvironmentValue noSwitch_{"KAVRO_CAMERA", std::nullopt};
};

}  // namespace ui::test
