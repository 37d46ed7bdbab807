/*
 * Reads the secure key from the main bundle's Info.strings and returns it when it is present and
 * non-empty; otherwise it logs that the keypad is unkeyed and returns empty.
 */
#include "frameworks/securekeypad/SecureKeypadSettings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

std::string SecureKeypadSettings::secureKey() {
    auto configured = ui::Bundle::main().infoValue(secureKeySetting);
    if (configured && !configured->empty())
        return *configured;
    ui::log(
        "SecureKeypadSettings: \"SecureKeypadKey\" is not set in Info.strings; the secure keypad "
        "encrypts nothing and takes no input");
    return {};
}
