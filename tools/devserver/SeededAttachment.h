#pragma once

#include <string>

namespace devserver {

// The files of the seeded notes: small documents the server makes itself, one per name.
class SeededAttachment {
  public:
    // The name the file is kept under: never one an upload's unique name can take.
    static std::string storedName(const std::string& name);
    // A one-page PDF for a ".pdf" name, a line of text for any other.
    static std::string content(const std::string& name);
};

}  // namespace devserver
