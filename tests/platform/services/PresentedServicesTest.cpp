#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/services/ComposeURL.h"
#include "platform/services/ContactPickerViewController.h"
#include "platform/services/ContactStore.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/services/SafariViewController.h"
#include "platform/services/URLOpener.h"
#include "tests/support/ControllerHarness.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// A screen that presents the services and is their delegate, as the application's screens are.
class Presenter : public ViewController,
                  public ImagePickerControllerDelegate,
                  public ContactPickerDelegate,
                  public MailComposeViewControllerDelegate,
                  public MessageComposeViewControllerDelegate,
                  public SafariViewControllerDelegate {
  public:
    std::vector<std::string> events;
    std::shared_ptr<Image> picked;
    std::optional<Contact> contact;

    void didFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerInfo& info) override {
        events.push_back("picked " + info.imageURL->filename().string());
        picked = info.originalImage;
        picker.dismiss(true);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        events.push_back("picker cancelled");
        picker.dismiss(true);
    }
    void didSelectContact(ContactPickerViewController& picker, const Contact& c) override {
        events.push_back("contact " + c.givenName);
        contact = c;
        dismiss(true);
    }
    void didFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                             const std::optional<std::string>&) override {
        events.push_back("mail " + std::to_string(static_cast<int>(result)));
        dismiss(false);
    }
    void didFinishWithResult(MessageComposeViewController& controller, MessageComposeResult result) override {
        events.push_back("sms " + std::to_string(static_cast<int>(result)));
        dismiss(false);
    }
    void safariViewControllerDidFinish(SafariViewController&) override { events.push_back("browser done"); }
};

class PresentedServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        URLOpener::shared().reset();
        presenter = std::make_shared<Presenter>();
        harness.show(presenter);
    }
    void TearDown() override {
        URLOpener::shared().reset();
        ImagePickerController::setCameraAvailable(std::nullopt);
        ImagePickerController::setCameraFolder(std::nullopt);
        MailComposeViewController::setCanSendMail(std::nullopt);
        ContactStore::reset();
        fs::remove_all(folder);
    }
    void fakeSystem() {
        URLOpener::shared().setSystemHandler([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    void present(std::shared_ptr<ViewController> controller) {
        presenter->present(std::move(controller), true);
        harness.finishTransitions();
    }

    fs::path folder = fs::temp_directory_path() / ("kavro-presented-test-" + std::to_string(::getpid()));
    test::ControllerHarness harness;
    std::shared_ptr<Presenter> presenter;
    std::vector<std::string> opened;
};

TEST_F(PresentedServicesTest, CameraHandsBackTheChosenPicture) {
    ImagePickerController::setCameraFolder(folder);
    ASSERT_TRUE(Image::filled(Color::redColor(), {64, 48})->writePng(folder / "shot1.png"));
    FileManager::writeAtomically(folder / "readme.txt", "not a picture");
    ASSERT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));

    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(ImagePickerSourceType::camera);
    picker->setDelegate(presenter);
    present(picker);
    EXPECT_EQ(picker->pictures(), std::vector<fs::path>{folder / "shot1.png"});
    ASSERT_TRUE(harness.tapText("shot1.png"));
    harness.finishTransitions();

    EXPECT_EQ(presenter->events, std::vector<std::string>{"picked shot1.png"});
    ASSERT_TRUE(presenter->picked);
    EXPECT_EQ(presenter->picked->pixelWidth(), 64);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);

    ImagePickerController::setCameraAvailable(false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary));
}

