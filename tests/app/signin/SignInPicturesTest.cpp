/*
 * Writes pictures of both sign-in screen generations, on phone and tablet, mid-entry and with the
 * keyboard closed. Each idiom tears down the fixture and starts it again, so the window has that
 * idiom's size. Each screen gets the id typed or set and the password typed on a keypad left open,
 * giving four PNG files per idiom.
 */
#include "signin/LoginVC.h"
#include "signin/LoginViewController.h"

#include "tests/app/signin/SignInFixture.h"
#include "ui/layout/InsetTextField.h"

namespace {

using signintest::SignInTest;

// Pictures of the newer and the older sign-in screens mid-entry, phone and tablet, into
// build/<dir>/screens.
class SignInPicturesTest : public SignInTest {};

TEST_F(SignInPicturesTest, NewerAndOlderSignInScreens) {
    const auto folder = uitest::screensFolder();
    for (const auto idiom : {ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad}) {
        const std::string size = idiom == ui::UserInterfaceIdiom::phone ? "phone" : "tablet";
        // The first pass tears down the phone setup from SetUp; the test's own TearDown later ends
        // the last start.
        TearDown();
        start(idiom);
        auto host = std::make_shared<ui::ViewController>();
        app->harness.show(host);
        auto newer = std::make_shared<LoginVC>();
        newer->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(newer, false);
        app->harness.settle();
        typeInto(newer->id, "jiwoo.han");
        typeSecure(*newer->pw, "kavro", false);
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(folder / ("signin_newer_" + size + ".png")));
        newer->dismissKeyboard();
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(folder / ("signin_newer_form_" + size + ".png")));
        host->dismiss(false);
        app->harness.settle();

        auto older = std::make_shared<LoginViewController>();
        host->present(older, false);
        app->harness.settle();
        // Set directly instead of typed, so the picture shows the password keypad as the only open
        // input.
        older->idEditText->setText("jiwoo.han");
        typeSecure(*older->pwEditText, "kavro", false);
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(folder / ("signin_older_" + size + ".png")));
        older->hideKeyboard();
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(folder / ("signin_older_form_" + size + ".png")));
    }
}

}  // namespace
