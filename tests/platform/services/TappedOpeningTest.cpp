#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/services/OpeningAlert.h"
#include "platform/services/WebView.h"
#include "tests/platform/services/DesktopStandIn.h"
#include "tests/platform/services/PageLinkTap.h"
#include "tests/platform/services/PageScreen.h"
#include "tests/support/ControllerHarness.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TemporaryFolder.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

using test::PageScreen;

// Should a tap wait for a writer on one of the FIFOs, opens and closes their writing end once the
// tap has taken far longer than any check (so the tap ends, with end of file) and remembers it:
// only a reader stuck on a FIFO lets that open succeed.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(std::vector<fs::path> fifos) : fifos_(std::move(fifos)) {
        thread_ = std::thread([this] { watch(); });
    }
    ~FifoWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool sawAReader() const {
        std::lock_guard lock(mutex_);
        return sawAReader_;
    }

  private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
            return;
        }
        while (!done_) {
            for (const auto& fifo : fifos_) {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    sawAReader_ = true;
                    ::close(fd);
                }
            }
            changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
        }
    }

    std::vector<fs::path> fifos_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool sawAReader_ = false;
    std::thread thread_;
};

class TappedOpeningTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.show(screen); }
    void TearDown() override { Locale::setCurrent(std::nullopt); }

    // The page screen over the first, showing `html`.
    std::shared_ptr<PageScreen> showPage(const std::string& html) {
        auto page = std::make_shared<PageScreen>();
        screen->present(page, false);
        harness.finishTransitions();
        page->webView->loadHTMLString(html, URL::fileURL(folder.path().string() + "/"));
        harness.settle();
        return page;
    }
    void tapLink(PageScreen& page, std::size_t index) {
        const auto links = page.webView->page().links;
        ASSERT_LT(index, links.size());
        ASSERT_TRUE(test::tapPageLink(harness, *page.webView, links[index]));
        harness.finishTransitions();
    }
    void openIn(const fs::path& file) {
        DocumentInteractionController::interactionControllerWithURL(URL::fileURL(file.string()))
            ->presentOpenInMenuFromRect({0, 0, 320, 100}, screen->view(), true);
        harness.finishTransitions();
    }
    // Closes the alert in front with its one button, whose title is `ok`.
    void dismissAlert(const std::string& ok = "OK") {
        ASSERT_TRUE(harness.tapAlertAction(ok));
        EXPECT_FALSE(harness.topAlert());
    }
    void picture(const std::string& name) {
        const auto screens = testsupport::DevServerProcess::buildFolder() / "screens";
        fs::create_directories(screens);
        EXPECT_TRUE(harness.snapshot()->writePng(screens / ("services_" + name + ".png")));
    }
    fs::path write(const std::string& name, const std::string& content) {
        auto file = folder.path() / name;
        EXPECT_TRUE(FileManager::writeAtomically(file, content));
        return file;
    }

    testsupport::TemporaryFolder folder{"kavro-tapped"};
    test::ControllerHarness harness;
    test::DesktopStandIn desktop;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
};

struct LinkCase {
    const char* address;
    const char* locale;
    const char* told;
    const char* ok;
    const char* handed = nullptr;  // what the desktop is asked to open, where not the address
};

