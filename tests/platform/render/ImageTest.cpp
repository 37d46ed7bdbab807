/*
 * Covers encoding, decoding and reshaping of raster images, and how image files are found on disk.
 * Helpers build the inputs by hand: a 16 x 16 four-colour image drawn through the renderer, a
 * minimal PNG whose header can claim any size, and a two-frame animated GIF. With these, the
 * decoders can be tested against oversized headers without large files. The tests round-trip PNG
 * and JPEG, reject data that is not an image or claims too much, read animation frames, stretch
 * nine-patch images and resolve bundle and catalogue files. The bundle root is process-wide state
 * that the tests set and then reset to its default.
 */
#include "platform/render/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "platform/render/AnimatedImage.h"
#include "platform/render/Canvas.h"
#include "platform/render/ImageCatalog.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/ImageRenderer.h"

namespace ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// True when every channel of the two pixels differs by at most tolerance; used for lossy codecs
// and scaled drawing, where exact equality would fail.
bool pixelsNear(Pixel p, Pixel q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

// Appends v in big-endian order, most significant byte first, which is how PNG stores lengths and
// sizes.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// Writes one PNG chunk: the length of the data alone, then the type and the data, then a CRC over
// the type and data together. The length is outside the CRC, which is why the type and data are
// joined in typed first.
void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A PNG whose header claims width x height (RGBA, 8 bits) and whose image data holds `rows`.
Bytes craftPng(std::uint32_t width, std::uint32_t height, const Bytes& rows) {
    // The eight-byte PNG signature, which decoders check before reading any chunk.
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    // compressBound gives the worst-case output size, so compress cannot run out of room. size is
    // then set to the bytes actually written, and the buffer is trimmed to it.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(size);
    compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(size);
    chunk(png, "IDAT", packed);
    // Nothing ties the rows to the header, so a header can claim 100000 x 100000 while the data
    // holds a single pixel.
    chunk(png, "IEND", {});
    return png;
}

// Two 1 x 1 frames, red for 10 and blue for 30 hundredths of a second, looping.
Bytes twoFrameGif(std::uint16_t width = 1, std::uint16_t height = 1) {
    // Width and height are written low byte first, so this builder can claim any size up to 65535
    // per side.
    Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    gif.insert(gif.end(),
               {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0x80, 0, 0});
    gif.insert(gif.end(), {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF});  // palette: red, blue
    gif.insert(gif.end(),
               {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    // Each frame is a control block carrying its delay, followed by a 1 x 1 image block; the
    // delays 10 and 30 come back as 0.1 and 0.3 seconds.
    for (auto [delay, lzw] : {std::pair<std::uint8_t, std::uint8_t>{10, 0x44}, {30, 0x4C}}) {
        gif.insert(gif.end(), {0x21, 0xF9, 0x04, 0x00, delay, 0x00, 0x00, 0x00});
        gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00});
        gif.insert(gif.end(), {0x02, 0x02, lzw, 0x01, 0x00});  // one pixel of palette entry 0 or 1
    }
    gif.push_back(0x3B);
    return gif;
}

// Drawn through the renderer; the half-transparent quarter shows how each codec handles alpha.
std::shared_ptr<Image> quarters() {
    // 16 x 16: red, green / blue, half-transparent white.
    return ImageRenderer({16, 16}).render([](Canvas& c) {
        c.setFillColor(Color::redColor());
        c.fillRect({0, 0, 8, 8});
        c.setFillColor(Color::greenColor());
        c.fillRect({8, 0, 8, 8});
        c.setFillColor(Color::blueColor());
        c.fillRect({0, 8, 8, 8});
        c.setFillColor(Color(1, 1, 1, 0.5));
        c.fillRect({8, 8, 8, 8});
    });
}

// Each process gets its own folder under the temp directory, named by its pid. Removing the folder
// first drops anything left by an earlier run with the same pid, so the test starts empty.
std::filesystem::path freshFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixel) {
    auto image = quarters();
    auto png = image->pngData();
    ASSERT_TRUE(png);
    // PNG is lossless and keeps alpha, so every pixel must match exactly, including the
    // half-transparent corner, where alpha 0.5 is stored as 128.
    auto back = Image::fromData(*png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), image->size());
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(back->pixel(x, y), image->pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(back->pixel(12, 12), (Pixel{255, 255, 255, 128}));
}

