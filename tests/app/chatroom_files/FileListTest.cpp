// The attached-file list against the development server, run beside the tests as its own program:
// files of a message are put in the server's attachment folder, the list fetches what is missing.

#include <gtest/gtest.h>

#include "chatroom/AlbumViewController.h"
#include "chatroom/files/FileListViewController.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/NoteMessageModels.h"
#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/services/ServiceLog.h"
#include "platform/uikit/AlertController.h"
#include "tests/app/signin_lock/LockTestSupport.h"
#include "ui/views/NewWebViewViewController.h"

namespace {

namespace fs = std::filesystem;
// The message the list is opened for; besides being set as the list's msgId, it names the local
// folder a file lands in, documents/MESSAGE/4242, and the picture pager is expected to carry it
// on.
constexpr std::int64_t kMsg = 4242;

// Counts the downloads that go out, and lets everything through.
class CountingChannel : public TcpChannel {
  public:
    // Adds one for every request passed through this channel, of any kind, before handing it on
    // unchanged to the base TcpChannel. Tests take the count after the list is open and compare it
    // after a tap, so an equal count means the tap sent nothing.
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        ++requests;
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    // Starts at 0 for each test, since SetUp makes a fresh channel.
    int requests = 0;
};

// Builds one attachment row as the message detail hands it over, always marked new. With mobile
// false the list must refuse it with a warning and never download; size defaults to 0 bytes.
std::shared_ptr<RP_GetMessageListItem_File_R> file(const std::string& name, bool mobile = true,
                                                   std::int64_t size = 0) {
    auto f = std::make_shared<RP_GetMessageListItem_File_R>();
    f->setName(name);
    f->setSize(size);
    f->setIsMobile(mobile);
    f->setIsNew(true);
    return f;
}

class FileListTest : public locktest::LockTest {
  protected:
    // No seed is passed here, unlike the room tests; the files these tests need are written
    // straight into the server's state by serverHas.
    static void SetUpTestSuite() { startServer({.name = "file-list-test"}); }

    void SetUp() override {
        LockTest::SetUp();
        // The virtual clock is set before signIn, so sign-in and every timer later in the test run
        // on the same fixed time.
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'796'083'200.0));
        signIn();
        // Installed only after signIn, so the sign-in's own requests are not counted.
        channel = std::make_shared<CountingChannel>();
        TcpChannel::setCurrent(channel);
        root = std::make_shared<ui::ViewController>();
        app->harness.show(root);
        // Cleared so openedDocuments sees only what this test opened.
        ui::ServiceLog::clear();
    }
    void TearDown() override {
        // The list is dismissed and the run loop settled while the channel and root still exist.
        // Only then is the current channel unset before the base teardown, and the real clock
        // comes back last.
        if (list)
            list->dismiss(false);
        app->harness.settle();
        list.reset();
        root.reset();
        TcpChannel::setCurrent(nullptr);
        LockTest::TearDown();
        ui::RunLoop::main().useRealClock();
    }

    // The message detail's way in.
    void open(entity::ModelList<RP_GetMessageListItem_File_R> files) {
        // msgId and files are set before presenting, because the list's rows and local paths come
        // from them when it appears.
        list = std::make_shared<FileListViewController>();
        list->msgId = kMsg;
        list->files = std::move(files);
        root->present(list, false);
        app->harness.finishTransitions();
        app->harness.settle();
    }
    // The cell at a row of section 0, cast to FileInfoView; null when the cell is not one.
    std::shared_ptr<FileInfoView> row(long index) {
        return std::dynamic_pointer_cast<FileInfoView>(
            list->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath{0, index}));
    }
    // Taps the size text, the part of a row that opens its file; a tap on the icon opens nothing,
    // as IconTapOpensNothing checks.
    void tapName(long index) { app->harness.tap(row(index)->fileSizeTextView); }
    // Where the list keeps a downloaded file. local("") ends in a separator, so its parent_path()
    // is the message folder itself.
    fs::path local(const std::string& name) const {
        return documents / "MESSAGE" / std::to_string(kMsg) / name;
    }
    static void serverHas(const std::string& name, const std::string& bytes) {
        // Folder "1" under the server's state holds message attachments, as opposed to the chat
        // files kept under folder "5".
        const auto folder = server().state() / "files" / "1";
        fs::create_directories(folder);
        ASSERT_TRUE(ui::FileManager::writeAtomically(folder / name, bytes));
    }
    // Details of the "documents" service-log entries, one for each document the list handed to the
    // system to open.
    std::vector<std::string> openedDocuments() const {
        std::vector<std::string> out;
        for (const auto& e : ui::ServiceLog::entries("documents"))
            out.push_back(e.detail);
        return out;
    }