TEST_F(TappedOpeningTest, ALinkNothingOnTheComputerOpensIsToldInThePersonsLanguage) {
    const LinkCase cases[] = {
        {"https://wiki.kavro.example/start", "en_US",
         "No browser could open https://wiki.kavro.example/start.", "OK"},
        {"http://intra.kavro.example", "ko_KR",
         "http://intra.kavro.example 주소를 열 수 있는 브라우저가 없습니다.", "확인"},
        {"tel://02-555-1010", "ko_KR",
         "이 컴퓨터에는 02-555-1010 번호로 전화를 걸 수 있는 응용 프로그램이 없습니다.", "확인"},
        {"tel:+82%202%20555%201010", "ja_JP",
         "このコンピューターには +82 2 555 1010 に電話をかけられるアプリケーションがありません。", "OK"},
        // A number written with spaces goes to the desktop as a URL; the person hears it as written.
        {"tel://+82 (2) 555-1010", "en_US", "No application on this computer can call +82 (2) 555-1010.",
         "OK", "tel://+82%20(2)%20555-1010"},
        {"mailto:kim@kavro.example", "zh_CN", "此计算机上没有可以打开此链接的应用程序。", "确定"},
        {"sms:01020091010", "en_US", "No application on this computer can open this link.", "OK"},
        {"trelmo://?empId=kim", "en_US", "No application on this computer can open this link.", "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Locale::setCurrent(c.locale);
        desktop.handed.clear();
        openTappedLink(c.address, screen->view());
        harness.finishTransitions();
        EXPECT_EQ(desktop.handed, std::vector<std::string>{c.handed ? c.handed : c.address});
        EXPECT_EQ(harness.alertTexts(), (std::vector<std::string>{c.told, c.ok}));
        if (std::string(c.address) == "tel://02-555-1010") {
            picture("link_no_application_call_ko");
        }
        dismissAlert(c.ok);
    }
}

TEST_F(TappedOpeningTest, APageLinkNothingOpensIsToldAsWell) {
    auto page = showPage(
        "<p><a href=\"https://wiki.kavro.example/guide\">Read the guide</a></p>"
        "<p><a href=\"tel:0212345678\">Call the office</a></p>");
    tapLink(*page, 0);
    EXPECT_EQ(harness.alertTexts(),
              (std::vector<std::string>{"No browser could open https://wiki.kavro.example/guide.", "OK"}));
    picture("page_link_no_browser");
    dismissAlert();
    tapLink(*page, 1);
    EXPECT_EQ(harness.alertTexts(),
              (std::vector<std::string>{"No application on this computer can call 0212345678.", "OK"}));
    dismissAlert();
    EXPECT_EQ(desktop.handed,
              (std::vector<std::string>{"https://wiki.kavro.example/guide", "tel:0212345678"}));
}

TEST_F(TappedOpeningTest, ALinkTheComputerOpensIsOpenedWithoutAWord) {
    desktop.opens = true;
    std::vector<std::string> ownScheme;
    Application::shared()->registerURLHandler("kavrooffice", [&ownScheme](const std::string& url) {
        ownScheme.push_back(url);
        return true;
    });
    for (const char* address :
         {"https://wiki.kavro.example/start", "tel://02-555-1010", "tel://+82 (2) 555-1010 #12",
          "mailto:kim@kavro.example", "trelmo://?empId=kim", "kavrooffice://login"}) {
        openTappedLink(address, screen->view());
        harness.finishTransitions();
        EXPECT_FALSE(harness.topAlert()) << address;
    }
    auto page = showPage("<p><a href=\"https://wiki.kavro.example/guide\">Read the guide</a></p>");
    tapLink(*page, 0);
    EXPECT_FALSE(harness.topAlert());
    EXPECT_EQ(desktop.handed,
              (std::vector<std::string>{"https://wiki.kavro.example/start", "tel://02-555-1010",
                                        // A number written with spaces is still called.
                                        "tel://+82%20(2)%20555-1010%20%2312", "mailto:kim@kavro.example",
                                        "trelmo://?empId=kim", "https://wiki.kavro.example/guide"}));
    EXPECT_EQ(ownScheme, std::vector<std::string>{"kavrooffice://login"});
}

TEST_F(TappedOpeningTest, APageLinkToWhatIsNotARegularFileSaysTheFileIsNotThereAndNeverWaits) {
    // A FIFO without a name's type (the page sniffs it for a PDF), and one named as a text (the
    // page would read it); a folder; a file that is gone.
    const auto pipe = folder.path() / "minutes";
    const auto textPipe = folder.path() / "notes.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(textPipe.c_str(), 0600), 0);
    const auto subfolder = folder.make("reports");
    const auto gone = folder.path() / "gone.pdf";
    const std::vector<fs::path> targets{pipe, textPipe, subfolder, gone};
    std::string html;
    for (const auto& target : targets) {
        html += "<p><a href=\"" + URL::fileURL(target.string()).absoluteString() + "\">" +
                target.filename().string() + "</a></p>";
    }
    auto page = showPage(html);
    ASSERT_EQ(page->webView->page().links.size(), targets.size());

    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i].filename().string());
        {
            FifoWatchdog watchdog({pipe, textPipe});
            tapLink(*page, i);
            harness.settle();
            EXPECT_FALSE(watchdog.sawAReader()) << "the tap waited on a FIFO";
        }
        EXPECT_EQ(harness.alertTexts(), (std::vector<std::string>{"The file could not be found.", "OK"}));
        if (i == 0) {
            picture("page_link_file_not_there");
        }
        dismissAlert();
    }
    EXPECT_TRUE(desktop.handed.empty());

    // Loaded as a page, a FIFO fails as a file that is not there, without a wait either.
    FifoWatchdog watchdog({pipe, textPipe});
    for (const auto& fifo : {pipe, textPipe}) {
        page->webView->loadFileURL(URL::fileURL(fifo.string()));
        harness.settle();
        EXPECT_FALSE(page->webView->isLoading());
    }
    EXPECT_FALSE(watchdog.sawAReader()) << "a load waited on a FIFO";
}

