#include "frameworks/quenbylib/Util.h"

#include "frameworks/quenbylib/StoreFolder.h"
#include "platform/foundation/Log.h"

namespace {

// Keeps shared items apart from the framework's own secrets of the same name.
std::string itemName(const std::string& name) {
    return "keychain." + name;
}

}  // namespace

std::optional<std::string> Util::loadKeyChainData(const std::string& name) {
    return StoreFolder::shared().getSecret(itemName(name));
}

void Util::saveKeyChainData(const std::string& name, const std::string& value) {
    if (!StoreFolder::shared().setSecret(itemName(name), value))
        ui::log("quenbylib: could not store a shared item");
}
