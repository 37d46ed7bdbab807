/*
 * Tests the modal service sheets: the camera picker, the contact picker, the mail and message
 * composers, the in-app browser and the open-in menu. Presenter presents them and records each
 * delegate call in events. SetUp clears the temporary folder, resets URLOpener and shows a new
 * Presenter in the harness. TearDown restores every class-level override the tests set. fakeSystem
 * installs a system handler that records targets in opened and reports success, and that handler
 * is what lets the composers send. makeSheet builds a sheet by name for any delegate, so the same
 * sheet runs answered by Presenter or by SilentDelegate.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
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
#include "platform/uikit/TextView.h"
#include "tests/support/ControllerHarness.h"
#include "tests/support/DevServerProcess.h"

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
    // One short line per delegate call, compared in order by the tests.
    std::vector<std::string> events;
    std::shared_ptr<Image> picked;
    std::optional<Contact> contact;

    // The picker is dismissed through itself, and the original image is kept for size checks.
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
        // Closes the contact picker through the presenter's own dismiss.
        dismiss(true);
    }
    void didFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                             const std::optional<std::string>&) override {
        // The result is logged as its integer. Here a Send gives "mail 2" and a Cancel gives 0.
        events.push_back("mail " + std::to_string(static_cast<int>(result)));
        dismiss(false);
    }
    void didFinishWithResult(MessageComposeViewController& controller, MessageComposeResult result) override {
        events.push_back("sms " + std::to_string(static_cast<int>(result)));
        dismiss(false);
    }
    // Only records the call. The browser is still expected to close after Done.
    void safariViewControllerDidFinish(SafariViewController&) override { events.push_back("browser done"); }
};

// A screen that answers none of its sheets, leaving their ends to the platform's defaults.
class SilentDelegate : public ImagePickerControllerDelegate,
                       public ContactPickerDelegate,
                       public MailComposeViewControllerDelegate,
                       public MessageComposeViewControllerDelegate {};

class PresentedServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // URLOpener is shared, so resetting it keeps one test's fake handler from reaching the
        // next.
        URLOpener::shared().reset();
        presenter = std::make_shared<Presenter>();
        harness.show(presenter);
    }
    void TearDown() override {
        // Each static override a test may set is cleared here, whether or not that test set it.
        Locale::setCurrent(std::nullopt);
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
        // The presentation is animated, and finishTransitions completes it before the test looks
        // at the screen.
        presenter->present(std::move(controller), true);
        harness.finishTransitions();
    }
    // A sheet the screens present, by name (camera, contacts, mail, sms, browser), answering
    // `delegate`.
    template <class Delegate>
    std::shared_ptr<ViewController> makeSheet(const std::string& name,
                                              const std::shared_ptr<Delegate>& delegate) {
        // The camera and contact sheets read their folder from a static setting, so it is set
        // before they are built.
        if (name == "camera") {
            ImagePickerController::setCameraFolder(folder);
            auto picker = std::make_shared<ImagePickerController>();
            picker->setSourceType(ImagePickerSourceType::camera);
            picker->setDelegate(delegate);
            return picker;
        }
        if (name == "contacts") {
            ContactStore::setFolder(folder);
            auto picker = std::make_shared<ContactPickerViewController>();
            picker->setDelegate(delegate);
            return picker;
        }
        if (name == "mail") {
            auto mail = std::make_shared<MailComposeViewController>();
            mail->setToRecipients({"kim@example.com"});
            mail->setMailComposeDelegate(delegate);
            return mail;
        }
        if (name == "sms") {
            auto sms = std::make_shared<MessageComposeViewController>();
            sms->setRecipients({"010-1234-5678"});
            sms->setMessageComposeDelegate(delegate);
            return sms;
        }
        // Every other name, "browser" included, builds the in-app browser.
        auto browser = std::make_shared<SafariViewController>(*URL::fromString("https://conf.example.com/"));
        // setDelegate is attached only when Delegate is a SafariViewControllerDelegate.
        // SilentDelegate is not, and without this check the call would not compile for it.
        if constexpr (std::is_base_of_v<SafariViewControllerDelegate, Delegate>) {
            browser->setDelegate(delegate);
        }
        return browser;
    }
    void picture(const std::string& name) {
        // Screenshots go to the build folder's screens directory under the given name.
        const auto screens = testsupport::DevServerProcess::buildFolder() / "screens";
        fs::create_directories(screens);
        ASSERT_TRUE(harness.snapshot()->writePng(screens / (name + ".png")));
    }

    fs::path folder = fs::temp_directory_path() / ("kavro-presented-test-" + std::to_string(::getpid()));
    test::ControllerHarness harness;
    std::shared_ptr<Presenter> presenter;
    std::vector<std::string> opened;
};

TEST_F(PresentedServicesTest, CameraHandsBackTheChosenPicture) {
    ImagePickerController::setCameraFolder(folder);
    // The folder holds one PNG and one text file, and pictures() lists only the PNG.
    ASSERT_TRUE(Image::filled(Color::redColor(), {64, 48})->writePng(folder / "shot1.png"));
    FileManager::writeAtomically(folder / "readme.txt", "not a picture");
    ASSERT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));

    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(ImagePickerSourceType::camera);
    picker->setDelegate(presenter);
    present(picker);
    // The expected list has one entry, the PNG.
    EXPECT_EQ(picker->pictures(), std::vector<fs::path>{folder / "shot1.png"});
    ASSERT_TRUE(harness.tapText("shot1.png"));
    harness.finishTransitions();

    EXPECT_EQ(presenter->events, std::vector<std::string>{"picked shot1.png"});
    ASSERT_TRUE(presenter->picked);
    EXPECT_EQ(presenter->picked->pixelWidth(), 64);
    // After picking, the picker has closed itself.
    EXPECT_EQ(presenter->presentedViewController(), nullptr);

    // Forcing the camera off does not affect the photo library source.
    ImagePickerController::setCameraAvailable(false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary));
}

TEST_F(PresentedServicesTest, ContactPickerListsTheStoreWithoutPermission) {
    ContactStore::setFolder(folder);
    // Authorization is granted only to save the contact. With it denied afterwards, the picker
    // still lists the store.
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
    // Until a system handler exists nothing takes mailto:, so the mail composer cannot send.
    EXPECT_FALSE(MailComposeViewController::canSendMail());  // nothing takes mailto: yet
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    fakeSystem();
    ASSERT_TRUE(MailComposeViewController::canSendMail());

    auto mail = std::make_shared<MailComposeViewController>();
    mail->setToRecipients({"kim@example.com"});
    mail->setSubject("Weekly report");
    // An HTML body is sent as its plain text, entity decoded and then percent-encoded, so "Hello &
    // welcome" becomes Hello%20%26%20welcome.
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

    // Only the sent mail opened a URL. The cancelled message opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{
                          "mailto:kim@example.com?subject=Weekly%20report&body=Hello%20%26%20welcome"});
    EXPECT_EQ(presenter->events, (std::vector<std::string>{"mail 2", "sms 0"}));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(PresentedServicesTest, ASheetWhoseScreenLeavesItsCancelUnansweredStillCloses) {
    auto silent = std::make_shared<SilentDelegate>();
    // Presented with a delegate that implements none of the finishing calls, each sheet still
    // closes on Cancel.
    for (const char* name : {"camera", "contacts", "mail", "sms"}) {
        SCOPED_TRACE(name);
        present(makeSheet(name, silent));
        ASSERT_TRUE(presenter->presentedViewController());
        ASSERT_TRUE(harness.tapText("Cancel"));
        harness.finishTransitions();
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
    }
}

// Escape closes what Cancel closes; a composer is one (Composer): with text typed in its body,
// Escape only ends editing, however often it comes, and the text stays.
TEST_F(PresentedServicesTest, EscapeClosesWhatCancelCloses) {
    fakeSystem();
    struct Case {
        const char* sheet;
        bool composer;  // its body takes the keys as it opens
        const char* typed;
        std::vector<std::string> told;  // none: it stays
    };
    // A composer's body takes focus as it opens. With it empty, one Escape closes the sheet. With
    // text typed, Escape only ends editing and the sheet stays. The contact picker closes without
    // telling the Presenter, which has no cancel method for it.
    const std::vector<Case> cases{
        {"camera", false, "", {"picker cancelled"}},
        {"contacts", false, "", {}},
        {"mail", true, "", {"mail 0"}},
        {"sms", true, "", {"sms 0"}},
        {"mail", true, "회의 자료 보냅니다", {}},
        {"sms", true, "회의 자료 보냅니다", {}},
        {"browser", false, "", {"browser done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.typed);
        presenter->events.clear();
        present(makeSheet(c.sheet, presenter));
        const auto body = harness.findFirst<TextView>();
        ASSERT_EQ(c.composer, body && body->isFirstResponder());
        ASSERT_EQ(harness.firstResponder() != nullptr, c.composer);
        // The sheet is expected to stay whenever text was typed, meaning the string's first
        // character is not the terminator.
        const bool stays = *c.typed;
        if (stays) {
            ASSERT_TRUE(harness.type(c.typed));
        }
        // Two presses show that a repeated Escape does not close a composer whose body holds text.
        for (int escape = 0; escape < (stays ? 2 : 1); ++escape) {
            // As the desktop host hands the key on.
            EXPECT_TRUE(Responder::pressKey(keyInputEscape));
            harness.finishTransitions();
        }
        EXPECT_EQ(presenter->presentedViewController() != nullptr, stays);
        EXPECT_EQ(presenter->events, c.told);
        if (stays) {
            EXPECT_FALSE(body->isFirstResponder());
            EXPECT_EQ(body->text(), c.typed);
            picture(std::string("services_composer_typed_") + c.sheet);
            // A sheet that stayed is dismissed by hand so the next case starts with nothing
            // presented.
            presenter->dismiss(false);
            harness.finishTransitions();
        }
    }
    // With nothing presented nobody takes Escape.
    EXPECT_FALSE(Responder::pressKey(keyInputEscape));
}

TEST_F(PresentedServicesTest, SheetsSpeakTheDevicesLanguage) {
    // The Korean locale changes every sheet's titles and buttons. Each case looks for its listed
    // texts and saves a screenshot.
    Locale::setCurrent("ko_KR");
    fakeSystem();
    struct Case {
        const char* sheet;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"camera", {"카메라", "취소", "찍을 사진이 없습니다"}},
        {"contacts", {"연락처", "취소"}},
        {"mail", {"새로운 메시지", "취소", "보내기", "받는 사람: kim@example.com"}},
        {"sms", {"새로운 메시지", "취소", "보내기", "받는 사람: 010-1234-5678"}},
        {"browser", {"완료", "브라우저에서 https://conf.example.com/ 주소를 여는 중입니다."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        present(makeSheet(c.sheet, presenter));
        for (const auto& text : c.shown) {
            EXPECT_TRUE(harness.findByText(text)) << text;
        }
        picture(std::string("services_sheet_ko_") + c.sheet);
        presenter->dismiss(false);
        harness.finishTransitions();
    }
}

TEST(ComposeURLTest, FieldsCannotAddFieldsOfTheirOwn) {
    struct Case {
        std::string url;
        std::string expected;
    };
    // Each recipient is percent-encoded, so its spaces, ?, = and & cannot begin new fields.
    // Several recipients are joined by commas. A message body's newline becomes %0D%0A. Empty
    // fields are left out, so the mail has only cc and subject after the ?.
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
    // Presenting the browser hands its URL to the system handler, which records it in opened.
    EXPECT_TRUE(browser->didOpen());
    ASSERT_TRUE(harness.tapText("Done"));
    harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"browser done"});
    EXPECT_EQ(presenter->presentedViewController(), nullptr);

    FileManager::writeAtomically(folder / "minutes.docx", "doc");
    auto document = DocumentInteractionController::interactionControllerWithURL(
        URL::fileURL((folder / "minutes.docx").string()));
    // A local file is handed on by its path and the call returns true. A remote URL is refused and
    // opens nothing.
    EXPECT_TRUE(document->presentOpenInMenuFromRect({0, 0, 320, 100}, presenter->view(), true));
    auto remote =
        DocumentInteractionController::interactionControllerWithURL(*URL::fromString("https://x.y/z.pdf"));
    EXPECT_FALSE(remote->presentOpenInMenuFromRect({0, 0, 320, 100}, presenter->view(), true));

    EXPECT_EQ(opened, (std::vector<std::string>{"https://conf.example.com/sso?t=abc",
                                                (folder / "minutes.docx").string()}));
}

}  // namespace
}  // namespace ui