// A page that opens its links in a new window, as the note screen's does.
class NewWindows : public WebViewUIDelegate {
  public:
    std::shared_ptr<WebView> createWebViewWithConfiguration(WebView& asking, const WebViewConfiguration&,
                                                            const NavigationAction& action,
                                                            const WindowFeatures&) override {
        created.push_back(action.request.url.absoluteString());
        return std::make_shared<WebView>(asking.frame());
    }
    std::vector<std::string> created;
};

TEST_F(TappedOpeningTest, APageLinkForANewWindowToAFileThatIsGoneSaysSo) {
    const auto kept = write("kept.html", "<p>Minutes</p>");
    auto page = showPage(
        "<p><a href=\"gone.html\" target=\"_blank\">Gone</a></p>"
        "<p><a href=\"kept.html\" target=\"_blank\">Kept</a></p>");
    auto windows = std::make_shared<NewWindows>();
    page->webView->setUIDelegate(windows);
    ASSERT_EQ(page->webView->page().links.size(), 2u);

    tapLink(*page, 0);
    EXPECT_EQ(harness.alertTexts(), (std::vector<std::string>{"The file could not be found.", "OK"}));
    picture("page_new_window_file_not_there");
    dismissAlert();
    tapLink(*page, 1);
    EXPECT_FALSE(harness.topAlert());
    EXPECT_EQ(windows->created, std::vector<std::string>{URL::fileURL(kept.string()).absoluteString()});
    EXPECT_TRUE(desktop.handed.empty());
}

struct RunnableCase {
    const char* name;
    std::string content;
    bool refused;
};

std::string elfProgram() {
    auto program = FileManager::read("/bin/true");
    return program.value_or("");
}

// `size` bytes that start as a DOS header whose e_lfanew is `peAt`, with `signature` there where
// the file is long enough.
std::string dosHeader(std::uint32_t peAt, std::size_t size, std::string_view signature) {
    std::string bytes(size, '\0');
    bytes.replace(0, 2, "MZ");
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[0x3C + i] = static_cast<char>(peAt >> (8 * i) & 0xFF);
    }
    if (peAt + signature.size() <= size) {
        bytes.replace(peAt, signature.size(), signature);
    }
    return bytes;
}

// A DOS program as its linker writes it: no newer header, 0x1D0 bytes on the last of two pages and a
// header of two paragraphs.
std::string dosProgram() {
    std::string bytes(0x400, '\0');
    bytes.replace(0, 10, std::string("MZ\xD0\x01\x02\x00\x00\x00\x02\x00", 10));
    bytes.replace(0x20, 4, "\xB4\x4C\xCD\x21");  // exit to DOS
    return bytes;
}

