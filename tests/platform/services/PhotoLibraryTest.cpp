/*
 * Tests PhotoLibrary over a temporary folder, and CachingImageManager's sizing, caching and
 * decoding. SetUp moves the main run loop to the virtual clock, rebuilds the folder with pictures
 * of known size and age plus a hidden folder and files that are not pictures, then resets the
 * shared library and points it at the folder. TearDown undoes those steps. Decoding runs as
 * background work and answers are posted to the main queue, so answer() waits for that work and
 * then advances the run loop once.
 */
#include "platform/services/PhotoLibrary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "platform/services/CachingImageManager.h"
#include "platform/services/ServiceLog.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

class PhotoLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunLoop::main().useVirtualClock();
        // Clears whatever an earlier run left under the same path.
        fs::remove_all(root);
        // Two albums, a picture at the top, and things that are not pictures of the library.
        picture("top.png", 40, 30, 4);
        picture("Trips/beach.png", 200, 100, 1);
        picture("Trips/mountain.png", 30, 60, 3);
        picture("Family/dinner.png", 10, 10, 2);
        // A picture inside a dot-folder is expected to stay out of the library, since only Family
        // and Trips come back as albums.
        picture(".hidden/secret.png", 10, 10, 5);
        FileManager::writeAtomically(root / "Family/clip.mp4", "not really a video");
        FileManager::writeAtomically(root / "notes.txt", "text");
        // The library is reset before setFolder, so it reads the fresh folder.
        library().reset();
        library().setFolder(root);
    }
    void TearDown() override {
        library().reset();
        fs::remove_all(root);
        RunLoop::main().useRealClock();
    }

    static PhotoLibrary& library() { return PhotoLibrary::shared(); }
    static Size maximumSize() { return CachingImageManager::maximumSize; }
    // The decoding thread's pictures, taken on the main queue.
    static void answer() {
        // Waits for the decoding work to finish, then runs the answers it posted to the main
        // queue.
        ASSERT_TRUE(RunLoop::main().waitForBackgroundWork(10));
        RunLoop::main().advance(0);
    }

    // A picture whose modification date is `age` days before a fixed day, so the order is known.
    void picture(const std::string& name, double w, double h, int age) {
        fs::create_directories((root / name).parent_path());
        ASSERT_TRUE(Image::filled(Color::redColor(), {w, h})->writePng(root / name));
        // Dates are counted in days from the file clock's epoch, so a larger age is older. Beach
        // (1) is newest and top (4) oldest, which gives the smart album's expected order: beach,
        // dinner, mountain, top.
        fs::last_write_time(root / name, fs::file_time_type(std::chrono::hours(24 * (20000 - age))));
    }

    static std::vector<std::string> ids(const FetchResult<Asset>& assets) {
        std::vector<std::string> result;
        for (const auto& a : assets) {
            result.push_back(a.localIdentifier);
        }
        return result;
    }

    // The process id in the folder name keeps concurrent test processes apart.
    fs::path root = fs::temp_directory_path() / ("kavro-photos-test-" + std::to_string(::getpid()));
};

TEST_F(PhotoLibraryTest, FolderBecomesAlbumsAndAssets) {
    auto albums = library().fetchTopLevelUserCollections();
    // Albums come back sorted by title. Top-level files, and the dot-folder, are not albums.
    ASSERT_EQ(albums.count(), 2u);
    EXPECT_EQ(albums.objectAt(0).localizedTitle, "Family");
    EXPECT_EQ(albums.objectAt(1).localizedTitle, "Trips");

    // A user album lists every kind in its own order; the smart album only pictures, newest first.
    EXPECT_EQ(ids(library().fetchAssets(albums.objectAt(0))),
              (std::vector<std::string>{"Family/clip.mp4", "Family/dinner.png"}));
    // Limits the fetch to images, so the smart album leaves out clip.mp4.
    FetchOptions images{AssetMediaType::image, true};
    auto smart = library().fetchAssetCollections(AssetCollectionType::smartAlbum);
    ASSERT_EQ(smart.count(), 1u);
    EXPECT_EQ(
        ids(library().fetchAssets(smart.objectAt(0), images)),
        (std::vector<std::string>{"Trips/beach.png", "Family/dinner.png", "Trips/mountain.png", "top.png"}));

    // Trips lists beach before mountain, so objectAt(0) is the 200x100 picture.
    auto beach = library().fetchAssets(albums.objectAt(1)).objectAt(0);
    EXPECT_EQ(beach.mediaType, AssetMediaType::image);
    EXPECT_EQ(beach.pixelWidth, 200);
    EXPECT_EQ(beach.pixelHeight, 100);
    EXPECT_EQ(AssetResource::assetResources(beach).front().originalFilename, "beach.png");
    EXPECT_EQ(library().fetchAsset("Trips/beach.png"), beach);
    // Identifiers whose .. segments climb out of the library folder find nothing, even when they
    // would name a real file.
    EXPECT_FALSE(library().fetchAsset("../kavro-photos-test/top.png"));
    EXPECT_FALSE(library().fetchAsset(".hidden/../../etc/passwd"));
}

