/*
 * Builds mailto: and sms: URLs from recipient lists and text fields. Each recipient is
 * percent-encoded with '@' and '+' put back, and recipients are joined by commas. Each text field
 * has its line ends made CR LF and is then percent-encoded. The fields follow as a query in a
 * fixed order: cc, bcc, subject, body.
 */
#include "platform/services/ComposeURL.h"

#include "platform/foundation/URL.h"

namespace ui {

namespace {

// Drops every CR and writes each LF as CR LF, so "a\r\nb", "a\nb" and "a\n\rb" all become
// "a\r\nb", and a lone CR vanishes.
std::string crlf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            continue;
        }
        if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Addresses keep their '@' and '+'; everything else outside the unreserved set is encoded.
std::string address(const std::string& text) {
    std::string encoded = percentEncode(text, URLCharacters::Unreserved);
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // The third character tells the two escapes apart, so "a%2Bb%40c" comes back as "a+b@c";
        // any other escape stays as encoded.
        if (encoded.compare(i, 3, "%40") == 0 || encoded.compare(i, 3, "%2B") == 0) {
            out.push_back(encoded[i + 2] == '0' ? '@' : '+');
            i += 2;
        } else {
            out.push_back(encoded[i]);
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& item : list) {
        // The comma goes in after encoding, so it separates addresses while a comma inside an
        // address stays encoded.
        out += (out.empty() ? "" : ",") + address(item);
    }
    return out;
}

}  // namespace

std::string ComposeURL::encodeField(std::string_view text) {
    return percentEncode(crlf(text), URLCharacters::Unreserved);
}

std::string ComposeURL::mailto(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                               const std::vector<std::string>& bcc, const std::string& subject,
                               const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!cc.empty()) {
        fields.emplace_back("cc", joined(cc));
    }
    if (!bcc.empty()) {
        fields.emplace_back("bcc", joined(bcc));
    }
    if (!subject.empty()) {
        fields.emplace_back("subject", encodeField(subject));
    }
    if (!body.empty()) {
        fields.emplace_back("body", encodeField(body));
    }
    std::string url = "mailto:" + joined(to);
    // Empty lists and texts give no field, and the first field present opens the query with '?'.
    // For example, to {"a@x"} and subject "Hi" alone give "mailto:a@x?subject=Hi".
    for (std::size_t i = 0; i < fields.size(); ++i) {
        url += (i == 0 ? "?" : "&") + fields[i].first + "=" + fields[i].second;
    }
    return url;
}

std::string ComposeURL::sms(const std::vector<std::string>& recipients, const std::string& body) {
    std::string url = "sms:" + joined(recipients);
    if (!body.empty()) {
        url += "?body=" + encodeField(body);
    }
    return url;
}

}  // namespace ui
