/*
 * Creates a uniquely named folder under the system temporary path on construction and removes it
 * recursively on destruction; make adds subfolders inside it.
 */
#include "tests/support/TemporaryFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace testsupport {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder for its owner only.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::make(const std::string& name) const {
    auto folder = path_ / name;
    // An existing folder is left as it is, so asking twice for one name is harmless.
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace testsupport