    std::shared_ptr<CountingChannel> channel;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<FileListViewController> list;
};

TEST_F(FileListTest, RowsShowNameSizeAndClearMarks) {
    open({file("계획서.pdf", true, 2048), file("notes.txt", true, 10)});
    ASSERT_EQ(list->overScrollTableView->numberOfRowsInSection(0), 2);
    auto first = row(0);
    EXPECT_EQ(first->fileNameTextView->text(), "계획서.pdf");
    EXPECT_FALSE(first->fileSizeTextView->text().empty());
    EXPECT_TRUE(first->newImageView->isHidden());  // marks are cleared when the list appears
    EXPECT_TRUE(first->checkImageView->isHidden());
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TEXTADDEDFILELIST")));
    app->harness.tap(list->titleBar->backButton);
    app->harness.finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(FileListTest, PresentPdfOpensAtOnceWithoutRequest) {
    ASSERT_TRUE(ui::FileManager::createDirectory(local("").parent_path()));
    // The file is already local, so the tap must open it at once in the web page and add no
    // request.
    ASSERT_TRUE(ui::FileManager::writeAtomically(local("plan.pdf"), "%PDF-1.4"));
    open({file("plan.pdf")});
    const int before = channel->requests;
    tapName(0);
    app->harness.finishTransitions();
    auto page = std::dynamic_pointer_cast<NewWebViewViewController>(list->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleStr, "plan.pdf");
    EXPECT_EQ(page->startURL->path(), local("plan.pdf").string());
    EXPECT_EQ(channel->requests, before);
}

TEST_F(FileListTest, PicturesOpenThePagerByLowerCasedExtension) {
    // The upper-case ".JPG" must still be taken as a picture, since the extension is lower-cased
    // before it is matched.
    open({file("PHOTO.JPG", true, 300)});
    tapName(0);
    app->harness.finishTransitions();
    auto album = std::dynamic_pointer_cast<AlbumViewController>(list->presentedViewController());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->imageType, FileDownLoadManager::destMessage);
    EXPECT_EQ(album->msgId, kMsg);
    ASSERT_EQ(album->files->size(), 1u);
    EXPECT_EQ((*album->files)[0]->uniqueFileName(), "PHOTO.JPG");
    EXPECT_FALSE(fs::exists(local("PHOTO.JPG")));  // the pager fetches it, the list writes nothing
}

// Escape leaves a message's picture as the pager's back button does, back to the list.
TEST_F(FileListTest, EscapeLeavesThePicture) {
    open({file("PHOTO.JPG", true, 300)});
    tapName(0);
    app->harness.finishTransitions();
    ASSERT_TRUE(std::dynamic_pointer_cast<AlbumViewController>(list->presentedViewController()));
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    app->harness.finishTransitions();
    EXPECT_FALSE(list->presentedViewController());
    EXPECT_TRUE(list->view()->window());
}

TEST_F(FileListTest, MissingDocumentDownloadsLandsAndOpensTheMenu) {
    // The length form keeps exactly 12 bytes, matching the size declared for the row, and keeps
    // any zero byte from cutting the string short.
    serverHas("회의록.docx", std::string("PK\x03\x04 minutes", 12));
    open({file("회의록.docx", true, 12)});
    tapName(0);
    // The loading view shows right after the tap, before the download has answered.
    EXPECT_FALSE(delegate->loadingView->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return list->documentController != nullptr; }));
    EXPECT_EQ(ui::FileManager::read(local("회의록.docx")), std::string("PK\x03\x04 minutes", 12));
    EXPECT_EQ(list->documentController->url().path(), local("회의록.docx").string());
    EXPECT_EQ(openedDocuments(), std::vector<std::string>{local("회의록.docx").string()});
    waitForOverlayGone();
    EXPECT_TRUE(!delegate->loadingView->superview() || delegate->loadingView->isHidden());
}

