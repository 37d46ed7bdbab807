#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/APNSData.h"
#include "core/PushNotiView.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TextField.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/support/DevServerProcess.h"
#include "ui/popup/LoadingView.h"
#include "ui/popup/ReconnectingIndicator.h"

namespace {

// What the application lays on the window above everything while it shows; the returned object
// keeps it up.
struct Decoration {
    const char* name;
    std::function<std::shared_ptr<void>(uitest::AppFixture&)> show;
};

const std::vector<Decoration>& decorations() {
    static const std::vector<Decoration> all{
        {"the reconnecting pill",
         [](uitest::AppFixture& app) -> std::shared_ptr<void> {
             auto pill =
                 std::make_shared<ReconnectingIndicator>(app.harness.appWindow(), [] { return true; });
             pill->update();
             return pill;
         }},
        {"the loading overlay",
         [](uitest::AppFixture& app) -> std::shared_ptr<void> {
             app.delegate->loadingView->startLoading();
             return nullptr;
         }},
        {"a push banner",
         [](uitest::AppFixture&) -> std::shared_ptr<void> {
             auto push = std::make_shared<APNSData>();
             push->message = "새 메시지가 도착했습니다";
             return PushNotiView::show(push);
         }},
    };
    return all;
}

// A notice over a field with a draft, and above both something the application lays on the window
// (a pill, an overlay, a banner): Return closes the notice and the field sends nothing, whether the
// keys stayed with the field (a phone's keyboard) or the notice took them (a desktop's).
TEST(KeysUnderDecorations, ReturnClosesTheNoticeAndTheFieldBehindSendsNothing) {
    ui::Bundle::main().setBundlePath(testsupport::DevServerProcess::sourceFolder() / "resources");
    for (const auto& decoration : decorations()) {
        for (const bool desktop : {true, false}) {
            SCOPED_TRACE(std::string(decoration.name) + (desktop ? " / desktop" : " / phone"));
            ui::Keyboard::shared().setHardwareKeyboardAttached(desktop);
            uitest::AppFixture app;
            auto screen = std::make_shared<ui::ViewController>();
            app.harness.show(screen);
            auto field = std::make_shared<ui::TextField>(ui::Rect{20, 300, 250, 32});
            int sends = 0;
            field->addAction([&](ui::Control&, const ui::Event*) { ++sends; },
                             ui::ControlEvent::editingDidEndOnExit);
            screen->view()->addSubview(field);
            ASSERT_TRUE(app.harness.tap(field));
            ASSERT_TRUE(app.harness.type("draft"));

            auto notice = std::make_shared<ui::AlertController>(std::nullopt, "연결이 끊어졌습니다",
                                                                ui::AlertControllerStyle::alert);
            int closes = 0;
            notice->addAction(std::make_shared<ui::AlertAction>("확인", ui::AlertActionStyle::defaultStyle,
                                                                [&](ui::AlertAction&) { ++closes; }));
            screen->present(notice, true);
            app.harness.finishTransitions();
            auto shown = decoration.show(app);
            app.harness.settle();

            // As the desktop host hands the key on.
            EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputReturn));
            app.harness.finishTransitions();
            EXPECT_EQ(closes, 1);
            EXPECT_FALSE(screen->presentedViewController());
            EXPECT_EQ(sends, 0);
            EXPECT_EQ(field->text(), "draft");
            EXPECT_TRUE(field->isFirstResponder());
            app.delegate->loadingView->removeLoadingView();
        }
    }
    ui::Keyboard::shared().setHardwareKeyboardAttached(false);
    ui::Bundle::main().setBundlePath(std::nullopt);
}

}  // namespace
