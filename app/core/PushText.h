#pragma once

#include <string>

// The text of a push kind ("RP1" .. "RP5") in the current language, its one "%@" replaced by the
// argument.
std::string pushKindText(const std::string& kind, const std::string& argument);