TEST_F(FileListTest, RefusedAnswerLeavesNothingButEndsTheWait) {
    open({file("budget.xlsx")});
    auto f = (*list->files)[0];
    list->startLoadingView();
    // A direct answer with a result other than "svok", keyed to the row's file as a real download
    // would be; it must write nothing, open nothing and still end the wait.
    list->responseTcpData(0, 4, std::string("sve0"), std::string("bytes"), false, std::nullopt,
                          RequestKey(f));
    app->harness.settle();
    EXPECT_FALSE(fs::exists(local("budget.xlsx")));
    EXPECT_EQ(list->documentController, nullptr);
    EXPECT_TRUE(openedDocuments().empty());
    waitForOverlayGone();
    EXPECT_TRUE(!delegate->loadingView->superview() || delegate->loadingView->isHidden());
}

TEST_F(FileListTest, IconTapOpensNothing) {
    serverHas("icon.docx", "data");
    open({file("icon.docx")});
    const int before = channel->requests;
    app->harness.tap(row(0)->fileImageView);
    app->harness.advance(0.5);
    EXPECT_EQ(channel->requests, before);
    EXPECT_EQ(list->presentedViewController(), nullptr);
}

TEST_F(FileListTest, NotForMobileShowsDialogAndNeverDownloads) {
    serverHas("secret.hwp", "data");
    open({file("secret.hwp", false)});
    const int before = channel->requests;
    tapName(0);
    app->harness.advance(0.5);
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGNOTMOBILEFILE")));
    // Time for the warning to pass, after which the count must still be unchanged.
    app->harness.advance(2);
    EXPECT_EQ(channel->requests, before);
    EXPECT_FALSE(fs::exists(local("secret.hwp")));
}

// A server name is joined to the message folder only as a plain file name.
TEST_F(FileListTest, NamesThatLeaveTheFolderAreRefused) {
    // Each name has a separator, a parent step or is absolute. The tap must send nothing, and even
    // a direct "svok" answer for the row must not write outside the message folder.
    for (const std::string name : {"../escape.docx", "a/b.pdf", "..", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        open({file(name)});
        const int before = channel->requests;
        tapName(0);
        app->harness.advance(0.5);
        EXPECT_EQ(channel->requests, before);
        EXPECT_EQ(list->presentedViewController(), nullptr);
        EXPECT_TRUE(openedDocuments().empty());
        // Even an answer for it writes nothing.
        list->responseTcpData(0, 4, std::string("svok"), std::string("x"), false, std::nullopt,
                              RequestKey((*list->files)[0]));
        EXPECT_FALSE(fs::exists(documents / "escape.docx"));
        EXPECT_FALSE(fs::exists(documents / "MESSAGE" / "escape.docx"));
        // Dismissed for each name, so the next open presents a fresh list.
        list->dismiss(false);
        app->harness.settle();
    }
}

TEST_F(FileListTest, Pictures) {
    for (auto idiom : {ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad}) {
        // On the second pass the phone run is torn down by hand and the app started again as a
        // tablet. Sign-in, the same counting channel and a new root follow in SetUp's order.
        if (idiom == ui::UserInterfaceIdiom::pad) {
            list->dismiss(false);
            list.reset();
            TcpChannel::setCurrent(nullptr);
            LockTest::TearDown();
            start(idiom);
            signIn();
            TcpChannel::setCurrent(channel);
            root = std::make_shared<ui::ViewController>();
            app->harness.show(root);
        }
        // Four rows for the picture: an overlong name, a 3 MiB size (3 × 1'048'576), an upper-case
        // picture extension and one file not for mobile.
        open({file("2026 사업계획서 최종본 수정안 검토용 배포판.pdf", true, 3'145'728),
              file("회의록.docx", true, 48'213), file("현장 사진.JPG", true, 1'024'000),
              file("설계도면.dwg", false, 9'000'000)});
        // The image is written as file_list_phone.png on the first pass and file_list_tablet.png
        // on the second.
        const auto name =
            std::string("file_list_") + (idiom == ui::UserInterfaceIdiom::pad ? "tablet" : "phone");
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / (name + ".png")));
    }
}

}  // namespace
