#pragma once

#include <memory>

#include "core/AuthDelegates.h"
#include "ui/base/BaseVC.h"

namespace ui {
class Label;
}

// The newer generation's main screen, in its least form until the tabbed screen lands: the
// application's title, and who is signed in. It asks for a sign-in whenever
// the session cannot be resumed.
class MainVC : public BaseVC, public LoginViewDelegate {
  public:
    // Tabs in their order.
    static constexpr int hotlistTab = 0;
    static constexpr int chatListTab = 1;
    static constexpr int notesTab = 2;
    static constexpr int memoTab = 3;
    static constexpr int settingsTab = 4;

    // The main screen whose view loaded last.
    static std::shared_ptr<MainVC> current();

    ~MainVC() override;

    std::weak_ptr<LoginViewDelegate> loginDelegate;
    int selectedTab = hotlistTab;

    void selectTab(int tab);
    // Presents the sign-in screen unless something is presented already.
    void presentLoginScreen();
    // Resumes nothing itself: presents the sign-in screen unless the delegate resumes the session.
    void checkSignIn();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void onLoginFinished() override;
    void onChangeScreenGeneration() override;

    // The line naming the signed-in user (empty while no one is).
    std::shared_ptr<ui::Label> userLabel;
    std::shared_ptr<ui::Label> titleLabel;

  private:
    void refresh();
};
