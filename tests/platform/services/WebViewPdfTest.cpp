/*
 * Checks how a web view shows PDF files. Pages are scaled to the view's width and stacked with a
 * gap, a PDF is recognised even without an extension, and an unreadable or locked PDF fails the
 * load and shows a notice. Each test opens a file with loadFileURL, lets the harness settle, and
 * samples snapshot pixels against the colour each page was written with. Navigation callbacks are
 * recorded to tell commit and finish apart from fail, and the snapshots are saved as PNGs under
 * the build folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/services/WebView.h"
#include "tests/platform/render/TestPdf.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/Harness.h"
#include "tests/support/ScrollDriver.h"
#include "tests/support/TemporaryFolder.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// The loads a web view tells its delegate of, in order.
class PdfLoadRecorder : public WebViewNavigationDelegate {
  public:
    // Navigation callbacks in order, one word per call.
    std::vector<std::string> calls;
    void didCommitNavigation(WebView&, NavigationID) override { calls.push_back("commit"); }
    void didFinishNavigation(WebView&, NavigationID) override { calls.push_back("finish"); }
    void didFailNavigation(WebView&, NavigationID, const WebError&) override { calls.push_back("fail"); }
};

const Color pageOne = Color::fromRGB255(200, 40, 40);
const Color pageTwo = Color::fromRGB255(40, 150, 70);

// Compares a pixel with a colour, allowing 8 per channel on the 0–255 scale. Colour channels are
// fractions, so they are multiplied by 255 first: a red of 200/255 accepts 192 to 208.
bool shows(const std::shared_ptr<Image>& screen, Point p, const Color& colour) {
    // Truncates the point to whole pixel coordinates.
    Pixel pixel = screen->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    auto close = [](int channel, double value) { return std::abs(channel - value * 255) <= 8; };
    return close(pixel.r, colour.red()) && close(pixel.g, colour.green()) && close(pixel.b, colour.blue());
}

// A web view filling a phone's screen.
class WebViewPdfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness.show(webView);
        webView->setNavigationDelegate(recorder);
    }
    // settle runs the load to completion, so the delegate calls and the drawing are finished
    // before the caller checks them.
    void open(const fs::path& path) {
        webView->loadFileURL(URL::fileURL(path.string()));
        harness.settle();
    }
    std::shared_ptr<Image> screen(const std::string& name) {
        auto image = harness.snapshot();
        // Created each time, because the build folder may not have it yet.
        const auto screens = testsupport::DevServerProcess::buildFolder() / "screens";
        fs::create_directories(screens);
        EXPECT_TRUE(image->writePng(screens / (name + ".png")));
        return image;
    }

    testsupport::TemporaryFolder folder{"kavro-webview-pdf"};
    test::Harness harness;
    // The view is the size of the harness's phone screen.
    std::shared_ptr<WebView> webView = std::make_shared<WebView>(Rect{{0, 0}, test::Harness::phoneSize});
    std::shared_ptr<PdfLoadRecorder> recorder = std::make_shared<PdfLoadRecorder>();
};

TEST_F(WebViewPdfTest, DrawsThePagesAsWideAsTheViewOneBelowTheOther) {
    // Two pages of 200 x 300 points: each 390 x 585 on the screen, the second below a gap.
    ASSERT_TRUE(testpdf::write(folder.path() / "report.pdf", {{{200, 300}, pageOne}, {{200, 300}, pageTwo}}));
    // Scale is 390 / 200 = 1.95, so page one covers y 0 to 584. The sample at 588 falls in the
    // gap, and 640 lies inside page two.
    open(folder.path() / "report.pdf");
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"commit", "finish"}));
    EXPECT_FALSE(harness.findByText("Open with another application"));

    auto first = screen("services_webview_pdf");
    for (Point p : {Point{1, 1}, Point{388, 1}, Point{1, 583}, Point{388, 583}, Point{100, 150}}) {
        EXPECT_TRUE(shows(first, p, pageOne)) << p.x << "," << p.y;
    }
    // About half of 390 × 585, the point where the test PDF draws its square.
    EXPECT_TRUE(shows(first, {195, 292}, testpdf::squareColor));  // the page's middle
    EXPECT_TRUE(shows(first, {195, 640}, pageTwo));               // the next page starts below
    EXPECT_FALSE(shows(first, {195, 588}, pageOne));
    EXPECT_FALSE(shows(first, {195, 588}, pageTwo));

    // A finger moves the pages up by 300 points and lets go without speed.
    test::ScrollDriver(harness).drag(webView, {195, 600}, {195, 300}, 0.3, 0.2);
    harness.advance(1);
    // The drag runs from y 600 to 300, so without speed the offset stops at exactly 300.
    ASSERT_DOUBLE_EQ(webView->scrollView()->contentOffset().y, 300);
    auto scrolled = screen("services_webview_pdf_scrolled");
    // After the 300-point scroll, page one ends near y 285, so 280 is still page one. Page two
    // begins just above 300, and its middle square lands at 585.
    EXPECT_TRUE(shows(scrolled, {195, 280}, pageOne));
    EXPECT_TRUE(shows(scrolled, {195, 300}, pageTwo));
    EXPECT_TRUE(shows(scrolled, {195, 585}, testpdf::squareColor));
    EXPECT_TRUE(shows(scrolled, {388, 843}, pageTwo));
}

TEST_F(WebViewPdfTest, APdfStoredWithoutItsExtensionIsDrawnToo) {
    // A downloaded chat file keeps the server's unique name, with no extension.
    ASSERT_TRUE(testpdf::write(folder.path() / "download", {{{300, 200}, pageTwo}}));
    open(folder.path() / "download");
    auto image = harness.snapshot();
    EXPECT_TRUE(shows(image, {1, 1}, pageTwo));
    EXPECT_TRUE(shows(image, {195, 130}, testpdf::squareColor));
    // A 300 × 200 page scaled by 390 / 300 = 1.3 is 260 tall with its middle at 130, so y 270
    // falls below it.
    EXPECT_FALSE(shows(image, {195, 270}, pageTwo));  // 260 points tall
}

TEST_F(WebViewPdfTest, APdfThatCannotBeReadShowsANoticeAndFailsTheLoad) {
    const std::string notice = "This PDF cannot be shown. It may be damaged or protected by a password.";
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"damaged.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog"},
        {"locked.pdf", testpdf::passwordProtected()},
    };
    // Each case loads a good PDF first, so the check shows the notice replacing pages already
    // drawn rather than filling an empty view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A readable PDF first: the notice replaces its pages.
        ASSERT_TRUE(testpdf::write(folder.path() / "good.pdf", {{{200, 300}, pageOne}}));
        open(folder.path() / "good.pdf");
        // Cleared so only the unreadable file's callbacks remain.
        recorder->calls.clear();

        ASSERT_TRUE(FileManager::writeAtomically(folder.path() / c.name, c.content));
        open(folder.path() / c.name);
        // A single fail, with no commit or finish, for a PDF that cannot be read.
        EXPECT_EQ(recorder->calls, std::vector<std::string>{"fail"});
        EXPECT_EQ(webView->textView()->text(), notice);
        EXPECT_TRUE(harness.findByText(notice));
        auto image = screen(std::string("services_webview_pdf_") + c.name);
        EXPECT_FALSE(shows(image, {1, 1}, pageOne));
        // Neither page one's colour at the corner nor any page lower down; the view below the
        // notice is white.
        EXPECT_TRUE(shows(image, {195, 600}, Color::whiteColor()));
    }
}

}  // namespace
}  // namespace ui