TEST_F(PhotoLibraryTest, SavedImagesJoinTheLibrary) {
    ServiceLog::clear();
    std::optional<std::string> saved;
    // The id reaches the callback only after the main queue runs. The saved asset is then
    // fetchable and logged under "photos" as a save.
    library().saveImage(*Image::filled(Color::blueColor(), {8, 8}), [&](auto id) { saved = id; });
    RunLoop::main().advance(0);
    ASSERT_TRUE(saved);
    auto asset = library().fetchAsset(*saved);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->pixelWidth, 8);
    EXPECT_EQ(ServiceLog::entries("photos").back(), (ServiceRecord{"photos", "save", *saved}));

    PhotoLibrary::setAuthorizationStatus(PhotoAuthorizationStatus::denied);
    // saved is preset to a value so the check proves the callback ran with an empty id once
    // authorization was denied.
    saved = "unchanged";
    library().saveImage(*Image::filled(Color::blueColor(), {8, 8}), [&](auto id) { saved = id; });
    RunLoop::main().advance(0);
    EXPECT_FALSE(saved);
}

TEST(CachingImageManagerSizing, ScalesDownToFitOrFillAndExactlyWhenAsked) {
    struct Case {
        Size target;
        ImageContentMode mode;
        bool exact;
        Size expected;
    };
    // Source 200x100. A 50x50 fit scales by min(0.25, 0.5) to 50x25. A fill scales by max(0.25,
    // 0.5) to 100x50. A fill to 400 would scale by 4 and stays at 200x100. An exact fit to 400
    // scales by 2 to 400x200. An exact fill returns the target itself. maximumSize leaves the
    // original size.
    const Case cases[] = {
        {{50, 50}, ImageContentMode::aspectFit, false, {50, 25}},
        {{50, 50}, ImageContentMode::aspectFill, false, {100, 50}},
        {{400, 400}, ImageContentMode::aspectFill, false, {200, 100}},  // never scaled up
        {{400, 400}, ImageContentMode::aspectFit, true, {400, 200}},
        {{180, 180}, ImageContentMode::aspectFill, true, {180, 180}},
        {CachingImageManager::maximumSize, ImageContentMode::aspectFill, false, {200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.width << "x" << c.target.height);
        EXPECT_EQ(CachingImageManager::resultSize({200, 100}, c.target, c.mode, c.exact), c.expected);
    }
}

TEST_F(PhotoLibraryTest, ImageManagerAnswersSizedPicturesOnceUnlessCancelled) {
    auto manager = std::make_shared<CachingImageManager>();
    auto beach = *library().fetchAsset("Trips/beach.png");
    ImageRequestOptions square;
    square.resizeMode = ImageRequestResizeMode::exact;
    // Unit coordinates: x 0.25 and width 0.5 of a 200 px picture select pixels 50 to 150, a
    // 100x100 square that is then scaled exactly to 180x180.
    square.normalizedCropRect = Rect{0.25, 0, 0.5, 1};  // the centred square of a 2:1 picture

    std::vector<std::shared_ptr<Image>> answers;
    manager->requestImage(beach, {180, 180}, ImageContentMode::aspectFill, square,
                          [&](auto image, const auto&) { answers.push_back(image); });
    auto cancelled = manager->requestImage(beach, {50, 50}, ImageContentMode::aspectFit, std::nullopt,
                                           [&](auto image, const auto&) { answers.push_back(image); });
    // Cancelled before the main queue runs, this request never answers.
    manager->cancelImageRequest(cancelled);
    EXPECT_TRUE(answers.empty());  // answers come on the main queue
    answer();

    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->pixelWidth(), 180);
    EXPECT_EQ(answers[0]->pixelHeight(), 180);

    // Asked again, the picture comes from the cache, still on the main queue and only once.
    manager->requestImage(beach, {180, 180}, ImageContentMode::aspectFill, square,
                          [&](auto image, const auto&) { answers.push_back(image); });
    // A cache hit queues no background work, yet the answer is still posted rather than made
    // during the call.
    EXPECT_EQ(RunLoop::main().backgroundWorkCount(), 0u);
    EXPECT_EQ(answers.size(), 1u);
    answer();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], answers[0]);

    // Dropping the cache leaves no cached images.
    manager->stopCachingImagesForAllAssets();
    EXPECT_EQ(manager->cachedImageCount(), 0u);
}

