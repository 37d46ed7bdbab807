#pragma once

#include <string>
#include <vector>

// What a sign-out removes of the person who signed out, so that the next person to sign in on the
// device finds nothing of theirs: the files kept in the documents folder (chat files, message
// attachments, cached images, resized pictures, the rooms' alarm switches), every stored setting
// but the device's own, the secrets (PIN, pattern, password, session key) and the chat messages held
// in memory. The saved user id stays: the sign-in screens offer it.
class UserDataEraser {
  public:
    // Settings that belong to the device, not to the person signed in.
    static const std::vector<std::string>& deviceSettings();
    // Folders of the documents folder that hold the person's files.
    static const std::vector<std::string>& userFolders();
    // Files of the documents folder whose names start so are the person's (resized pictures).
    static constexpr const char* temporaryFilePrefix = "tempresized_";

    static void erase();
};
