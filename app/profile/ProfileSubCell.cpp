/*
 * A detail row of the profile screen shows a label, a value and up to two icon buttons. The static
 * rowKind table says, for each row number, which localized title and which user-detail field to
 * show and which delegate actions the buttons run. setCellData looks the row up from indexPath,
 * fills the labels and, through setButton, turns each button on or off and records its action in
 * action1 or action2. A tap calls perform, which runs the recorded pointer-to-member on the weakly
 * held delegate.
 */
#include "profile/ProfileSubCell.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/models/MemberDetailModels.h"

namespace {

// The value getter returns an optional, so a field that is absent shows as empty text.
struct RowKind {
    const char* titleKey;
    std::optional<std::string> (*value)(const RP_UserDetail_R&);
    const char* image1;
    ProfileSubCell::Action action1;
    const char* image2;
    ProfileSubCell::Action action2;
};

// Row 0 belongs to ProfileMainCell, so table rows 1 to 9 map to entries 0 to 8. Row 5, for
// example, is the mobile row, with a call button and an SMS button. Any other row gives null.
const RowKind* rowKind(long row) {
    using D = ProfileSubCellDelegate;
    static const RowKind rows[] = {
        {"MYPROFILEDEPARTMENT", [](const RP_UserDetail_R& u) { return u.dept(); }, nullptr, nullptr, nullptr,
         nullptr},
        {"MYPROFILEBIZ", [](const RP_UserDetail_R& u) { return u.biz(); }, nullptr, nullptr, nullptr,
         nullptr},
        {"MYPROFILETEL", [](const RP_UserDetail_R& u) { return u.tel1(); }, nullptr, nullptr, nullptr,
         nullptr},
        {"PRIVATEPROFILETEL", [](const RP_UserDetail_R& u) { return u.tel2(); }, nullptr, nullptr,
         "ic_call.png", &D::callTel2},
        {"MYPROFILEMOBILE", [](const RP_UserDetail_R& u) { return u.mob1(); }, "ic_call.png", &D::callMobile,
         "ic_sms.png", &D::sendSMS},
        {"MYPROFILEEMAIL", [](const RP_UserDetail_R& u) { return u.eml1(); }, nullptr, nullptr,
         "ic_email.png", &D::sendEMail},
        {"MYPROFILEMEMO",
         [](const RP_UserDetail_R& u) -> std::optional<std::string> {
             // The memo is nested; a user with no memo object shows an empty value.
             return u.memo() ? u.memo()->memo() : std::nullopt;
         },
         nullptr, nullptr, "ic_memo.png", &D::modifyMemo},
        {"TITLETEXTSENDMESSAGE", [](const RP_UserDetail_R&) -> std::optional<std::string> { return ""; },
         nullptr, nullptr, "ic_message_blue.png", &D::sendNote},
        {"CHAT_TITLE_SECTION1", [](const RP_UserDetail_R&) -> std::optional<std::string> { return ""; },
         nullptr, nullptr, "ic_chat_blue.png", &D::createChat},
    };
    return row >= 1 && row <= 9 ? &rows[row - 1] : nullptr;
}

void setButton(ui::Button& button, ui::ImageView& icon, const char* image, ProfileSubCell::Action action,
               ProfileSubCell::Action& slot) {
    // A button is on only when it has both an icon and an action.
    const bool on = image && action;
    // The slot is cleared when the button is off, so a reused row cannot run the action of the row
    // it showed before.
    slot = on ? action : nullptr;
    icon.setHidden(!on);
    if (on)
        icon.setImage(AppFunc::loadBundleImage(image));
    button.setEnabled(on);
}

}  // namespace

ProfileSubCell::ProfileSubCell() : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, "ProfileSubCell") {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    lblTitle = std::make_shared<ui::Label>();
    lblTitle->setFont(ui::Font::named("Helvetica", 13));
    lblTitle->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    lblContent = std::make_shared<ui::Label>();
    lblContent->setFont(ui::Font::named("Helvetica", 16));
    btn1_Image = std::make_shared<ui::ImageView>();
    btn2_Iamge = std::make_shared<ui::ImageView>();
    btn1_Image->setContentMode(ui::ContentMode::aspectFit);
    btn2_Iamge->setContentMode(ui::ContentMode::aspectFit);
    btn1 = std::make_shared<ui::Button>();
    btn2 = std::make_shared<ui::Button>();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{lblTitle, lblContent, btn1_Image,
                                                                          btn2_Iamge, btn1, btn2})
        contentView()->addSubview(v);
    // The buttons belong to the row, so their actions may hold it plainly.
    btn1->addAction([this](ui::Control&, const ui::Event*) { perform(action1); },
                    ui::ControlEvent::touchUpInside);
    btn2->addAction([this](ui::Control&, const ui::Event*) { perform(action2); },
                    ui::ControlEvent::touchUpInside);
}

void ProfileSubCell::perform(Action action) {
    auto d = delegate.lock();
    if (action && d)
        ((*d).*action)();
}

void ProfileSubCell::setCellData() {
    const RowKind* kind = indexPath ? rowKind(indexPath->row) : nullptr;
    // With an unknown row or no user, both labels are blanked and both buttons switched off rather
    // than left over from an earlier use.
    if (!kind || !userInfo) {
        lblTitle->setText("");
        lblContent->setText("");
        setButton(*btn1, *btn1_Image, nullptr, nullptr, action1);
        setButton(*btn2, *btn2_Iamge, nullptr, nullptr, action2);
        return;
    }
    lblTitle->setText(localizedMessage(kind->titleKey));
    lblContent->setText(kind->value(*userInfo).value_or(""));
    // One's own profile offers no actions at all, whatever the row.
    if (isMyProfile) {
        setButton(*btn1, *btn1_Image, nullptr, nullptr, action1);
        setButton(*btn2, *btn2_Iamge, nullptr, nullptr, action2);
    } else {
        // The third argument is null for rows without a first button, such as the email row.
        setButton(*btn1, *btn1_Image, kind->image1, kind->action1, action1);
        setButton(*btn2, *btn2_Iamge, kind->image2, kind->action2, action2);
    }
}

void ProfileSubCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // Both labels stop 130 points before the right edge, which keeps them clear of the buttons
    // that start at w - 104.
    lblTitle->setFrame({20, 9, w - 130, 18});
    lblContent->setFrame({20, 29, w - 130, 22});
    // The buttons are 44 points square; each 24-point icon is centred in its button by a 10-point
    // offset (w - 104 + 10 = w - 94, 8 + 10 = 18).
    btn1->setFrame({w - 104, 8, 44, 44});
    btn2->setFrame({w - 56, 8, 44, 44});
    btn1_Image->setFrame({w - 94, 18, 24, 24});
    btn2_Iamge->setFrame({w - 46, 18, 24, 24});
}