TEST(ImageCodecTest, JpegRoundTripWithinTolerance) {
    auto image = quarters();
    auto jpeg = image->jpegData(0.9);
    ASSERT_TRUE(jpeg);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    auto back = Image::fromData(*jpeg);
    ASSERT_TRUE(back);
    EXPECT_TRUE(pixelsNear(back->pixel(3, 3), {255, 0, 0, 255}, 24));
    EXPECT_TRUE(pixelsNear(back->pixel(12, 3), {0, 255, 0, 255}, 24));
    EXPECT_TRUE(pixelsNear(back->pixel(3, 12), {0, 0, 255, 255}, 24));
    // No alpha in JPEG: half-transparent white is flattened onto black.
    EXPECT_TRUE(pixelsNear(back->pixel(12, 12), {128, 128, 128, 255}, 24));
    // Lower quality compresses harder, so quality 0.1 gives fewer bytes than 0.9.
    EXPECT_LT(image->jpegData(0.1)->size(), jpeg->size());
}

TEST(ImageCodecTest, CraftedPngDecodesAndHugeHeadersAreRefusedBeforeAllocating) {
    Bytes row{0, 10, 20, 30, 255};  // filter byte, one RGBA pixel
    // The crafted one-pixel file decodes correctly, so the refusals below come from the size
    // checks and not from faulty bytes.
    auto small = ImageCodec::decode(craftPng(1, 1, row));
    ASSERT_EQ(small.status, DecodeStatus::ok) << small.message;
    EXPECT_EQ(small.image->pixel(0, 0), (Pixel{10, 20, 30, 255}));

    struct Case {
        const char* name;
        Bytes data;
    };
    // Every case keeps the same one-pixel data and changes only the header size. A width of 20000
    // is over the limit for one side. 8000 x 8000 is 64,000,000 pixels, which is over the limit
    // for the total.
    const Case cases[] = {
        {"PNG of 100000 x 100000", craftPng(100000, 100000, row)},
        {"PNG wider than the side limit", craftPng(20000, 10, row)},
        {"PNG of 8000 x 8000, over the pixel limit", craftPng(8000, 8000, row)},
        {"GIF of 60000 x 60000", twoFrameGif(60000, 60000)},
    };
    // The still decoder and the animation decoder must both report tooLarge and give no image.
    // status starts as ok, so the check also shows that fromData wrote it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeResult r = ImageCodec::decode(c.data);
        EXPECT_EQ(r.status, DecodeStatus::tooLarge);
        EXPECT_FALSE(r.image);
        DecodeStatus status = DecodeStatus::ok;
        EXPECT_FALSE(AnimatedImage::fromData(c.data, 1, {}, &status));
        EXPECT_EQ(status, DecodeStatus::tooLarge);
    }
}

TEST(ImageCodecTest, DataThatIsNoImageIsNotDecoded) {
    const std::string text = "hello, not a picture";
    EXPECT_EQ(ImageCodec::decode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).status,
              DecodeStatus::notAnImage);
    EXPECT_EQ(ImageCodec::decode({}).status, DecodeStatus::notAnImage);
    Bytes png = *quarters()->pngData();
    png.resize(20);  // cut inside the header
    // A PNG cut to 20 bytes ends inside its header chunk. Only the missing image is checked here,
    // because the status for a truncated file may differ from notAnImage.
    EXPECT_FALSE(ImageCodec::decode(png).image);
    // A path that cannot be opened is reported as unreadable, which is kept apart from data that
    // was read but is not an image.
    EXPECT_EQ(ImageCodec::decodeFile("/no/such/file.png").status, DecodeStatus::unreadable);
}

TEST(AnimatedImageTest, GifFramesAndDelays) {
    auto animation = AnimatedImage::fromData(twoFrameGif());
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames().size(), 2u);
    // The delays, given in hundredths, become seconds, and the duration is their sum: 0.1 + 0.3 =
    // 0.4.
    EXPECT_DOUBLE_EQ(animation->frames()[0].delay, 0.1);
    EXPECT_DOUBLE_EQ(animation->frames()[1].delay, 0.3);
    EXPECT_DOUBLE_EQ(animation->duration(), 0.4);
    EXPECT_EQ(animation->size(), (Size{1, 1}));
    EXPECT_EQ(animation->frames()[0].image->pixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(animation->frames()[1].image->pixel(0, 0), (Pixel{0, 0, 255, 255}));

    // A still picture is one frame without delay; the first frame also decodes as a plain image.
    auto still = AnimatedImage::fromData(*quarters()->pngData());
    ASSERT_TRUE(still);
    ASSERT_EQ(still->frames().size(), 1u);
    EXPECT_EQ(still->frames()[0].delay, 0);
    // Decoded as a plain image, the GIF gives only its first frame, the red one.
    EXPECT_EQ(Image::fromData(twoFrameGif())->pixel(0, 0), (Pixel{255, 0, 0, 255}));
}