TEST_F(PhotoLibraryTest, ImageManagerAnswersInTheOrderAskedAndReportsWhatCannotBeRead) {
    auto manager = std::make_shared<CachingImageManager>();
    auto broken = *library().fetchAsset("Trips/mountain.png");
    // The asset is fetched while the file is still a picture and then overwritten, so only
    // decoding fails. The callback gets a null image and the error text.
    FileManager::writeAtomically(root / "Trips/mountain.png", "no longer a picture");
    std::vector<std::string> order;
    std::optional<std::string> error;
    for (const char* id : {"top.png", "Trips/beach.png", "Family/dinner.png"}) {
        manager->requestImage(*library().fetchAsset(id), {20, 20}, ImageContentMode::aspectFit, std::nullopt,
                              [&order, id](auto image, const auto&) {
                                  if (image)
                                      order.push_back(id);
                              });
    }
    manager->requestImage(broken, {20, 20}, ImageContentMode::aspectFit, std::nullopt,
                          [&](auto image, const ImageResultInfo& info) {
                              EXPECT_FALSE(image);
                              error = info.error;
                          });
    answer();
    // Answers arrive in the order the requests were made.
    EXPECT_EQ(order, (std::vector<std::string>{"top.png", "Trips/beach.png", "Family/dinner.png"}));
    EXPECT_EQ(error, "the picture cannot be read");
}

TEST_F(PhotoLibraryTest, OnTheRealClockADecodedPictureWakesTheWaitingRunLoop) {
    RunLoop::main().useRealClock();
    auto manager = std::make_shared<CachingImageManager>();
    std::shared_ptr<Image> answer;
    manager->requestImage(*library().fetchAsset("top.png"), {20, 20}, ImageContentMode::aspectFit,
                          std::nullopt, [&](auto image, const auto&) { answer = image; });
    // Each turn waits up to a minute for work: only the answer coming in ends the wait early.
    const auto start = std::chrono::steady_clock::now();
    // Each runOnce may wait up to 60 for work, so this loop finishes inside 20 s only if the
    // decoded answer wakes the run loop.
    while (!answer && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        RunLoop::main().runOnce(60);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->pixelWidth(), 20);
}

TEST_F(PhotoLibraryTest, AManagerReleasedWithPicturesStillToDecodeAnswersNothing) {
    int answers = 0;
    {
        auto manager = std::make_shared<CachingImageManager>();
        for (const char* id : {"top.png", "Trips/beach.png", "Trips/mountain.png", "Family/dinner.png"})
            manager->requestImage(*library().fetchAsset(id), maximumSize(), ImageContentMode::aspectFit,
                                  std::nullopt, [&](auto, const auto&) { ++answers; });
        // Pre-caching is queued as well, so both kinds of pending work are in flight when the
        // manager goes.
        manager->startCachingImages({*library().fetchAsset("top.png")}, {10, 10}, ImageContentMode::aspectFit,
                                    std::nullopt);
    }
    // Once the manager is gone, no callback runs and no background work remains.
    answer();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(RunLoop::main().backgroundWorkCount(), 0u);
}

}  // namespace
}  // namespace ui
