#pragma once

#include <cstdint>
#include <memory>

#include "core/AuthDelegates.h"
#include "core/BaseMainVC.h"
#include "platform/foundation/Notification.h"
#include "ui/base/BaseVC.h"

// The newer generation's main screen: a container for the tab controller (on a tablet, for the
// split screen of the chat-list and notes tabs), which asks for a sign-in whenever the session
// cannot be resumed and opens the note screens other screens ask for.
class MainVC : public BaseVC, public LoginViewDelegate {
  public:
    using Tab = BaseMainVC::Tab;
    static constexpr Tab hotlistTab = Tab::hotlist;
    static constexpr Tab chatListTab = Tab::chatlist;
    static constexpr Tab notesTab = Tab::note;
    static constexpr Tab memoTab = Tab::memo;
    static constexpr Tab settingsTab = Tab::setting;

    // The main screen whose view loaded last; empty before any, and once it is gone.
    static std::shared_ptr<MainVC> current();

    ~MainVC() override;

    // The child shown: a BaseMainVC, or on a tablet a PadMainVC.
    std::shared_ptr<ui::ViewController> currentVC;
    std::weak_ptr<LoginViewDelegate> loginDelegate;
    // The tab last asked for through selectTab (the hotlist at start).
    Tab selectedTab = Tab::hotlist;

    virtual void appDidBecomeActive(const ui::Notification& notification);
    // Presents the sign-in screen (queued) unless something is presented already.
    virtual void presentLoginScreen();
    virtual void selectTab(Tab tab);
    virtual void openNoteMenu(const ui::Value::List& catalogData);
    virtual void openNoteDetailMenu(const ui::Dictionary& userInfo);
    virtual void openNoteDetail(std::int64_t msgId);

    // Presents the sign-in screen unless the delegate resumes the session by itself.
    void checkSignIn();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void willMoveToParent(ui::ViewController* parent) override;

    void onLoginFinished() override {}
    void onChangeScreenGeneration() override;

  private:
    void showChild(std::shared_ptr<ui::ViewController> child);
    void stopObserving();
    bool observing_ = false;
};
