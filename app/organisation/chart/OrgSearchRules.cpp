/*
 * Rules shared by the chart and the employee search: normalising the keyword and checking its
 * length, comparing member names, predicting the field's text after an edit, and the shared toast
 * style.
 */
#include "organisation/chart/OrgSearchRules.h"

#include <algorithm>

#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/Text.h"

std::string searchKeyword(const std::string& text) {
    std::string keyword = text;
    keyword.erase(std::remove(keyword.begin(), keyword.end(), ' '), keyword.end());
    return keyword;
}

bool isSearchKeywordLongEnough(const std::string& keyword) {
    return ui::Text::graphemeCount(keyword) >= 2;
}

int compareMemberNames(const RP_DptUser_R& a, const RP_DptUser_R& b) {
    return ui::Text::compare(a.uNM().value_or(""), b.uNM().value_or(""));
}

std::string textAfterChange(const std::string& text, ui::TextRange range, const std::string& replacement) {
    const std::size_t length = ui::Text::utf16Length(text);
    // Both ends are clamped to the text. For a 3-unit text and a range starting at 5 with length
    // 2, start and end both become 3, so the replacement is simply appended.
    const std::size_t start = std::min(range.location, length);
    const std::size_t end = std::min(range.end(), length);
    return ui::Text::substringUtf16(text, 0, start).value_or("") + replacement +
           ui::Text::substringUtf16(text, end, length - end).value_or("");
}

void showOrgToast(const std::string& key) {
    _Utils::shared().showToast(localizedMessage(key), ui::Color::fromWhite(0, 0.8), ui::Color::whiteColor(),
                               2.5F);
}
