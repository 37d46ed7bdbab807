/*
 * Runs the change-password screen: a title bar with back and confirm buttons, above three password
 * rows in the scroll layout. Return moves from the current field to the new one, then to the
 * repeat field, and then confirms. Confirm checks the entries locally and sends the set-password
 * request over TCP, keeping the trimmed new password until the answer arrives. On success that
 * password is stored, sealed with the keypad's cipher, and the screen dismisses. On failure an
 * error dialog shows. Local copies of the passwords are wiped once used.
 */
#include "signin/ChangePasswordViewController.h"

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/SessionModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "signin/SignInRules.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/LayoutParams.h"

// Each row holds an icon, a title, a masked text field and a grey line under the field. The line's
// params are made first and the line is attached to them afterwards.
ChangePasswordViewController::ChangePwdBaselayout::ChangePwdBaselayout(const std::string& iconName,
                                                                       const std::string& titleKey) {
    imageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage(iconName));
    ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView = imageView;
    addSubview(imageView);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, 130, 30, 15, 60, 0, 0, 14);
    titleTextView->setText(localizedMessage(titleKey));
    addSubview(titleTextView);
    passwordEditText =
        ControlHelper::createTextField(*this, false, false, false, false, false, ui::Color::blackColor(),
                                       std::nullopt, -1, 30, 15, 180, 10, 0, 14, std::nullopt);
    passwordEditText->traits().secureTextEntry = true;
    addSubview(passwordEditText);
    editBottomView = std::make_shared<ui::View>();
    editBottomView->setBackgroundColor(ui::Color::fromRGB255(204, 204, 204));
    ControlHelper::addParams(*this, false, false, false, false, -1, 1, 45, 180, 10, 0)->baseView =
        editBottomView;
    addSubview(editBottomView);
}

// The back button sits at the left, the title next to it and the confirm button at the right.
ChangePasswordViewController::ChangePasswordTitleBar::ChangePasswordTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, -1, 30, 10, 50, 50, 0, 18);
    titleTextView->setText(localizedMessage("TITLETEXTEDITPASSWORD"));
    addSubview(titleTextView);
    confirmButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_confirm.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    confirmButton->setImageEdgeInsets({10, 5, 10, 5});
    addSubview(confirmButton);
}

void ChangePasswordViewController::viewDidLoad() {
    ScrollBaseViewController::viewDidLoad();
    titleBar = std::make_shared<ChangePasswordTitleBar>();
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    screenLayout->addSubview(titleBar);
    titleBar->parentVC = std::static_pointer_cast<ChangePasswordViewController>(shared_from_this());
    titleBar->backButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onBackClick(); },
        ui::ControlEvent::touchUpInside);
    titleBar->confirmButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onConfirmClick(); },
        ui::ControlEvent::touchUpInside);
    // The scroll layout starts under the 50-high title bar. If its params are not found, it stays
    // where it was.
    if (auto params = findLayoutParams(screenLayout.get(), scrollLayout.get()))
        params->topMargin = 50;
    scrollLayout->setBackgroundColor(ui::Color::whiteColor());

    const struct {
        const char* icon;
        const char* title;
        ui::ReturnKeyType key;
        // A pointer to the member field, so the loop below can store each row in currentPwdLayout,
        // newPwdLayout and rePwdLayout.
        std::shared_ptr<ChangePwdBaselayout>* row;
    } rows[] = {
        {"list_color_icon_pw_present.png", "SETTINGSCURRENTPASSWORD", ui::ReturnKeyType::next,
         &currentPwdLayout},
        {"list_color_icon_pw_new.png", "SETTINGSNEWPASSWORD", ui::ReturnKeyType::next, &newPwdLayout},
        {"list_color_icon_pw_confirm.png", "SETTINGSREPASSWORD", ui::ReturnKeyType::done, &rePwdLayout},
    };
    // Rows are 60 apart starting at 10, so their tops are at 10, 70 and 130.
    double top = 10;
    for (const auto& r : rows) {
        auto row = std::make_shared<ChangePwdBaselayout>(r.icon, r.title);
        ControlHelper::addParams(*baseLayout, false, false, false, false, -1, 60, top, 0, 0, 0)->baseView =
            row;
        baseLayout->addSubview(row);
        row->passwordEditText->traits().returnKeyType = r.key;
        // Each field reports Return to textFieldShouldReturn. The cast gives null if the
        // controller is not a TextFieldDelegate.
        row->passwordEditText->setDelegate(
            std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
        *r.row = row;
        top += 60;
    }
    // The three rows end at 10 + 3 × 60 = 190, and 200 leaves 10 below them.
    scrollHeight = 200;
    auto tap = std::make_shared<ui::TapGestureRecognizer>(weak_from_this(),
                                                          [this](ui::GestureRecognizer&) { hideKeyboard(); });
    tap->setDelegate(asGestureDelegate());
    view()->addGestureRecognizer(tap);
    // This runs after the rows are stored, so all three fields exist by the time they are
    // registered.
    for (const auto& row : {currentPwdLayout, newPwdLayout, rePwdLayout})
        addExceptHideKeyboard(row->passwordEditText);
}

void ChangePasswordViewController::viewWillAppear(bool animated) {
    ScrollBaseViewController::viewWillAppear(animated);
    // The current-password field takes focus, so typing can start as soon as the screen shows.
    currentPwdLayout->passwordEditText->becomeFirstResponder();
}

