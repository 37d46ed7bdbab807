/*
 * Wipes the signed-out person's data in a fixed order: the documents subfolders, the temporary
 * resized files at the documents top level, the database, the secrets, every stored setting except
 * the device's own, and finally the chat data in memory. File removal failures are logged or
 * ignored, so the later steps still run.
 */
#include "core/UserDataEraser.h"

#include <filesystem>
#include <system_error>

#include "core/AppFunc.h"
#include "core/ChatData.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

const std::vector<std::string>& UserDataEraser::deviceSettings() {
    static const std::vector<std::string> keys{AppFunc::apnsPushKey, AppFunc::mdmDeviceIdKey};
    return keys;
}

const std::vector<std::string>& UserDataEraser::userFolders() {
    static const std::vector<std::string> folders{"CHATFILE", "MESSAGE", "IMAGECACHE"};
    return folders;
}

void UserDataEraser::erase() {
    namespace fs = std::filesystem;
    const fs::path documents = ui::FileManager::documentsDirectory();
    // One error_code serves every folder; each remove_all call sets or clears it, so only that
    // folder's failure is logged.
    std::error_code error;
    for (const auto& folder : userFolders()) {
        fs::remove_all(documents / folder, error);
        if (error)
            ui::log("sign-out: could not remove a folder of the signed-out user");
    }
    // Matches are collected first and removed after the scan, so the directory is not changed
    // while it is being iterated.
    std::vector<fs::path> temporary;
    // An error opening or advancing the iterator ends the scan; files already found are still
    // removed.
    for (fs::directory_iterator it(documents, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // Directories are skipped even when their names carry the prefix, and an error in the type
        // check counts as not a directory.
        if (it->path().filename().string().starts_with(temporaryFilePrefix) && !it->is_directory(ignored))
            temporary.push_back(it->path());
    }
    for (const auto& file : temporary) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    KavroDataBaseHelper::removeKavroDB();
    CommonFunc::removeUserSecrets();
    // Only the push key and the MDM device id listed in deviceSettings() survive this step.
    CommonFunc::removeAllDataExcept(deviceSettings());
    ChatData::shared().clear();
}
