/*
 * Checks that PDF files open, report the size of each page and draw a page scaled into a target
 * rect on a canvas. The files are small ones written by a test helper. Each test works in a
 * per-process temporary folder that SetUp creates and TearDown removes. Plain text, a header
 * alone, a truncated file, a locked file and a missing file all yield no document.
 */
#include "platform/render/PdfDocument.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "tests/platform/render/TestPdf.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

class PdfDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    static void writeBytes(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The pid keeps test processes running side by side from sharing or deleting each other's
    // folder.
    fs::path folder = fs::temp_directory_path() / ("kavro-pdf-test-" + std::to_string(::getpid()));
};

// Compares an opaque pixel with a colour whose channels are fractions, allowing 8 out of 255 per
// channel for antialiasing and rounding.
bool near(Pixel p, const Color& c) {
    auto close = [](int channel, double value) { return std::abs(channel - value * 255) <= 8; };
    return p.a == 255 && close(p.r, c.red()) && close(p.g, c.green()) && close(p.b, c.blue());
}

TEST_F(PdfDocumentTest, DrawsEachPageScaledIntoItsRect) {
    const Color red = Color::fromRGB255(200, 30, 30);
    const Color green = Color::fromRGB255(30, 160, 60);
    ASSERT_TRUE(testpdf::write(folder / "two.pdf", {{{200, 300}, red}, {{300, 150}, green}}));

    auto pdf = PdfDocument::open(folder / "two.pdf");
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->pageCount(), 2);
    EXPECT_EQ(pdf->pageSize(0), (Size{200, 300}));
    EXPECT_EQ(pdf->pageSize(1), (Size{300, 150}));
    // An index past the last page gives an empty size rather than failing.
    EXPECT_EQ(pdf->pageSize(2), Size{});

    // Each page at half its size, at two pixels a point, beside a margin the page leaves alone.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        // Half of 200 x 300 is 100 x 150. The image is 10 points wider, so the page drawn at x 10
        // leaves a margin on its left.
        Size half{pdf->pageSize(index).width / 2, pdf->pageSize(index).height / 2};
        auto image = ImageRenderer({half.width + 10, half.height}, 2).render([&](Canvas& canvas) {
            pdf->drawPage(index, canvas, {{10, 0}, half});
        });
        ASSERT_TRUE(image);
        const Color& fill = index == 0 ? red : green;
        // At scale 2 the 10-point margin ends at pixel 20, so pixel 18 must be transparent and
        // pixel 21 already the page fill.
        const int left = 20;
        const int right = image->pixelWidth() - 1;
        const int bottom = image->pixelHeight() - 1;
        EXPECT_EQ(image->pixel(left - 2, 1).a, 0);  // the margin
        EXPECT_TRUE(near(image->pixel(left + 1, 1), fill));
        EXPECT_TRUE(near(image->pixel(right, bottom), fill));
        // The midpoint of the page area is expected in the helper's square colour rather than the
        // page fill.
        EXPECT_TRUE(near(image->pixel((left + right) / 2, bottom / 2), testpdf::squareColor));
    }
}

TEST_F(PdfDocumentTest, AFileThatDoesNotReadGivesNoDocument) {
    ASSERT_TRUE(testpdf::write(folder / "good.pdf", {{{200, 300}, Color::whiteColor()}}));
    std::ifstream good(folder / "good.pdf", std::ios::binary);
    // The bytes of a valid file, so the cut case is a real PDF that has lost its last two thirds.
    const std::string bytes{std::istreambuf_iterator<char>(good), {}};
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"text.pdf", "Minutes of the weekly meeting\n"},
        {"header.pdf", "%PDF-1.4\n"},
        {"cut.pdf", bytes.substr(0, bytes.size() / 3)},
        {"locked.pdf", testpdf::passwordProtected()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder / c.name, c.content);
        // A header alone, a truncated file and a password-protected file each fail to open, just
        // as plain text does.
        EXPECT_FALSE(PdfDocument::open(folder / c.name));
    }
    EXPECT_FALSE(PdfDocument::open(folder / "missing.pdf"));
    // The intact file still opens, so the failures above come from the file contents and not from
    // the folder.
    EXPECT_TRUE(PdfDocument::open(folder / "good.pdf"));
}

}  // namespace
}  // namespace ui
