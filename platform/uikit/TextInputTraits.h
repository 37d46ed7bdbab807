/*
 * Holds the settings a text input keeps for its keyboard: which keyboard and Return key to offer,
 * the autocorrection, capitalisation and spell-checking choices, and whether entry is secret.
 */
#pragma once

namespace ui {

// What the on-screen keyboard would offer; kept for the host and for screens that read them back.
enum class KeyboardType {
    defaultType,
    asciiCapable,
    numbersAndPunctuation,
    url,
    numberPad,
    phonePad,
    namePhonePad,
    emailAddress,
    decimalPad,
    webSearch,
};

enum class ReturnKeyType {
    defaultType,
    go,
    google,
    join,
    next,
    route,
    search,
    send,
    yahoo,
    done,
    emergencyCall
};

enum class TextAutocorrectionType { defaultType, no, yes };
enum class TextAutocapitalizationType { none, words, sentences, allCharacters };
enum class TextSpellCheckingType { defaultType, no, yes };

// Capitalisation defaults to sentence starts, and secure entry and automatic Return enabling are
// off. TextField reads secureTextEntry to show dots in place of characters and to report secret
// text.
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::defaultType;
    ReturnKeyType returnKeyType = ReturnKeyType::defaultType;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::defaultType;
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::sentences;
    TextSpellCheckingType spellCheckingType = TextSpellCheckingType::defaultType;
    bool secureTextEntry = false;
    bool enablesReturnKeyAutomatically = false;
};

}  // namespace ui