void ChangePasswordViewController::onBackClick() {
    dismiss(true);
}

void ChangePasswordViewController::hideKeyboard() {
    for (const auto& row : {currentPwdLayout, newPwdLayout, rePwdLayout})
        row->passwordEditText->resignFirstResponder();
}

// The repeat field confirms directly, just like the confirm button. Both paths hide the keyboard
// first inside onConfirmClick.
bool ChangePasswordViewController::textFieldShouldReturn(ui::TextField& field) {
    if (&field == currentPwdLayout->passwordEditText.get())
        newPwdLayout->passwordEditText->becomeFirstResponder();
    else if (&field == newPwdLayout->passwordEditText.get())
        rePwdLayout->passwordEditText->becomeFirstResponder();
    else if (&field == rePwdLayout->passwordEditText.get())
        onConfirmClick();
    return true;
}

void ChangePasswordViewController::warn(const std::string& key) {
    showToast(localizedMessage(key), SignInRules::toastBackground(), SignInRules::toastText(),
              SignInRules::warningSeconds);
}

void ChangePasswordViewController::onConfirmClick() {
    hideKeyboard();
    std::string current = currentPwdLayout->passwordEditText->text();
    std::string next = newPwdLayout->passwordEditText->text();
    std::string repeat = rePwdLayout->passwordEditText->text();
    // Wipes only these local copies. The text fields keep what was typed.
    auto wipeAll = [&] {
        SignInRules::wipe(current);
        SignInRules::wipe(next);
        SignInRules::wipe(repeat);
    };
    std::string warning;
    // Emptiness is judged after trimming, so a password made only of spaces counts as missing. The
    // repeat is never checked alone; it is caught by the comparison below.
    if (SignInRules::trimmed(current).empty()) {
        warning = "TOASTWARNINGINPUTCURRENTPASSWORD";
    } else if (SignInRules::trimmed(next).empty()) {
        warning = "TOASTWARNINGINPUTNEWPASSWORD";
    } else if (auto saved = CommonFunc::getSavedUserPw(); saved && !saved->empty()) {
        // The sign-in screens keep the keypad's cipher text; a typed password compares with what
        // it opens to (a password kept in plain text compares as it stands).
        std::string plain = SignInRules::decrypt(SignInRules::secureKey(), *saved);
        if (current != (plain.empty() ? *saved : plain))
            warning = "TOASTWARNINGCONFIRMCURRENTPASSWORD";
        SignInRules::wipe(plain);
    }
    // This runs only when nothing failed earlier, so the first problem found is the one shown. The
    // comparison uses the untrimmed text while the trimmed text is sent: " abc" and " abc" match,
    // and "abc" is sent.
    if (warning.empty() && next != repeat)
        warning = "TOASTWARNINGCONFIRMNEWPASSWORD";
    if (!warning.empty()) {
        // The copies are wiped before the toast, so none are left behind on a failed check.
        wipeAll();
        warn(warning);
        return;
    }

    RP_Password_S body;
    body.setLoginId(CommonFunc::getSavedUserId());
    body.setPrePwd(current);
    // Kept until the answer arrives, because the success branch stores this same trimmed text.
    pendingPassword_ = SignInRules::trimmed(next);
    body.setPwd(pendingPassword_);
    wipeAll();
    // Stopped again in responseTcpData when any answer arrives.
    startLoadingView();
    auto bytes = EntityHandler::forClass<RP_Password_S>().convertToJson(body);
    // The request key is the setPassword command, and responseTcpData ignores answers carrying any
    // other key.
    TcpChannel::current().requestTcp(std::dynamic_pointer_cast<TcpReceiverDelegate>(shared_from_this()),
                                     CommandTable::code(CommandKey::setPassword), 0, bytes, std::nullopt,
                                     RequestKey(std::string(CommandKey::setPassword)), false);
    // The JSON holds both the old and the new password, so it is wiped once the request has taken
    // it.
    if (bytes)
        SignInRules::wipe(*bytes);
}

void ChangePasswordViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                   const std::optional<std::string>& responseCode,
                                                   const std::optional<std::string>&, bool,
                                                   const std::optional<std::string>&,
                                                   const RequestKey& requestKey) {
    // The loading view stops on every answer, before the key is checked.
    stopLoadingView();
    if (requestKey.asString() != std::optional<std::string>(CommandKey::setPassword))
        return;
    // Only status 0 together with "svok" counts as success. Status 0 with any other code goes to
    // the error dialog.
    if (status == 0 && responseCode == "svok") {
        // Kept in the form the sign-in screens keep it: the keypad's cipher text.
        // Never kept in the clear: without the keypad's key nothing is kept.
        if (auto sealed = SecureCipher::encrypt(SecureKeypadSettings::secureKey(), pendingPassword_))
            CommonFunc::saveUserPw(*sealed);
        else
            ui::log("ChangePasswordViewController: the new password is not kept (no keypad key)");
        // Wiped once sealed and stored. The next confirm sets it again from the fields.
        SignInRules::wipe(pendingPassword_);
        dismiss(true);
        return;
    }
    // The pending password is wiped on failure too, so a failed attempt leaves nothing held.
    SignInRules::wipe(pendingPassword_);
    // A zero status with a failing code shows the message for 996, and a non-zero status shows its
    // own message.
    showDialog(errorMessageKey(status == 0 ? 996 : status), nullptr, 0);
}
