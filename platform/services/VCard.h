#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Contact.h"

namespace ui {

// vCard 3.0, the file form of the contacts store: one card per contact, lines ending in CR LF and
// folded at 75 bytes (never inside a UTF-8 character), text values escaped (\\ \, \; \n).
struct VCard {
    static std::string write(const Contact& contact);
    // Every card of the text; properties it does not know are skipped. Folded lines, LF-only line
    // ends, groups ("item1.TEL") and vCard 2.1 style bare types are read too.
    static std::vector<Contact> read(std::string_view text);

    static std::string escape(std::string_view text);
    static std::string unescape(std::string_view text);
    // The components of a structured value (N, ORG), split at unescaped ';' and unescaped.
    static std::vector<std::string> splitComponents(std::string_view value);
};

}  // namespace ui
