#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class CompanyData;

// Small pieces that several services read requests and write answers with, kept once.

// The post the request's connection is signed in as (only called for signed-in requests).
const std::string& signedInUser(const CommandTable::Request& request);
// The answer to a room request from someone who is not in the room.
CommandTable::Reply notARoomMember();
// Refuses ("svbr") a text longer than a notice, memo or name may be.
void checkTextLength(const std::optional<std::string>& text);

// A member's name, or the id when nobody has it.
std::string nameOf(const CompanyData& data, const std::string& userId);

// ASCII letters in lower case; other bytes as they are.
std::string lowerCase(std::string text);
// "yyyyMMdd" of a "yyyy-MM-dd HH:mm:ss" time; empty for a shorter text.
std::string dayOf(const std::string& time);
// Whether the text is a day as the lists' periods give it: "yyyyMMdd".
bool isDay(const std::string& text);
// Whether every character is one a phone dials: digits, '-', '+', '*' and '#'.
bool isDialable(const std::string& text);

// "a,b,,c": the pieces between commas, empty ones skipped.
std::vector<std::string> commaSeparated(const std::string& text);
// "12,7,30": the numbers; none when a piece is empty or not a decimal number.
std::optional<std::vector<std::int64_t>> numbersOf(const std::string& text);

}  // namespace devserver
