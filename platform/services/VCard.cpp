/*
 * Converts Contact values to and from vCard 3.0 text. write emits one card with escaped values,
 * TYPE parameters built from labels and an optional base64 photo, folding every line through
 * appendFolded. read unfolds the text, splits each line into name, parameters and value with
 * parseLine, and fills a Contact between BEGIN:VCARD and END:VCARD. It maps TYPE values back to
 * labels through the same table used for writing. Unknown properties and lines outside a card are
 * skipped.
 */
#include "platform/services/VCard.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/foundation/Base64.h"

namespace ui {

// Joins given and family name with one space, and either alone stands by itself: "Ada" and
// "Lovelace" give "Ada Lovelace", and two empty names give none.
std::optional<std::string> ContactFormatter::fullName(const Contact& contact) {
    std::string name = contact.givenName;
    if (!contact.familyName.empty()) {
        name += (name.empty() ? "" : " ") + contact.familyName;
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

namespace {

// Upper-cases byte by byte; used for property names, unquoted parameter values and the values of
// BEGIN and END.
std::string upper(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// Our labels and the vCard types that stand for them.
const std::vector<std::pair<std::string, std::string>>& labelTypes() {
    // Order matters when reading: labelOf returns the first entry found, so a line typed WORK,CELL
    // reads as the mobile label.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {ContactLabel::mobile, "CELL"}, {ContactLabel::main, "MAIN"},   {ContactLabel::home, "HOME"},
        {ContactLabel::work, "WORK"},   {ContactLabel::other, "OTHER"},
    };
    return table;
}

// A label of the user's own as a quoted parameter value, which may hold anything but quotes and
// control characters.
std::string quotedLabel(const std::string& label) {
    // Quotes, control bytes below 0x20 and DEL are dropped rather than escaped, since a quoted
    // parameter value has no escape. Bytes above 0x7F are kept, so UTF-8 labels survive.
    std::string result = "\"";
    for (char c : label) {
        if (c != '"' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            result.push_back(c);
        }
    }
    return result + "\"";
}

// Builds ";TYPE=" with extra first, then the label's vCard type or the quoted label. An email with
// the work label gives ;TYPE=INTERNET,WORK, a phone labelled Gym gives ;TYPE="Gym", and no extra
// with no label gives an empty string.
std::string typeParameter(const std::optional<std::string>& label, const char* extra) {
    std::vector<std::string> types;
    if (extra) {
        types.push_back(extra);
    }
    if (label) {
        auto it = std::find_if(labelTypes().begin(), labelTypes().end(),
                               [&](const auto& entry) { return entry.first == *label; });
        types.push_back(it != labelTypes().end() ? it->second : quotedLabel(*label));
    }
    if (types.empty()) {
        return {};
    }
    std::string result = ";TYPE=";
    for (std::size_t i = 0; i < types.size(); ++i) {
        result += (i ? "," : "") + types[i];
    }
    return result;
}

// Folds one content line into lines of at most 75 bytes, each continuation starting with a space.
void appendFolded(std::string& out, const std::string& line) {
    // For a 200-byte ASCII line: 75 bytes, then a space and 74 bytes, then a space and the last 51
    // bytes, so no physical line is longer than 75 bytes.
    std::size_t start = 0;
    std::size_t limit = 75;
    while (line.size() - start > limit) {
        std::size_t cut = start + limit;
        // Step back to the start of a UTF-8 character.
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        out.append(line, start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74;  // the leading space counts
    }
    out.append(line, start, std::string::npos);
    out += "\r\n";
}

std::string imageType(const std::vector<std::uint8_t>& data) {
    // The type is judged by the leading bytes only, and anything not recognised as JPEG or GIF is
    // labelled PNG.
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return "JPEG";
    }
    if (data.size() >= 4 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F') {
        return "GIF";
    }
    return "PNG";
}

struct ContentLine {
    std::string name;  // upper case, group removed
    std::map<std::string, std::vector<std::string>>
        parameters;                        // upper-case names; TYPE values upper-cased unless quoted
    std::vector<std::string> quotedTypes;  // TYPE values that were quoted (labels of the user)
    std::string value;
};

// Splits "name;params:value"; false when there is no ':' outside quotes.
bool parseLine(std::string_view line, ContentLine& out) {
    // The search tracks double quotes so that a ':' inside a quoted label does not end the head.
    // The value is everything after the first unquoted ':' and may hold further colons.
    bool quoted = false;
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos) {
        return false;
    }
    out.value = std::string(line.substr(colon + 1));
    std::string_view head = line.substr(0, colon);
    // Split the head at ';' outside quotes.
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    quoted = false;
    // Running up to i == head.size() flushes the last part, so parts always holds at least the
    // name, even for a line such as ":x".
    for (std::size_t i = 0; i <= head.size(); ++i) {
        if (i < head.size() && head[i] == '"') {
            quoted = !quoted;
        }
        if (i == head.size() || (head[i] == ';' && !quoted)) {
            parts.push_back(head.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    std::string_view name = parts.front();
    // A group prefix is dropped: item1.EMAIL becomes EMAIL.
    if (auto dot = name.find('.'); dot != std::string_view::npos) {
        name.remove_prefix(dot + 1);
    }
    out.name = upper(name);
    for (std::size_t p = 1; p < parts.size(); ++p) {
        std::string_view parameter = parts[p];
        // A parameter without '=' is taken as a TYPE value, so TEL;CELL reads like TEL;TYPE=CELL.
        std::string key = "TYPE";
        std::string_view values = parameter;
        if (auto eq = parameter.find('='); eq != std::string_view::npos) {
            key = upper(parameter.substr(0, eq));
            values = parameter.substr(eq + 1);
        }
        // Values are comma-separated outside quotes.
        std::size_t start = 0;
        quoted = false;
        for (std::size_t i = 0; i <= values.size(); ++i) {
            if (i < values.size() && values[i] == '"') {
                quoted = !quoted;
            }
            if (i == values.size() || (values[i] == ',' && !quoted)) {
                std::string_view value = values.substr(start, i - start);
                // Quoted values keep their case and, under TYPE, are also listed in quotedTypes.
                // Unquoted values are upper-cased, and empty ones, as in TYPE=WORK,, are skipped.
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                    std::string label(value.substr(1, value.size() - 2));
                    out.parameters[key].push_back(label);
                    if (key == "TYPE") {
                        out.quotedTypes.push_back(label);
                    }
                } else if (!value.empty()) {
                    out.parameters[key].push_back(upper(value));
                }
                start = i + 1;
            }
        }
    }
    return true;
}

// A quoted label wins over known types. Otherwise the first table entry whose type appears gives
// the label, and a line with only unknown types has no label.
std::optional<std::string> labelOf(const ContentLine& line) {
    if (!line.quotedTypes.empty()) {
        return line.quotedTypes.front();
    }
    auto it = line.parameters.find("TYPE");
    if (it == line.parameters.end()) {
        return std::nullopt;
    }
    for (const auto& [label, type] : labelTypes()) {
        if (std::find(it->second.begin(), it->second.end(), type) != it->second.end()) {
            return label;
        }
    }
    return std::nullopt;
}

// Unfolds: a line break followed by a space or tab continues the line.
std::vector<std::string> unfold(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        std::string_view raw =
            text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t') && !lines.empty()) {
            lines.back().append(raw.substr(1));
        } else {
            lines.emplace_back(raw);
        }
        if (end == std::string_view::npos) {
            break;
        }
        i = end + 1;
    }
    return lines;
}

}  // namespace

// Backslash, comma and semicolon get a backslash in front. A CR, an LF and a CRLF pair each become
// a backslash followed by n, so a CRLF pair yields one escape, not two.
std::string VCard::escape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '\\':
                result += "\\\\";
                break;
            case ',':
                result += "\\,";
                break;
            case ';':
                result += "\\;";
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;
                }
                result += "\\n";
                break;
            case '\n':
                result += "\\n";
                break;
            default:
                result.push_back(c);
        }
    }
    return result;
}

