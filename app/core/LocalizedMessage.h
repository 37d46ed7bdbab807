#pragma once

#include <optional>
#include <string>

// The text of an upper-case key in the table "messages" of the current language (CommonFunc's).
// A key the table lacks gives the key itself.
std::string localizedMessage(const std::string& key);

// The same for a language code: exactly "ko", "ja" and "zh" (folder "zh-Hans") have tables of
// their own; any other code, none, or a missing folder reads English. None when the folder cannot
// be read as a table.
std::optional<std::string> localizedMessage(const std::string& key,
                                            const std::optional<std::string>& language);

// The language folder ("ko", "ja", "zh-Hans", "en") a language code reads.
std::string localizationFolder(const std::optional<std::string>& language);
