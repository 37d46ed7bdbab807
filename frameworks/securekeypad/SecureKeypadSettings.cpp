#include "frameworks/securekeypad/SecureKeypadSettings.h"

#include "platform/foundation/Bundle.h"

std::string SecureKeypadSettings::secureKey() {
    auto configured = ui::Bundle::main().infoValue(secureKeySetting);
    if (configured && !configured->empty())
        return *configured;
    return defaultSecureKey;
}
