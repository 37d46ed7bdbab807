/*
 * Tests CommonFunc's helpers one at a time. These cover SHA-256 hex of UTF-8 text, the language
 * code of the current locale, and folder paths without a trailing separator. Compression must
 * round-trip, and decompression must refuse input that grows too large or is damaged. Text
 * measurement in three forms and nine-patch image cutting are checked as well. Tests that change
 * the locale or the bundle path set them back at the end, so later tests see the defaults.
 */
#include "frameworks/quenbylib/CommonFunc.h"

#include <zlib.h>

#include "DocumentsFolder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/render/Color.h"

namespace {

TEST(CommonFuncTest, Sha256IsLowerCaseHexOfTheUtf8Bytes) {
    struct Case {
        std::string text;
        std::string digest;
    };
    // The Hangul case hashes the UTF-8 bytes of the text, and the empty string must still give a
    // full 64-character digest.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"123456", "8d969eef6ecad3c29a3a629280e686cf0c3f5d5a86aff3ca12020c923adc6c92"},
        {"한글 PIN", "adde33c8e252478b28a9e3a75965482d406029bd60f58eb176619227fa907257"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonFunc::sha256(c.text), c.digest) << c.text;
}

TEST(CommonFuncTest, LanguageIsTheDeviceLocalesLanguageCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR", "ko"}, {"en_US", "en"}, {"ja_JP", "ja"}, {"zh_Hans_CN", "zh"}, {"fr", "fr"}};
    for (const auto& [locale, code] : cases) {
        ui::Locale::setCurrent(locale);
        EXPECT_EQ(CommonFunc::getLanguage(), code) << locale;
    }
    ui::Locale::setCurrent(std::nullopt);
}

using FolderTest = DocumentsFolder;

TEST_F(FolderTest, FoldersHaveNoTrailingSeparator) {
    // The trailing slash given here must not appear in the returned path.
    ui::FileManager::setDocumentsDirectory(root.string() + "/");
    EXPECT_EQ(CommonFunc::getDocumentDir(), root.string());
    // Appending an empty path element leaves a trailing separator on the bundle path.
    ui::Bundle::main().setBundlePath(root / "bundle" / "");
    EXPECT_EQ(CommonFunc::getBundleDir(), (root / "bundle").string());
    ui::Bundle::main().setBundlePath(std::nullopt);
}

TEST(CommonFuncTest, CompressionRoundTrips) {
    std::string binary;
    // The product is taken as long because i * 7919 exceeds a 32-bit int near the end of the loop:
    // 299999 * 7919 is about 2.38e9. The values run from 0 to 250, zero included.
    for (int i = 0; i < 300000; ++i)
        binary.push_back(static_cast<char>((static_cast<long>(i) * 7919) % 251));
    // The cases cover empty input, one byte, an embedded NUL that a C-string path would cut short,
    // multi-byte text with a long run, and 300000 bytes of the pattern above.
    const std::string cases[] = {"", "x", std::string("with\0nul", 8),
                                 "한글 텍스트 " + std::string(5000, 'a'), binary};
    for (const auto& original : cases) {
        auto compressed = CommonFunc::compressData(original);
        ASSERT_TRUE(compressed);
        EXPECT_EQ(CommonFunc::decompressData(*compressed), original);
    }
    // Repetitive data shrinks.
    EXPECT_LT(CommonFunc::compressData(std::string(100000, 'z'))->size(), 1000u);
}

TEST(CommonFuncTest, DecompressionRefusesBombsAndDamagedStreams) {
    const std::string ok = *CommonFunc::compressData("a short picture stand-in");

    // A stream that expands beyond the bound: about 64 KiB on the wire.
    std::string bomb;
    {
        // Each pass feeds 1 MiB of zeros at the highest compression level and drains the output 64
        // KiB at a time until deflate leaves room in the buffer. The pass that takes the total
        // past maxDecompressedSize finishes the stream. With a bound of 64 MiB, as the case name
        // gives, that is 65 passes and 65 MiB of zeros.
        z_stream stream{};
        ASSERT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
        std::string zeros(1 << 20, '\0');
        std::string chunk(1 << 16, '\0');
        for (std::size_t fed = 0; fed <= CommonFunc::maxDecompressedSize; fed += zeros.size()) {
            stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
            stream.avail_in = static_cast<uInt>(zeros.size());
            bool last = fed + zeros.size() > CommonFunc::maxDecompressedSize;
            do {
                stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
                stream.avail_out = static_cast<uInt>(chunk.size());
                deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                bomb.append(chunk.data(), chunk.size() - stream.avail_out);
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
    }
    // Guards that deflate produced real output before the bomb is offered for decompression.
    ASSERT_GT(bomb.size(), 1000u);

    // The truncated case drops the last five bytes and the damaged case changes only the final
    // byte; empty input must give nullopt, not an empty string.
    const std::pair<const char*, std::string> refused[] = {
        {"bomb beyond 64 MiB", bomb},
        {"truncated", ok.substr(0, ok.size() - 5)},
        {"not zlib", "plain text, not a stream"},
        {"empty", ""},
        {"checksum damaged", ok.substr(0, ok.size() - 1) + static_cast<char>(ok.back() ^ 0x55)},
    };
    for (const auto& [name, data] : refused)
        EXPECT_EQ(CommonFunc::decompressData(data), std::nullopt) << name;
}

TEST(CommonFuncTest, SizesOfTheThreeForms) {
    const ui::Font font = ui::Font::named("Helvetica", 14);
    const std::string text = "The quick brown fox jumps over the lazy dog again and again and again";
    // With text and font alone, getSize measures one unwrapped line, so this long sentence is over
    // 200 wide and about one line high.
    const ui::Size line = CommonFunc::getSize(text, font);
    EXPECT_GT(line.width, 200);
    EXPECT_NEAR(line.height, font.lineHeight(), 1.0);

    // Bounded to 120 wide, the same text must wrap into at least three lines.
    const ui::Size wrapped = CommonFunc::getSize(text, 120, font);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * line.height);

    // With the height capped at 2.5 lines, the result may not exceed the cap but must still hold
    // two lines, with half a unit of slack.
    const ui::Size boxed = CommonFunc::getSize(text, 120, line.height * 2.5, font);
    EXPECT_LE(boxed.height, line.height * 2.5);
    EXPECT_GE(boxed.height, line.height * 2 - 0.5);

    // Empty text measures zero in both directions, not one empty line.
    EXPECT_EQ(CommonFunc::getSize("", font), (ui::Size{0, 0}));
}

TEST(CommonFuncTest, NinePatchCutsTheMarkerFrameAndStretchesBetweenTheCaps) {
    // A 20 by 16 picture: with the flag set, one pixel is cut from every edge (20 to 18, 16 to
    // 14), and the caps stay as given.
    auto picture = ui::Image::filled(ui::Color::redColor(), {20, 16});

    auto cut = CommonFunc::createResizableNinePatchImage(picture, 7, 7, 7, 7, true);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 18);
    EXPECT_EQ(cut->pixelHeight(), 14);
    EXPECT_EQ(cut->capInsets(), (ui::EdgeInsets{7, 7, 7, 7}));

    // Without the cut the size is kept. The arguments 1, 2, 3, 4 come back as insets {2, 1, 4, 3},
    // so the first two and the last two trade places.
    auto kept = CommonFunc::createResizableNinePatchImage(picture, 1, 2, 3, 4, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pixelWidth(), 20);
    EXPECT_EQ(kept->capInsets(), (ui::EdgeInsets{2, 1, 4, 3}));

    // A null image gives null, and so does a 2 by 2 image, which the one-pixel cut leaves with no
    // pixels.
    EXPECT_EQ(CommonFunc::createResizableNinePatchImage(nullptr, 7, 7, 7, 7, true), nullptr);
    EXPECT_EQ(CommonFunc::createResizableNinePatchImage(ui::Image::filled(ui::Color::redColor(), {2, 2}), 0,
                                                        0, 0, 0, true),
              nullptr);
}

}  // namespace