TEST(ImageTest, NinePatchStretchesBetweenItsCapsAndKeepsTheCorners) {
    // 30 x 30: 10-point corners red, edges blue, centre green.
    auto patch = ImageRenderer({30, 30}).render([](Canvas& c) {
        c.setFillColor(Color::blueColor());
        c.fillRect({0, 0, 30, 30});
        c.setFillColor(Color::redColor());
        for (Point p : {Point{0, 0}, Point{20, 0}, Point{0, 20}, Point{20, 20}}) {
            c.fillRect({p, {10, 10}});
        }
        c.setFillColor(Color::greenColor());
        c.fillRect({10, 10, 10, 10});
    });
    // Caps of 10 on every side leave the middle 10 x 10 as the part that stretches.
    auto resizable = patch->resizable({10, 10, 10, 10});
    EXPECT_TRUE(resizable->isResizable());
    EXPECT_FALSE(patch->isResizable());
    // At 100 x 60 the corners stay 10 x 10, the top and bottom edges stretch across x 10 to 90,
    // the side edges across y 10 to 50, and the centre fills 80 x 40. The sample points sit inside
    // each region, away from the seams where filtering blends colours.
    auto drawn = ImageRenderer({100, 60}).render([&](Canvas& c) {
        c.drawImage(*resizable, {0, 0, 100, 60});
    });
    const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    struct Case {
        int x, y;
        Pixel expected;
    };
    for (const Case& c : {Case{1, 1, red}, Case{8, 8, red}, Case{91, 1, red}, Case{98, 58, red},
                          Case{1, 51, red}, Case{12, 5, blue}, Case{50, 5, blue}, Case{88, 5, blue},
                          Case{5, 30, blue}, Case{12, 12, green}, Case{50, 30, green}, Case{88, 48, green}}) {
        EXPECT_TRUE(pixelsNear(drawn->pixel(c.x, c.y), c.expected, 8)) << c.x << "," << c.y;
    }
    // Smaller than its caps: the caps shrink together and nothing is left out.
    auto tiny = ImageRenderer({10, 10}).render([&](Canvas& c) { c.drawImage(*resizable, {0, 0, 10, 10}); });
    // At 10 x 10 each 10-point cap is halved to 5, so (2,2) falls in the top-left corner and (7,7)
    // in the bottom-right one.
    EXPECT_TRUE(pixelsNear(tiny->pixel(2, 2), red, 8));
    EXPECT_TRUE(pixelsNear(tiny->pixel(7, 7), red, 8));
}

TEST(ImageTest, OneColourRedrawScaleAndCrop) {
    // Filled with no size given, the image is 1 x 1. Reading outside it returns a default Pixel
    // rather than failing.
    auto dot = Image::filled(Color::fromRGB255(42, 65, 113));
    EXPECT_EQ(dot->pixelWidth(), 1);
    EXPECT_EQ(dot->pixel(0, 0), (Pixel{42, 65, 113, 255}));
    EXPECT_EQ(dot->pixel(5, 5), Pixel{});

    auto image = quarters();
    // Redrawn at 32 points and scale 2, the image is 64 pixels across. The red quarter now covers
    // pixels 0 to 31, so pixel (10,10) is still red.
    auto big = image->redrawn({32, 32}, 2);
    EXPECT_EQ(big->size(), (Size{32, 32}));
    EXPECT_EQ(big->pixelWidth(), 64);
    EXPECT_EQ(big->pixel(10, 10), (Pixel{255, 0, 0, 255}));
    auto fit = ImageRenderer({200, 100})
                   .render([](Canvas& c) {
                       c.fillRect({0, 0, 200, 100});
                   })
                   ->scaledToFit(120);
    EXPECT_EQ(fit->size(), (Size{120, 60}));
    EXPECT_EQ(image->scaledToFit(120)->size(), image->size());
    // withScale(2) keeps the 16 pixels but reports 8 points, since the size in points is the pixel
    // count divided by the scale.
    EXPECT_EQ(image->withScale(2)->size(), (Size{8, 8}));
    // The crop rect is clipped to the image, so from (8,8) only 8 pixels remain, starting in the
    // half-transparent quarter. A rect wholly outside the image gives no image.
    auto corner = image->cropped({8, 8, 100, 100});
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->pixelWidth(), 8);
    EXPECT_EQ(corner->pixel(0, 0), (Pixel{255, 255, 255, 128}));
    EXPECT_FALSE(image->cropped({20, 20, 5, 5}));
    // The renderer refuses a zero width and a width of 20000, and returns no image for either.
    EXPECT_FALSE(ImageRenderer({0, 10}).render([](Canvas&) {}));
    EXPECT_FALSE(ImageRenderer({20000, 10}).render([](Canvas&) {}));
}

