#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// The mailto: and sms: URLs the composers hand over. Every recipient and field is percent-encoded,
// so nothing in them (a '?', '&' or line end) can add fields of its own.
struct ComposeURL {
    static std::string mailto(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                              const std::vector<std::string>& bcc, const std::string& subject,
                              const std::string& body);
    static std::string sms(const std::vector<std::string>& recipients, const std::string& body);
    // Unreserved characters stay; line ends become CR LF first.
    static std::string encodeField(std::string_view text);
};

}  // namespace ui