TEST_F(PresentedServicesTest, ContactPickerListsTheStoreWithoutPermission) {
    ContactStore::setFolder(folder);
    ContactStore::setAuthorizationStatus(ContactAuthorizationStatus::authorized);
    Contact c;
    c.givenName = "Seo-yeon";
    c.familyName = "Park";
    c.phoneNumbers = {{ContactLabel::mobile, "010-2222-3333"}};
    ContactSaveRequest save;
    save.addContact(c);
    ASSERT_TRUE(ContactStore().execute(save));
    ContactStore::setAuthorizationStatus(ContactAuthorizationStatus::denied);

    auto picker = std::make_shared<ContactPickerViewController>();
    picker->setDelegate(presenter);
    present(picker);
    ASSERT_TRUE(harness.tapText("Seo-yeon Park"));
    harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"contact Seo-yeon"});
    EXPECT_EQ(presenter->contact->phoneNumbers.front().value, "010-2222-3333");
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(PresentedServicesTest, ComposersSendThroughTheURLOpener) {
    EXPECT_FALSE(MailComposeViewController::canSendMail());  // nothing takes mailto: yet
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    fakeSystem();
    ASSERT_TRUE(MailComposeViewController::canSendMail());

    auto mail = std::make_shared<MailComposeViewController>();
    mail->setToRecipients({"kim@example.com"});
    mail->setSubject("Weekly report");
    mail->setMessageBody("<p>Hello &amp; welcome</p>", true);
    mail->setMailComposeDelegate(presenter);
    present(mail);
    EXPECT_TRUE(harness.findByText("To: kim@example.com"));
    ASSERT_TRUE(harness.tapText("Send"));
    harness.finishTransitions();

    auto sms = std::make_shared<MessageComposeViewController>();
    sms->setRecipients({"010-1234-5678"});
    sms->setMessageComposeDelegate(presenter);
    present(sms);
    ASSERT_TRUE(harness.tapText("Cancel"));
    harness.finishTransitions();

    EXPECT_EQ(opened, std::vector<std::string>{
                          "mailto:kim@example.com?subject=Weekly%20report&body=Hello%20%26%20welcome"});
    EXPECT_EQ(presenter->events, (std::vector<std::string>{"mail 2", "sms 0"}));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST(ComposeURLTest, FieldsCannotAddFieldsOfTheirOwn) {
    struct Case {
        std::string url;
        std::string expected;
    };
    const Case cases[] = {
        {ComposeURL::sms({"+82 10-1234"}, ""), "sms:+82%2010-1234"},
        {ComposeURL::sms({"010?body=spam"}, "hi\nthere"), "sms:010%3Fbody%3Dspam?body=hi%0D%0Athere"},
        {ComposeURL::sms({"010", "011"}, ""), "sms:010,011"},
        {ComposeURL::mailto({"a@b.c", "x&cc=evil@d.e"}, {"c@d.e"}, {}, "s?x", ""),
         "mailto:a@b.c,x%26cc%3Devil@d.e?cc=c@d.e&subject=s%3Fx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.url, c.expected);
    }
}

TEST_F(PresentedServicesTest, InAppBrowserAndOpenInHandPagesAndFilesToTheSystem) {
    fakeSystem();
    auto browser =
        std::make_shared<SafariViewController>(*URL::fromString("https://conf.example.com/sso?t=abc"));
    browser->setDelegate(presenter);
    present(browser);
    EXPECT_TRUE(browser->didOpen());
    ASSERT_TRUE(harness.tapText("Done"));
    harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"browser done"});
    EXPECT_EQ(presenter->presentedViewController(), nullptr);

    FileManager::writeAtomically(folder / "minutes.docx", "doc");
    auto document = DocumentInteractionController::interactionControllerWithURL(
        URL::fileURL((folder / "minutes.docx").string()));
    EXPECT_TRUE(document->presentOpenInMenuFromRect({0, 0, 320, 100}, presenter->view(), true));
    auto remote =
        DocumentInteractionController::interactionControllerWithURL(*URL::fromString("https://x.y/z.pdf"));
    EXPECT_FALSE(remote->presentOpenInMenuFromRect({0, 0, 320, 100}, presenter->view(), true));

    EXPECT_EQ(opened, (std::vector<std::string>{"https://conf.example.com/sso?t=abc",
                                                (folder / "minutes.docx").string()}));
}

}  // namespace
}  // namespace ui
