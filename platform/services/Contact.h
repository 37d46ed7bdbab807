#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Labels of phone numbers and e-mail addresses that the platform names; any other text is a label
// of the user's own.
namespace ContactLabel {
inline constexpr const char* main = "main";
inline constexpr const char* mobile = "mobile";
inline constexpr const char* home = "home";
inline constexpr const char* work = "work";
inline constexpr const char* other = "other";
}  // namespace ContactLabel

template <class T>
struct LabeledValue {
    std::optional<std::string> label;
    T value;
    friend bool operator==(const LabeledValue&, const LabeledValue&) = default;
};

// A person of the device's contacts. The identifier is given by the store when the contact is
// added (a new contact has an empty one).
struct Contact {
    std::string identifier;
    std::string givenName;
    std::string familyName;
    std::string organizationName;
    std::string departmentName;
    std::string jobTitle;
    std::vector<LabeledValue<std::string>> phoneNumbers;
    std::vector<LabeledValue<std::string>> emailAddresses;
    std::optional<std::vector<std::uint8_t>> imageData;

    friend bool operator==(const Contact&, const Contact&) = default;
};

// How a contact's name is shown.
struct ContactFormatter {
    // Given name and family name joined by a space (either may be missing); none when both are empty.
    static std::optional<std::string> fullName(const Contact& contact);
};

}  // namespace ui