// The foundation Bundle's default, so pictures and text tables come from one folder.
TEST(ImageTest, BundleRootDefaultsToTheEnvironmentElseResourcesBesideTheProgram) {
    ::setenv("KAVRO_BUNDLE_DIR", "/srv/kavro/bundle", 1);
    // The environment variable wins whenever it is set.
    EXPECT_EQ(Image::bundleRoot(), "/srv/kavro/bundle");
    ::unsetenv("KAVRO_BUNDLE_DIR");
    // With the variable unset, the root falls back to a resources folder beside the running
    // executable, found through /proc/self/exe.
    EXPECT_EQ(Image::bundleRoot(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path() / "resources");
    // An explicit root overrides both. Passing nullopt removes it again, so the default returns.
    Image::setBundleRoot("/elsewhere");
    EXPECT_EQ(Image::bundleRoot(), "/elsewhere");
    Image::setBundleRoot(std::nullopt);
    EXPECT_EQ(Image::bundleRoot().filename(), "resources");
}

TEST(ImageTest, SnapshotFileBundleAndCatalogue) {
    auto dir = freshFolder("bundle");
    auto images = dir / "assets" / "images";
    std::filesystem::create_directories(images);
    auto image = quarters();
    ASSERT_TRUE(image->writePng(images / "quarters.png"));
    ASSERT_TRUE(image->writePng(images / "icon.png"));
    // The @2x copy is drawn at 16 points and scale 2, so it is 32 pixels wide.
    ASSERT_TRUE(image->redrawn({16, 16}, 2)->writePng(images / "icon@2x.png"));

    auto read = Image::fromFile(images / "quarters.png");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixel(3, 3), (Pixel{255, 0, 0, 255}));
    // Read from a path, the @2x suffix in the file name gives a scale of 2.
    EXPECT_EQ(Image::fromFile(images / "icon@2x.png")->scale(), 2);

    Image::setBundleRoot(dir);
    // Both lookups succeed or fail on a bare file name, even though the files sit in assets/images
    // under the root.
    EXPECT_TRUE(Image::fromBundle("quarters.png"));
    EXPECT_FALSE(Image::fromBundle("missing.png"));
    // A bundle file reads its double-resolution copy where there is one, at the same size in points.
    for (const char* fileName : {"icon.png", "icon@2x.png", "../images/icon.png"}) {
        // Asking for the 2x file directly, or going through a path that steps back into the same
        // images folder, resolves to the same 2x copy.
        auto bundled = Image::fromBundle(fileName);
        ASSERT_TRUE(bundled) << fileName;
        EXPECT_EQ(bundled->scale(), 2) << fileName;
        EXPECT_EQ(bundled->size(), Image::fromFile(images / "icon.png")->size()) << fileName;
    }
    EXPECT_EQ(Image::fromBundle("quarters.png")->scale(), 1);
    // named accepts a name with or without its extension and picks the 2x copy, at 16 points and
    // scale 2. Unlike fromBundle, it refuses a name that carries a relative path.
    EXPECT_EQ(Image::named("icon.png")->scale(), 2);
    auto named = Image::named("icon");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->scale(), 2);
    EXPECT_EQ(named->size(), (Size{16, 16}));
    EXPECT_TRUE(Image::named("quarters.png"));
    EXPECT_FALSE(Image::named("../images/icon"));
    // Resetting the root keeps later tests from looking in this folder, which is deleted below.
    Image::setBundleRoot(std::nullopt);

    // A catalogue built for scale 1 picks the plain icon over the 2x copy.
    EXPECT_EQ(ImageCatalog(images, 1).image("icon")->scale(), 1);
    // scaleOfFileName reads the number between @ and x, and gives 1 when there is no such suffix.
    EXPECT_EQ(ImageCatalog::scaleOfFileName("a@3x.png"), 3);
    EXPECT_EQ(ImageCatalog::scaleOfFileName("a.png"), 1);
    // Removes the whole per-process parent folder, not just the bundle folder.
    std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace ui
