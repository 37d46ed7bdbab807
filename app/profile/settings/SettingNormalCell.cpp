/*
 * Fills the plain text rows of the settings tab according to cellName. Each known name gets a
 * title and an explanation from the text table. The version and sign-in id rows also show a value
 * at the right, and every other known row hides that value. Rows that open another screen are
 * looked up in one table instead of having a branch each. An unknown name, or no name, leaves all
 * three labels as they were.
 */
#include "profile/settings/SettingNormalCell.h"

#include <array>
#include <optional>
#include <string>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/render/Font.h"

namespace {

// The key's text in the current language; a missing text clears the label.
void setKeyText(ui::Label& label, const char* key) {
    label.setText(localizedMessage(key, CommonFunc::getLanguage()).value_or(""));
}

// The cell name to match, and the text-table keys for its title and its explanation.
struct WayInTexts {
    const char* cellName;
    const char* title;
    const char* info;
};

// The rows that open another screen: their title and explanation keys.
const WayInTexts* wayInTexts(const std::string& cellName) {
    // This is a static table, so it is built once. A name that isn't in it gives nullptr, and
    // updateCell moves on to its next check.
    static constexpr std::array<WayInTexts, 4> rows{{
        {"SettingNotification", "TEXTAPPALARMTITLE", "TEXTAPPALARMCONTENT"},
        {"SettingIPPhone", "MENU_IPPHONE", "TEXTIPPHONESETTINGCONTENT"},
        {"SettingCallHistory", "TITLETEXTCALLHISTORY", "TEXTCALLHISTORYCONTENT"},
        {"SettingBookmark", "TITLETEXTBOOKMARK", "TEXTBOOKMARKCONTENT"},
    }};
    for (const auto& row : rows)
        if (cellName == row.cellName)
            return &row;
    return nullptr;
}

}  // namespace

SettingNormalCell::SettingNormalCell() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    lblCellTitle = std::make_shared<ui::Label>();
    lblCellTitle->setFont(ui::Font::named("Helvetica-Bold", 16));
    lblInfo = std::make_shared<ui::Label>();
    lblInfo->setFont(ui::Font::named("Helvetica", 13));
    lblInfo->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    // Two lines fit the 32-point height that layoutSubviews gives the explanation.
    lblInfo->setNumberOfLines(2);
    lblContent = std::make_shared<ui::Label>();
    lblContent->setFont(ui::Font::named("Helvetica", 14));
    lblContent->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    lblContent->setTextAlignment(ui::TextAlignment::right);
    contentView()->addSubview(lblCellTitle);
    contentView()->addSubview(lblInfo);
    contentView()->addSubview(lblContent);
}

void SettingNormalCell::updateCell() {
    if (!cellName)
        return;
    const std::string& name = *cellName;
    if (name == "SettingVersion") {
        setKeyText(*lblCellTitle, "TEXTVERSIONTITLE");
        setKeyText(*lblInfo, "TEXTVERSIONCONTENT");
        lblContent->setText(AppFunc::appVersion());
        lblContent->setHidden(false);
    } else if (name == "SettingLoginId") {
        setKeyText(*lblCellTitle, "TEXTUSERTITLE");
        setKeyText(*lblInfo, "TEXTUSERCONTENT");
        // After a restart that resumed the session nothing was typed: the id saved at sign-in.
        auto app = AppDelegate::shared();
        // Without an application delegate or a login manager the result is none. That falls back
        // to the saved id, just like an empty typed id.
        auto typed = app && app->loginManager ? app->loginManager->inputUserId() : std::nullopt;
        if (!typed || typed->empty())
            typed = CommonFunc::getSavedUserId();
        // When there is neither a typed nor a saved id, the value is cleared.
        lblContent->setText(typed.value_or(""));
        lblContent->setHidden(false);
    } else if (name == "SettingEditSimpleLogin") {
        setKeyText(*lblCellTitle, "TEXTEDITSIMPLEPASSWORDTITLE");
        setKeyText(*lblInfo, "TEXTEDITSIMPLEPASSWORDCONTENT");
        lblContent->setHidden(true);
    } else if (const auto* way = wayInTexts(name)) {
        setKeyText(*lblCellTitle, way->title);
        setKeyText(*lblInfo, way->info);
        lblContent->setHidden(true);
    } else if (name == "SettingLogout") {
        setKeyText(*lblCellTitle, "TEXTAPPLOGOUTTITLE");
        setKeyText(*lblInfo, "TEXTAPPLOGOUTCONTENT");
        lblContent->setHidden(true);
    }
}

void SettingNormalCell::layoutSubviews() {
    SettingCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double contentWidth = 160;
    lblCellTitle->setFrame({20, 16, bounds.width() - 40 - contentWidth, 24});
    // The value is 160 wide and ends 20 points from the right edge. For a width of 375 the title
    // spans x 20 to 195 and the value x 195 to 355.
    lblContent->setFrame({bounds.width() - 20 - contentWidth, 16, contentWidth, 24});
    lblInfo->setFrame({20, 44, bounds.width() - 40, 32});
}
