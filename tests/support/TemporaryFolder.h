#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder of its own under the system's temporary folder, removed with everything in it when
// the object goes: where a test keeps documents, stores and servers' state, so that no run leaves
// anything behind in the working folder.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix = "kavro-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A new subfolder, made.
    std::filesystem::path make(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
