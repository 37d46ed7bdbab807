/*
 * Shared request and text helpers for the services: reading the signed-in post, a common refusal,
 * name lookup, lower-casing and the checks and parsing of days, dial strings and comma lists. All
 * but the first are pure functions of their arguments; the first reads the connection's sign-in.
 */
#include "tools/devserver/ServiceHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/CompanyData.h"
#include "tools/devserver/HotlistService.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

const std::string& signedInUser(const CommandTable::Request& request) {
    // Dereferences the optional user id without checking it, so it may only be called from
    // handlers reached after a sign-in.
    return *request.client.signIn().userId;
}

CommandTable::Reply notARoomMember() {
    return CommandTable::Reply::refuse("sve1", "그 대화방의 참여자가 아닙니다");
}

void checkTextLength(const std::optional<std::string>& text) {
    if (text && text->size() > HotlistService::kMaxText)
        throw BadRequest("내용이 너무 깁니다");
}

std::string nameOf(const CompanyData& data, const std::string& userId) {
    const Member* m = data.member(userId);
    return m ? m->name : userId;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string dayOf(const std::string& time) {
    if (time.size() < 10)
        return {};
    // Takes characters 0–3, 5–6 and 8–9, skipping positions 4 and 7 without checking that they are
    // dashes, so any text of ten or more characters yields eight characters.
    return time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2);
}

// Eight fixed-width digits compare correctly as plain strings, which is what lets a day filter use
// < and >.
bool isDay(const std::string& text) {
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool isDialable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '*' || c == '#';
    });
}

std::vector<std::string> commaSeparated(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // "a,b,,c" gives a (0–1), b (2–3), nothing between 4 and 4, then c (5–6); once no comma
    // remains, end is the size and start passes it, ending the loop. Empty text gives no pieces.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::optional<std::vector<std::int64_t>> numbersOf(const std::string& text) {
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    // "12,7," fails: after 7, start equals the size, so the last piece is empty and first == last.
    // Empty text gives an empty list, not none.
    while (!text.empty() && start <= text.size()) {
        const auto end = std::min(text.find(',', start), text.size());
        std::int64_t id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, id);
        // from_chars takes a leading minus but no plus or spaces; ptr != last rejects trailing
        // bytes such as "7a", and a number out of the int64 range sets ec.
        if (ec != std::errc() || ptr != last || first == last)
            return std::nullopt;
        ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

}  // namespace devserver
