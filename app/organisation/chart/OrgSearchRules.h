#pragma once

#include <string>

#include "platform/render/TextIndex.h"

class RP_DptUser_R;

// Rules the chart and the employee search share.

// The height of their title bar and of their search bar.
inline constexpr double orgTopBarHeight = 50;
inline constexpr double orgSearchBarHeight = 52;

// The keyword as sent: every space (U+0020) removed; other white space stays.
std::string searchKeyword(const std::string& text);
// At least two characters (as a person counts them) are needed to search.
bool isSearchKeywordLongEnough(const std::string& keyword);
// By name, code points of the canonical forms; an absent name counts as empty and equal names
// are the same (callers sort stably). -1 ascending, 0 same, 1 descending.
int compareMemberNames(const RP_DptUser_R& a, const RP_DptUser_R& b);
// The field's text once the edit (a UTF-16 range and its replacement) is made.
std::string textAfterChange(const std::string& text, ui::TextRange range, const std::string& replacement);
// The toasts of these screens: black at 80 %, white text, 2.5 seconds.
void showOrgToast(const std::string& key);