// A backslash before n or N gives a line break, and before anything else gives that character; a
// lone backslash at the end is kept.
std::string VCard::unescape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result.push_back(text[i]);
            continue;
        }
        char next = text[++i];
        result.push_back(next == 'n' || next == 'N' ? '\n' : next);
    }
    return result;
}

// Splits at unescaped semicolons and unescapes each part; the character after a backslash is
// skipped, so an escaped semicolon stays data. "Doe;John;;;" gives five components: Doe, John and
// three empty ones.
std::vector<std::string> VCard::splitComponents(std::string_view value) {
    std::vector<std::string> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\') {
            ++i;  // the escaped character is data
            continue;
        }
        if (i == value.size() || value[i] == ';') {
            components.push_back(unescape(value.substr(start, i - start)));
            start = i + 1;
        }
    }
    return components;
}

std::string VCard::write(const Contact& contact) {
    std::string out;
    appendFolded(out, "BEGIN:VCARD");
    appendFolded(out, "VERSION:3.0");
    if (!contact.identifier.empty()) {
        appendFolded(out, "UID:" + escape(contact.identifier));
    }
    // N always carries five components: family, given and three empty ones.
    appendFolded(out, "N:" + escape(contact.familyName) + ";" + escape(contact.givenName) + ";;;");
    // FN falls back to the organisation name when the contact has no name, and is empty when that
    // is empty too.
    auto formatted = ContactFormatter::fullName(contact).value_or(contact.organizationName);
    appendFolded(out, "FN:" + escape(formatted));
    if (!contact.organizationName.empty() || !contact.departmentName.empty()) {
        appendFolded(out, "ORG:" + escape(contact.organizationName) + ";" + escape(contact.departmentName));
    }
    if (!contact.jobTitle.empty()) {
        appendFolded(out, "TITLE:" + escape(contact.jobTitle));
    }
    for (const auto& phone : contact.phoneNumbers) {
        appendFolded(out, "TEL" + typeParameter(phone.label, nullptr) + ":" + escape(phone.value));
    }
    for (const auto& email : contact.emailAddresses) {
        appendFolded(out, "EMAIL" + typeParameter(email.label, "INTERNET") + ":" + escape(email.value));
    }
    // An empty image vector writes no PHOTO line; the image TYPE comes from the leading bytes.
    if (contact.imageData && !contact.imageData->empty()) {
        std::string_view bytes(reinterpret_cast<const char*>(contact.imageData->data()),
                               contact.imageData->size());
        appendFolded(out,
                     "PHOTO;ENCODING=b;TYPE=" + imageType(*contact.imageData) + ":" + Base64::encode(bytes));
    }
    appendFolded(out, "END:VCARD");
    return out;
}

