/*
 * Builds a push kind's text in the current language, with the argument in place of its first "%@".
 */
#include "core/PushText.h"

#include "core/LocalizedMessage.h"

std::string pushKindText(const std::string& kind, const std::string& argument) {
    std::string text = localizedMessage(kind);
    // Text without "%@" comes back unchanged, and any later "%@" is left as it is.
    if (auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}
