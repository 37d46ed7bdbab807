// The sign-out leaves nothing of the person but the saved id; a restart behind the lock resumes the
// session, or signs out with the ended-session text when the server no longer knows it.

#include <fstream>

#include "AppDelegateFixture.h"
#include "core/AppFunc.h"
#include "core/ChatData.h"
#include "core/StartViewController.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "platform/foundation/FileManager.h"

using namespace appdelegatetest;

namespace {

namespace fs = std::filesystem;

void writePersonsFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "the first person's";
}

class SignOutTest : public AppDelegateTest {
  protected:
    // A new run of the program on the same documents folder.
    void restart() {
        CommHandler::disconnectTcp();
        settle();
        application = std::make_shared<CheckIdleUIApplication>();
        ui::Application::setShared(application);
        ui::URLOpener::shared().installInto(*application);
        app = std::make_shared<AppDelegate>();
        application->setDelegate(app);
        launch();
    }
    void lockWithPin() {
        CommonFunc::savePin("135790");
        CommonFunc::setData("0", AppFunc::lastPinTypeKey);
        AppFunc::setPinActive(true);
    }
    fs::path folder() const { return ui::FileManager::documentsDirectory(); }
};

TEST_F(SignOutTest, NothingOfThePersonStaysButTheSavedIdAndTheDevicesToken) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han") << "saved with every sign-in";
    lockWithPin();
    CommonFunc::saveUserPw("cipher");
    CommonFunc::setData("00ff10", AppFunc::apnsPushKey);
    for (const char* file :
         {"CHATFILE/photo.jpg", "MESSAGE/77/report.pdf", "IMAGECACHE/4/jiwoo.jpg", "tempresized_0_photo.jpg"})
        writePersonsFile(folder() / file);
    writePersonsFile(folder() / "Contacts" / "device.vcf");
    KavroDataBaseHelper::updateChatAlarm("R000001", false);
    auto messages = std::make_shared<RP_ChatMessageList_R>();
    messages->setRoomId("R000001");
    auto message = std::make_shared<RP_ChatMessageItem_R>();
    message->setChatSequence(3);
    messages->setChatList(entity::ModelList<RP_ChatMessageItem_R>{message});
    ChatData::shared().add(messages);
    app->dataManager->chatRoomList->push_back(std::make_shared<RP_ChatRoomListItem_R>());
    app->loginManager->setLastErrorMessage("why the person was signed out");

    app->onLogout();

    for (const char* gone :
         {"CHATFILE", "MESSAGE", "IMAGECACHE", "tempresized_0_photo.jpg", KavroDataBaseHelper::fileName})
        EXPECT_FALSE(fs::exists(folder() / gone)) << gone;
    EXPECT_TRUE(fs::exists(folder() / "Contacts" / "device.vcf"))
        << "the device's contacts are not the person's";
    EXPECT_TRUE(KavroDataBaseHelper::isChatRommNoti("R000001")) << "the alarm switch went with the rooms";
    for (auto read :
         {CommonFunc::getPin, CommonFunc::getPattern, CommonFunc::getSavedUserPw, CommonFunc::getAesPw1})
        EXPECT_FALSE(read());
    EXPECT_FALSE(AppFunc::isPinActive());
    EXPECT_EQ(AppFunc::lastPinType(), "");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han");
    EXPECT_EQ(CommonFunc::getData(AppFunc::apnsPushKey), "00ff10");
    EXPECT_TRUE(ChatData::shared().chatData.empty());
    EXPECT_TRUE(app->dataManager->chatRoomList->empty());
    EXPECT_FALSE(app->loginManager->getUserId());
    EXPECT_EQ(app->loginManager->lastErrorMessage(), "why the person was signed out");
    EXPECT_EQ(root(), app->rootVC);

    // The next start asks for the password: no lock is left to show.
    restart();
    EXPECT_EQ(locksMade, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(root()));
}

TEST_F(SignOutTest, ALockWithNoOneBehindItIsClearedAtTheStart) {
    lockWithPin();  // left by an earlier version that signed out without clearing it
    launch();
    EXPECT_EQ(locksMade, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(root()));
    EXPECT_FALSE(CommonFunc::getPin());
    EXPECT_EQ(AppFunc::lastPinType(), "");
}

TEST_F(SignOutTest, ARestartBehindTheLockResumesTheLiveSession) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    lockWithPin();
    restart();
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    ASSERT_TRUE(waitFor([&] { return app->loginManager->isLogined(); })) << "resumed behind the lock";
    EXPECT_EQ(app->loginManager->getUserId(), "jiwoo.han");
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeLock>(root())) << "the lock still stands";
    EXPECT_FALSE(app->loginManager->lastErrorMessage());
}

TEST_F(SignOutTest, ARestartAfterTheServerEndedTheSessionSignsOutSayingSo) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    lockWithPin();
    CommonFunc::saveAesPw1("a-session-the-server-no-longer-knows");
    restart();
    ASSERT_TRUE(waitFor([&] { return !app->isLockScreenShown(); }));
    EXPECT_EQ(app->loginManager->lastErrorMessage(), localizedMessage("ALERT_SESSION_ENDED"));
    EXPECT_FALSE(app->loginManager->isReLoginPossible());
    EXPECT_FALSE(CommonFunc::getPin());
    EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han");
    EXPECT_EQ(root(), app->rootVC);
}

}  // namespace
