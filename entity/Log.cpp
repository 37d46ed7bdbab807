/*
 * Writes one line to std::clog; bytes from 0x80 up pass unchanged, so UTF-8 text survives.
 */
#include "entity/Log.h"

#include <iostream>
#include <string>

namespace entity {

void logLine(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    std::clog << text << std::endl;
}

}  // namespace entity
