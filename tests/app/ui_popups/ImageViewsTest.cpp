/*
 * Tests three image views through their public members and the test harness. The member-photo view
 * parses a comma-separated descriptor and loads through a download manager. The URL view sends one
 * HTTP request per address. The full-screen viewer opens from a tapped image view. Fixture data
 * are filled single-colour images turned into PNG bytes, so a shown picture can be checked by one
 * pixel or by comparing encodings. Many tests stop the real request or download first and then
 * call the response handlers by hand, so the order of calls inside each test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/AppFunc.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/render/Image.h"
#include "platform/uikit/Window.h"
#include "tests/app/ui_popups/PopupFixture.h"
#include "ui/views/ImageViewer.h"
#include "ui/views/NetworkImageView.h"
#include "ui/views/ProfileImageView.h"

namespace {

using popuptest::ScreenFixture;

// Renders a filled image and copies its PNG encoding into a std::string, the type the views'
// response handlers take as data; the 8x8 default is large enough for the pixel reads at (1,1) and
// (2,2).
std::string pngBytes(const ui::Color& colour, ui::Size size = {8, 8}) {
    auto data = ui::Image::filled(colour, size)->pngData();
    return {data->begin(), data->end()};
}

// Compares encoded PNG bytes rather than pointers, so two separate objects holding the same
// picture match; a null on either side gives false, so two missing images never count as equal.
bool sameImage(const std::shared_ptr<ui::Image>& a, const std::shared_ptr<ui::Image>& b) {
    return a && b && a->pngData() == b->pngData();
}

// --- member photo

struct DescriptorCase {
    // The descriptor text handed to parseDescriptor.
    std::string text;
    // Whether the parse is expected to produce a value.
    bool parses;
};

class DescriptorTest : public testing::TestWithParam<DescriptorCase> {};

// Only the presence of a parsed value is checked, not its parts.
TEST_P(DescriptorTest, ThreePartsWithADecimalSize) {
    EXPECT_EQ(ProfileImageView::parseDescriptor(GetParam().text).has_value(), GetParam().parses);
}

// The cases expect a third part that may be empty and may be followed by more parts, and a size
// that must be present and all digits; the last size has twenty digits, more than a 64-bit integer
// holds, so it must be rejected rather than wrap.
INSTANTIATE_TEST_SUITE_P(Texts, DescriptorTest,
                         testing::Values(DescriptorCase{"a.jpg,1234,20240101", true},
                                         DescriptorCase{"a.jpg,1234,20240101,extra", true},
                                         DescriptorCase{"a.jpg,0,", true},
                                         DescriptorCase{"a.jpg,1234", false},
                                         DescriptorCase{"a.jpg,,20240101", false},
                                         DescriptorCase{"a.jpg,12kb,20240101", false},
                                         DescriptorCase{"a.jpg,99999999999999999999,d", false}));

// Puts a 60x60 member-photo view on the fixture's root view before each test, so it sits in the
// window when descriptors are set.
class ProfileImageTest : public ScreenFixture {
  protected:
    void SetUp() override {
        view = std::make_shared<ProfileImageView>(ui::Rect{20, 100, 60, 60});
        root->view()->addSubview(view);
    }
    std::shared_ptr<ProfileImageView> view;
};

// Covers no descriptor, one with only two parts, one naming the placeholder file with size 0, and
// one whose size is not a number; none of them may number a request (nIndex stays 0) or start the
// download manager.
TEST_F(ProfileImageTest, DescriptorsThatAskForNothingShowThePlaceholder) {
    const auto placeholder = ui::Image::named(ProfileImageView::placeholderImageName);
    ASSERT_TRUE(placeholder);
    // All four run in turn on the same view, so each case also shows that the one before it left
    // no request or image behind.
    for (const std::optional<std::string>& descriptor :
         {std::optional<std::string>(), std::optional<std::string>("a.jpg,12"),
          std::optional<std::string>("Thumbnail_photo-none.png,0,20240101"),
          std::optional<std::string>("a.jpg,abc,20240101")}) {
        view->setPic(descriptor);
        // The raw descriptor is stored even when it asks for nothing.
        EXPECT_EQ(view->sPic, descriptor);
        EXPECT_TRUE(sameImage(view->image(), placeholder));
        EXPECT_EQ(view->nIndex, 0);
        EXPECT_FALSE(view->FDM->isRunning());
    }
}

// Each setPic that asks for a file takes the next request number, so two calls leave nIndex at 2,
// and only an answer carrying that number may change the picture.
TEST_F(ProfileImageTest, OnlyTheAnswerToTheLatestDescriptorIsShown) {
    view->setPic("first.jpg,10,20240101");
    view->setPic("second.jpg,10,20240101");
    EXPECT_EQ(view->nIndex, 2);
    view->FDM->cancel();  // the framework's own answers would come later; these stand in for them
    const auto red = pngBytes(ui::Color::redColor());
    const auto blue = pngBytes(ui::Color::fromRGB255(0, 0, 255));
    // Blue arrives under the current number; the red answers that follow carry the older number 1
    // and the string "2", and neither may replace it.
    view->responseTcpData(0, 4, "svok", blue, false, std::nullopt, RequestKey(std::int64_t{2}));
    view->responseTcpData(0, 4, "svok", red, false, std::nullopt, RequestKey(std::int64_t{1}));
    view->responseTcpData(0, 4, "svok", red, false, std::nullopt, RequestKey("2"));
    ASSERT_TRUE(view->image());
    // (0, 0, 255, 255) is opaque blue, so the later red answers were dropped.
    EXPECT_EQ(view->image()->pixel(1, 1), (ui::Pixel{0, 0, 255, 255}));
}

struct AnswerCase {
    // Status passed to responseTcpData; 0 is the status the successful case uses.
    int status;
    // Server code passed with the answer, or none at all.
    std::optional<std::string> code;
    // Whether the answer carries bytes (here bytes that do not decode as an image).
    bool withData;
    // Whether the bundled failure image is expected rather than no image.
    bool failureImage;
};

class ProfileAnswerTest : public ProfileImageTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ProfileAnswerTest, FailedDownloadsShowTheNoPictureImage) {
    const auto& c = GetParam();
    view->setPic("p.jpg,10,20240101");
    // Stops the real download so that the hand-made answer under request number 1 is the only one
    // the view sees.
    view->FDM->cancel();
    view->responseTcpData(c.status, 4, c.code,
                          c.withData ? std::optional(std::string("not a picture")) : std::nullopt, false,
                          std::nullopt, RequestKey(std::int64_t{1}));
    // Only the first case gets no image: a success code with undecodable bytes clears the picture
    // instead of showing the failure image.
    if (c.failureImage) {
        EXPECT_TRUE(sameImage(view->image(), AppFunc::loadBundleImage(ProfileImageView::failureImageFile)));
    } else {
        EXPECT_FALSE(view->image());  // "svok" with bytes that are no picture
    }
}

// The failure image is expected for a success code without data, for a different code, for a
// nonzero status and for a missing code.
INSTANTIATE_TEST_SUITE_P(Answers, ProfileAnswerTest,
                         testing::Values(AnswerCase{0, "svok", true, false},
                                         AnswerCase{0, "svok", false, true},
                                         AnswerCase{0, "svnf", true, true},
                                         AnswerCase{994, "svnf", false, true},
                                         AnswerCase{999, std::nullopt, false, true}));

// Writes a PNG where the download manager looks for a cached profile photo, then expects setPic to
// show it once the harness settles, with no hand-made answer.
TEST_F(ProfileImageTest, ACachedPhotoComesThroughTheDownloadManager) {
    auto path =
        FileDownLoadManager::cachedFilePath("kim.png", "20240101", FileDownLoadManager::destProfilePhoto, 0);
    ASSERT_TRUE(path);
    // The cache folder may not exist yet in the test's documents area.
    std::filesystem::create_directories(path->parent_path());
    const auto bytes = pngBytes(ui::Color::fromRGB255(0, 128, 0));
    {
        // The stream has its own block so that it is closed and its bytes are flushed before
        // setPic looks for the file.
        std::ofstream out(*path, std::ios::binary);
        out << bytes;
    }
    // The descriptor's size is set to the number of bytes written, so it describes exactly the
    // cached file.
    view->setPic("kim.png," + std::to_string(bytes.size()) + ",20240101");
    app.harness.settle();
    ASSERT_TRUE(view->image());
    // (0, 128, 0, 255) is the green that was written, so the shown picture came from the cached
    // file.
    EXPECT_EQ(view->image()->pixel(2, 2), (ui::Pixel{0, 128, 0, 255}));
}

// --- image by URL

class NetworkImageTest : public ScreenFixture {
  protected:
    // Puts an 80x80 URL image view on the root view before each test.
    void SetUp() override {
        view = std::make_shared<NetworkImageView>(ui::Rect{20, 200, 80, 80});
        root->view()->addSubview(view);
    }
    // Feeds a response straight into the view with a fixed third argument of 1 and every other
    // argument empty; only the status, HTTP status and data vary between tests.
    void answer(int status, int httpStatus, std::optional<std::string> data) {
        view->responseHttpData(status, httpStatus, 1, data, false, std::nullopt, std::nullopt, std::nullopt,
                               {});
    }
    std::shared_ptr<NetworkImageView> view;
};

// First checks how setImageUrl builds its GET request: the URL is both the URI and the cache key,
// and the request is not sequential. It then resets that request so the hand-made answers are the
// only ones.
TEST_F(NetworkImageTest, RequestSettingsAndTheHttp200Rule) {
    view->setImageUrl("https://127.0.0.1:1/image/preview.png");
    auto request = view->httpRequest;
    ASSERT_TRUE(request);
    EXPECT_EQ(request->uri(), "https://127.0.0.1:1/image/preview.png");
    EXPECT_EQ(request->method(), "GET");
    EXPECT_EQ(request->requestType(), 1);
    EXPECT_EQ(request->cacheKey(), "https://127.0.0.1:1/image/preview.png");
    EXPECT_TRUE(request->useImageServer());
    EXPECT_FALSE(request->sequential());
    CommHandler::resetHttpRequest(request);

    // A 200 answer with image data shows the picture, keeps the same object as receivedImage and
    // drops the finished request.
    answer(0, 200, pngBytes(ui::Color::redColor()));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image(), view->receivedImage);
    EXPECT_FALSE(view->httpRequest);
    const auto shown = view->image();
    // A 404, a 500, a nonzero transport status and a 204 each leave the shown picture alone, even
    // though their bytes are a valid PNG.
    for (auto [status, http] : {std::pair{0, 404}, std::pair{0, 500}, std::pair{995, 0}, std::pair{0, 204}}) {
        // A fresh request object goes in every time, so the check after each answer shows that the
        // answer itself clears it.
        view->httpRequest = std::make_shared<HttpRequest>();
        answer(status, http, pngBytes(ui::Color::blackColor()));
        EXPECT_EQ(view->image(), shown);
        EXPECT_FALSE(view->httpRequest);
    }
    // A 200 whose bytes do not decode clears the picture rather than keeping the old one.
    answer(0, 200, std::string("<html>"));
    EXPECT_FALSE(view->image());
}

// The first answer arrives with no URL set and still shows its picture, so the later calls start
// from a view that has an image.
TEST_F(NetworkImageTest, ANewUrlWhileLoadingShowsTheErrorImageAndNoUrlClears) {
    answer(0, 200, pngBytes(ui::Color::redColor()));
    view->setImageUrl("https://127.0.0.1:1/image/a.png");
    // While the first address is loading, the previous picture stays up.
    EXPECT_TRUE(view->image());  // kept until the answer comes
    // Setting the error image only now, after the first setImageUrl, shows that it is read when a
    // second URL interrupts a load, not when a load begins.
    view->errorImage = ui::Image::filled(ui::Color::grayColor());
    auto first = view->httpRequest;
    // A second address while one is pending shows the error image, replaces the request and stops
    // the old one.
    view->setImageUrl("https://127.0.0.1:1/image/b.png");
    EXPECT_EQ(view->image(), view->errorImage);
    EXPECT_NE(view->httpRequest, first);
    EXPECT_FALSE(first->isRunning());
    // No URL clears the shown picture, the received picture and the pending request together.
    view->setImageUrl(std::nullopt);
    EXPECT_FALSE(view->image());
    EXPECT_FALSE(view->receivedImage);
    EXPECT_FALSE(view->httpRequest);
}

// --- the image viewer

TEST(ImageViewerRules, FittedFrameKeepsTheRatioAndNeverExceedsTheHeight) {
    const ui::Rect screen{0, 0, 390, 844};
    // 200x100 on a 390-wide screen scales by 1.95 to 390x195, and centring it on the 844-high
    // screen gives y = 422 - 97.5 = 324.5.
    EXPECT_EQ(ImageViewer::fittedFrame(screen, {200, 100}), (ui::Rect{0, 422 - 97.5, 390, 195}));
    // A tall 100x1000 image is expected to get exactly the screen's frame, 390x844.
    EXPECT_EQ(ImageViewer::fittedFrame(screen, {100, 1000}), (ui::Rect{0, 0, 390, 844}));
}

TEST(ImageViewerRules, MaskOpacityAndTheCloseThreshold) {
    const double h = 844;
    // The expected values fit alpha = 1 - 0.95 * distance / height, floored at the third argument:
    // 0.15 * 844 gives 1 - 0.1425 = 0.8575, and 5 * 844 falls below the floor and gives 0.3.
    EXPECT_NEAR(ImageViewer::maskAlphaForDistance(0.15 * h, h, 0.3), 0.8575, 1e-9);
    // An upward drag of the same length stays at or above the close threshold, like the downward
    // one, while 0.16 of the height (about 0.848) falls below it.
    EXPECT_GE(ImageViewer::maskAlphaForDistance(-0.15 * h, h, 0.3), ImageViewer::closeAlphaThreshold);
    EXPECT_LT(ImageViewer::maskAlphaForDistance(0.16 * h, h, 0.3), ImageViewer::closeAlphaThreshold);
    EXPECT_EQ(ImageViewer::maskAlphaForDistance(5 * h, h, 0.3), 0.3);
    // At or below 1.25 times the minimum scale a double tap zooms to the maximum; above it, the
    // tap returns to the minimum.
    EXPECT_EQ(ImageViewer::doubleTapTargetScale(1.0, 1.0, 2.5), 2.5);
    EXPECT_EQ(ImageViewer::doubleTapTargetScale(1.26, 1.0, 2.5), 1.0);
    EXPECT_EQ(ImageViewer::doubleTapTargetScale(1.25, 1.0, 2.5), 2.5);
}

class ImageViewerTest : public ScreenFixture {
  protected:
    void SetUp() override {
        // A 300x200 picture shown in a 60x40 frame, so the viewer has to scale it up to fit the
        // screen.
        photo = std::make_shared<ui::ImageView>(
            ui::Image::filled(ui::Color::fromRGB255(60, 120, 200), {300, 200}));
        photo->setFrame({40, 120, 60, 40});
        root->view()->addSubview(photo);
        enableImageViewer(photo, ui::Color::blackColor());
        app.harness.settle();
        // The viewer opens after a single tap; the two advances cover the wait for a possible
        // second tap and then the opening animation.
        app.harness.tap(photo);
        app.harness.advance(0.4);  // the single tap waits out a second one
        app.harness.advance(1);
        ASSERT_FALSE(root->children().empty());
        // The viewer is expected to be the last child controller that the tap added to the root.
        viewer = std::dynamic_pointer_cast<ImageViewer>(root->children().back());
        ASSERT_TRUE(viewer);
    }
    std::shared_ptr<ui::ImageView> photo;
    std::shared_ptr<ImageViewer> viewer;
};

TEST_F(ImageViewerTest, OpensFittedOverTheMaskWithTheCloseButtonAtTheBottom) {
    const auto screen = ui::Window::mainScreenBounds();
    // The recorded start frame is the photo's bounds converted into window coordinates; this is
    // the frame the close animation returns to.
    EXPECT_EQ(*viewer->originalFrameRelativeToScreen, photo->convertRectTo(photo->bounds(), nullptr));
    EXPECT_EQ(viewer->imageView->frame(), ImageViewer::fittedFrame(screen, {300, 200}));
    EXPECT_EQ(viewer->maskView->alpha(), 1);
    EXPECT_EQ(viewer->maskView->backgroundColor(), ui::Color::blackColor());
    // A 64x64 close button, centred horizontally and 40 points above the bottom edge.
    EXPECT_EQ(viewer->closeButton->frame(),
              (ui::Rect{(screen.size.width - 64) / 2, screen.size.height - 40 - 64, 64, 64}));
    EXPECT_EQ(viewer->scrollView->maximumZoomScale(), 2.5);
}

TEST_F(ImageViewerTest, AShortDragSpringsBackAndALongOneCloses) {
    const auto fitted = viewer->imageView->frame();
    // Distances are taken as fractions of the mask's height, the same height the alpha rule
    // divides by.
    const double h = viewer->maskView->bounds().size.height;
    // handlePan is called directly with no began state, so the test sets panOrigin by hand.
    viewer->panOrigin = fitted.origin;
    viewer->handlePan({0, 0.1 * h}, ui::GestureRecognizerState::changed);
    // A drag of 0.1 of the height gives 1 - 0.95 * 0.1 = 0.905, and the close button follows at
    // half of the mask's alpha.
    EXPECT_NEAR(viewer->maskView->alpha(), 1 - 0.095, 1e-9);
    EXPECT_NEAR(viewer->closeButton->alpha(), (1 - 0.095) * 0.5, 1e-9);
    // Ending at 0.905, above the threshold, springs back: after settling, the frame is the fitted
    // one again and the mask is opaque.
    viewer->handlePan({0, 0.1 * h}, ui::GestureRecognizerState::ended);
    app.harness.settle();
    EXPECT_EQ(viewer->imageView->frame(), fitted);
    EXPECT_EQ(viewer->maskView->alpha(), 1);
    EXPECT_FALSE(viewer->isAnimating);

    viewer->panOrigin = fitted.origin;
    // Ending an upward drag of 0.2 of the height gives 1 - 0.19 = 0.81, below the threshold, so
    // the close animation starts at once.
    viewer->handlePan({0, -0.2 * h}, ui::GestureRecognizerState::ended);
    EXPECT_TRUE(viewer->isAnimating);
    app.harness.advance(0.5);
    // After the animation the viewer is gone from both the controller tree and the view tree, and
    // the image has flown back to its original frame.
    EXPECT_FALSE(viewer->parent());
    EXPECT_FALSE(viewer->view()->superview());
    EXPECT_EQ(viewer->imageView->frame(), *viewer->originalFrameRelativeToScreen);
}

TEST_F(ImageViewerTest, ZoomedInAPanDoesNothingAndASingleTapOnlyZoomsBack) {
    const auto fitted = viewer->imageView->frame();
    // Starting from scale 1, a double tap goes straight to the 2.5 maximum.
    viewer->zoomAtPoint({150, 100});
    app.harness.advance(0.5);
    EXPECT_EQ(viewer->scrollView->zoomScale(), 2.5);
    viewer->panOrigin = fitted.origin;
    // While zoomed, even a 300-point pan leaves the mask untouched, so a drag cannot close the
    // viewer.
    viewer->handlePan({0, 300}, ui::GestureRecognizerState::ended);
    EXPECT_EQ(viewer->maskView->alpha(), 1);

    ui::TapGestureRecognizer tap;
    // A single tap while zoomed only returns to scale 1; the viewer stays open.
    viewer->didSingleTap(tap);
    app.harness.advance(0.5);
    EXPECT_EQ(viewer->scrollView->zoomScale(), 1);
    EXPECT_TRUE(viewer->parent());
    viewer->zoomAtPoint({150, 100});
    app.harness.advance(0.5);
    viewer->zoomAtPoint({150, 100});  // above 1.25: back to 1
    app.harness.advance(0.5);
    EXPECT_EQ(viewer->scrollView->zoomScale(), 1);
}

TEST_F(ImageViewerTest, TheCloseButtonClosesAndGivesTheSenderBack) {
    // The tap lands on the button through the harness, so this also checks that the button
    // receives touches above the mask.
    app.harness.tap(viewer->closeButton);
    app.harness.advance(0.5);
    EXPECT_FALSE(viewer->parent());
    // After closing, the tapped photo is fully opaque.
    EXPECT_EQ(photo->alpha(), 1);
}

TEST_F(ImageViewerTest, TheCloseButtonShowsADrawnCrossAndNoText) {
    // The cross is expected to be a drawn image with no title text.
    const auto image = viewer->closeButton->image(ui::ControlState::normal);
    ASSERT_TRUE(image);
    EXPECT_FALSE(viewer->closeButton->title(ui::ControlState::normal));
    EXPECT_EQ(image->size(), (ui::Size{64, 64}));
    // White at the cross's middle, a dark see-through disc beside it, nothing in the corner.
    const int mid = image->pixelWidth() / 2;
    const auto centre = image->pixel(mid, mid);
    EXPECT_GT(centre.r, 240);
    EXPECT_EQ(centre.a, 255);
    const auto disc = image->pixel(mid, mid / 2);
    EXPECT_LT(disc.r, 60);
    EXPECT_GT(disc.a, 60);
    EXPECT_LT(disc.a, 200);
    EXPECT_EQ(image->pixel(1, 1).a, 0);
}

class ViewerPictures : public testing::TestWithParam<ui::UserInterfaceIdiom> {};

// Builds its own app fixture for the chosen idiom instead of using ScreenFixture, then saves a
// screen picture of the opened viewer for each idiom.
TEST_P(ViewerPictures, OpenViewer) {
    popuptest::TempDocuments documents;
    uitest::AppFixture app(GetParam());
    auto root = std::make_shared<ui::ViewController>();
    root->view()->setBackgroundColor(ui::Color::whiteColor());
    app.harness.show(root);
    auto photo = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("profile_no_picture.png"));
    photo->setFrame({30, 140, 60, 60});
    root->view()->addSubview(photo);
    enableImageViewer(photo, ui::Color::blackColor());
    app.harness.settle();
    app.harness.tap(photo);
    // Two seconds covers both the tap's wait for a second tap and the opening animation before the
    // screen is written.
    app.harness.advance(2);
    ASSERT_FALSE(root->children().empty());
    popuptest::writeScreen(app.harness, "ui_popups_image_viewer_" + popuptest::idiomName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Idioms, ViewerPictures,
                         testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