// A BEGIN:VCARD while a card is open starts over and discards the unfinished card, and a card with
// no END is never returned. Lines without an unquoted colon, lines outside a card and unknown
// properties are skipped.
std::vector<Contact> VCard::read(std::string_view text) {
    std::vector<Contact> contacts;
    std::optional<Contact> current;
    for (const auto& raw : unfold(text)) {
        ContentLine line;
        if (!parseLine(raw, line)) {
            continue;
        }
        if (line.name == "BEGIN" && upper(line.value) == "VCARD") {
            current.emplace();
            continue;
        }
        if (!current) {
            continue;
        }
        if (line.name == "END" && upper(line.value) == "VCARD") {
            contacts.push_back(std::move(*current));
            current.reset();
        } else if (line.name == "UID") {
            current->identifier = unescape(line.value);
        } else if (line.name == "N") {
            // Missing components become empty strings, so "N:Doe" clears the given name.
            auto parts = splitComponents(line.value);
            current->familyName = parts.size() > 0 ? parts[0] : "";
            current->givenName = parts.size() > 1 ? parts[1] : "";
        } else if (line.name == "ORG") {
            auto parts = splitComponents(line.value);
            current->organizationName = parts.size() > 0 ? parts[0] : "";
            current->departmentName = parts.size() > 1 ? parts[1] : "";
        } else if (line.name == "TITLE") {
            current->jobTitle = unescape(line.value);
        } else if (line.name == "TEL") {
            // TEL and EMAIL values are unescaped whole, not split at semicolons.
            current->phoneNumbers.push_back({labelOf(line), unescape(line.value)});
        } else if (line.name == "EMAIL") {
            current->emailAddresses.push_back({labelOf(line), unescape(line.value)});
        } else if (line.name == "PHOTO") {
            // Only a base64 encoding, b or BASE64 after upper-casing, is decoded. A PHOTO in any
            // other form, or one that fails to decode, leaves imageData as it was.
            auto encoding = line.parameters.find("ENCODING");
            if (encoding != line.parameters.end() && !encoding->second.empty() &&
                (encoding->second.front() == "B" || encoding->second.front() == "BASE64")) {
                if (auto bytes = Base64::decode(line.value, true)) {
                    current->imageData = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
                }
            }
        }
    }
    return contacts;
}

}  // namespace ui