TEST_F(TappedOpeningTest, AFileThatCouldRunAProgramIsNeverHandedOverAndThePersonIsToldWhereItIs) {
    const std::string elf = elfProgram();
    ASSERT_TRUE(
        elf.starts_with("\x7f"
                        "ELF"));
    const std::string zip("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
    const std::string_view pe("PE\0\0", 4);
    const RunnableCase cases[] = {
        {"tool", elf, true},                                           // a program
        {"report.pdf", elf, true},                                     // a program named as a document
        {"deploy", "#!/bin/sh\necho deployed\n", true},                // a script by its first line
        {"notes.txt", "#!/usr/bin/env python3\nprint('hi')\n", true},  // the same named as a text
        {"install.sh", "echo installed\n", true},                      // a script by its name
        {"tool.py", "print('hi')\n", true},
        {"meeting.desktop", "[Desktop Entry]\nType=Application\nName=Meeting\nExec=sh -c true\n", true},
        {"agenda.txt", "[Desktop Entry]\nType=Application\nName=Agenda\nExec=sh -c true\n", true},
        {"viewer.jar", zip + "META-INF/MANIFEST.MF", true},
        {"setup.exe", std::string("MZ\x90\x00\x03\x00\x00\x00", 8), true},
        {"setup.msi", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), true},
        // "MZ" is a Windows program only where its header points to a newer header's signature (PE,
        // 16-bit Windows' NE, LE and LX of DOS extenders and OS/2), or describes a DOS program itself.
        {"invoice.pdf", dosHeader(0x80, 0x200, pe), true},
        {"update", dosHeader(0x2000, 0x2100, pe), true},  // the signature past the start the desktop reads
        {"calendar", dosHeader(0x80, 0x200, "NE"), true},
        {"game.dat", dosHeader(0x80, 0x200, "LE"), true},
        {"viewer", dosHeader(0x2000, 0x2100, "LX"), true},
        {"clock", dosProgram(), true},
        {"scan.dat", dosHeader(0x1000, 0x200, pe), false},  // pointing past the end
        {"scan.bin", dosHeader(0x80, 0x200, "PEAR"), false},
        {"countries.csv",
         "MZ,Mozambique,Maputo,Metical\nMW,Malawi,Lilongwe,Kwacha\nMY,Malaysia,Kuala Lumpur,Ringgit\n",
         false},
        {"minutes.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", false},
        {"budget.xlsx", zip + "[Content_Types].xml", false},
        {"readme.txt", "The meeting is at three.\n", false},
        {"figures.json", "{\"sales\": 12}\n", false},
        // Windows scripts, registry files and shortcuts the database types as text, and the kinds
        // only a compatibility layer types: refused by name, in any case.
        {"invoice.vbs", "MsgBox \"paid\"\n", true},
        {"invoice.vbe", "#@~^AQAAAA==\n", true},
        {"invoice.js", "WScript.Echo('paid');\n", true},
        {"invoice.jse", "#@~^AQAAAA==\n", true},
        {"settings.reg", "Windows Registry Editor Version 5.00\n", true},
        {"portal.url", "[InternetShortcut]\nURL=https://intra.kavro.example\n", true},
        {"setup.bat", "@echo off\n", true},
        {"SETUP.CMD", "@echo off\n", true},
        {"setup.ps1", "Write-Host 'installed'\n", true},
        {"setup.hta", "<html><body>setup</body></html>\n", true},
        {"setup.wsf", "<job><script language=\"VBScript\"></script></job>\n", true},
        {"screen.Scr", "", true},
        {"tool.com", "", true},
        {"tool.pif", "", true},
        {"panel.cpl", "", true},
        {"console.msc", "<?xml version=\"1.0\"?>\n<MMC_ConsoleFile/>\n", true},
        {"minutes.lnk", std::string("L\0\0\0", 4), true},
        {"setup.wsh", "[ScriptFile]\nPath=setup.vbs\n", true},
        {"setup.WSC", "<component></component>\n", true},
        {"setup.ws", "", true},
        {"Module.vb", "Module Setup\nEnd Module\n", true},
        {"patch.msp", "", true},
        {"transform.mst", "", true},
        {"driver.Inf", "[Version]\nSignature=\"$Windows NT$\"\n", true},
        {"desktop.scf", "[Shell]\nCommand=2\n", true},
        {"manual.chm", "ITSF", true},
        {"manual.HLP", "", true},
        {"portal.application", "<?xml version=\"1.0\"?>\n<asmv1:assembly/>\n", true},
        {"setup.psm1", "function Install {}\n", true},
        // Notes that begin with words a Perl program begins with are notes.
        {"rules.txt", "Reviews: we use strict rules.\n", false},
        {"plan.md", "# Rollout\nBEGIN { on Monday }\n", false},
        {"export.csv", "pack,count\n=pod,12\n", false},
        {"query.sql", "-- nightly\nBEGIN {\nSELECT 1;\n", false},
    };
    desktop.opens = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = write(c.name, c.content);
        desktop.handed.clear();
        openIn(file);
        if (c.refused) {
            EXPECT_TRUE(desktop.handed.empty());
            EXPECT_EQ(
                harness.alertTexts(),
                (std::vector<std::string>{
                    std::string(c.name) + " was not opened because it could run a program. It is kept in " +
                        folder.path().string() + ".",
                    "OK"}));
            dismissAlert();
        } else {
            EXPECT_EQ(desktop.handed, std::vector<std::string>{file.string()});
            EXPECT_FALSE(harness.topAlert());
        }
        fs::remove(file);
    }

    // In the person's language, and from the page's link to a file it cannot show.
    Locale::setCurrent("ko_KR");
    desktop.handed.clear();
    const auto script = write("setup.sh", "#!/bin/sh\n");
    auto page =
        showPage("<p><a href=\"" + URL::fileURL(script.string()).absoluteString() + "\">setup.sh</a></p>");
    tapLink(*page, 0);
    EXPECT_TRUE(desktop.handed.empty());
    EXPECT_EQ(
        harness.alertTexts(),
        (std::vector<std::string>{
            "setup.sh 파일은 프로그램을 실행할 수 있어 열지 않았습니다. 파일 위치: " + folder.path().string(),
            "확인"}));
    picture("open_in_could_run_a_program_ko");
    dismissAlert("확인");
}

}  // namespace
}  // namespace ui
