/*
 * Drives the photo picker through PickerTest. The tests cover how the column count follows the
 * width, the album list and the square grid, and how picking numbers photos. They also check the
 * selection limit, records in an album larger than the record cache, cancel and back, refused
 * library access and stale thumbnails in reused cells. Each result is checked through the picker's
 * fields and the photos the Receiver is handed. The last suite writes screenshots for phone and
 * tablet.
 */
#include "tests/app/chatroom_files/PhotoPickerFixture.h"

namespace {

using namespace pickertest;

TEST_F(PickerTest, ColumnsFollowTheWidth) {
    struct Case {
        double width;
        int columns;
    };
    // The step from 2 to 3 columns lies between widths 315 and 320. For example, 375 gives 3
    // portrait columns of 125 and 4 landscape columns of 600 / 4 = 150.
    for (const auto& c :
         {Case{315, 2}, Case{320, 3}, Case{375, 3}, Case{210, 1}, Case{100, 1}, Case{768, 7}}) {
        SCOPED_TRACE(c.width);
        auto p = std::make_shared<PhotoBucketViewController>();
        p->view()->setFrame({0, 0, c.width, 600});
        // Called directly on a picker that is never presented, once the frame is set; the
        // landscape values use the frame's height of 600 as the width.
        p->computeColumns();
        EXPECT_EQ(p->portraitColumnCount, c.columns);
        EXPECT_EQ(p->landscapeColumnCount, c.columns + 1);
        EXPECT_DOUBLE_EQ(p->portraitColumnWidth, c.width / c.columns);
        EXPECT_DOUBLE_EQ(p->landscapeColumnWidth, 600.0 / (c.columns + 1));
    }
}

TEST_F(PickerTest, AlbumsLeaveEmptyOnesOutAndTheGridIsSquare) {
    openPicker();
    // isBucket true means the album table is showing; the grid and the confirm button only appear
    // once an album is open.
    EXPECT_TRUE(picker->isBucket.value_or(false));
    EXPECT_FALSE(picker->bucketTableView->isHidden());
    EXPECT_TRUE(picker->photoGridView->isHidden());
    EXPECT_TRUE(picker->titleBar->confirmButton->isHidden());
    const auto names = albumNames();
    ASSERT_EQ(names.size(), 3u);  // the smart album, then the two albums with pictures
    EXPECT_EQ(std::count(names.begin(), names.end(), "빈 앨범"), 0);
    // The smart album counts every picture: 12 + 1 = 13.
    EXPECT_EQ(*(*picker->bucketList)[0]->pictureCount, 13);
    EXPECT_EQ(*(*picker->bucketList)[albumIndex("가족")]->pictureCount, 12);

    openAlbum("가족");
    EXPECT_FALSE(picker->isBucket.value_or(true));
    EXPECT_FALSE(picker->photoGridView->isHidden());
    EXPECT_TRUE(picker->bucketTableView->isHidden());
    EXPECT_FALSE(picker->titleBar->confirmButton->isHidden());
    ASSERT_EQ(picker->photoList->size(), 12u);
    auto cell = picker->photoGridView->cellForItemAtIndexPath(ui::IndexPath{0, 1});
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->frame().size.width, cell->frame().size.height);
    // Three columns at the harness's width, within half a point.
    EXPECT_NEAR(cell->frame().size.width, picker->photoGridView->bounds().size.width / 3, 0.5);
}

TEST_F(PickerTest, OrderStaysDenseAndTheResultKeepsPickingOrder) {
    openPicker();
    openAlbum("가족");
    tapPhoto(0);  // A
    tapPhoto(1);  // B
    tapPhoto(2);  // C
    tapPhoto(0);  // A unchecked
    tapPhoto(3);  // D
    // After A, B and C the orders are 1, 2, 3. Unchecking A moves B to 1 and C to 2, so D takes 3
    // and the numbers stay without gaps.
    EXPECT_EQ(orders(), (std::vector<int>{0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    auto cell = std::dynamic_pointer_cast<PhotoView>(picker->photoGridView->cellForItemAtIndexPath({0, 1}));
    EXPECT_FALSE(cell->checkView->isHidden());
    EXPECT_FALSE(cell->checkBoxView->isHidden());

    harness->tap(picker->titleBar->confirmButton);
    harness->settle();
    // Confirming asks first; only OK delivers, and it closes the picker.
    ASSERT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_OK")));
    harness->finishTransitions();
    ASSERT_EQ(receiver->calls, 1);
    ASSERT_EQ(receiver->received.size(), 3u);
    // Photos arrive sorted by their order, B then C then D, not by their place in the album.
    EXPECT_EQ(receiver->received[0], photo(1));
    EXPECT_EQ(receiver->received[1], photo(2));
    EXPECT_EQ(receiver->received[2], photo(3));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PickerTest, StartIndexOffsetsTheOrderNumbers) {
    openPicker(10, 4);
    openAlbum("가족");
    tapPhoto(5);
    tapPhoto(2);
    // With a start of 4, the first pick is numbered 4 + 1 = 5 and the second 6.
    EXPECT_EQ(photo(5)->order, 5);
    EXPECT_EQ(photo(2)->order, 6);
    picker->onConfirm();
    harness->settle();
    ASSERT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_OK")));
    ASSERT_EQ(receiver->received.size(), 2u);
    EXPECT_EQ(receiver->received[0], photo(5));
}

TEST_F(PickerTest, LimitOfTenIgnoresMoreUntilOneIsFreed) {
    openPicker();
    openAlbum("가족");
    for (long i = 0; i < 10; ++i)
        tapPhoto(i);
    tapPhoto(10);
    EXPECT_EQ(picker->selectedPhotoCount, 10);
    EXPECT_FALSE(photo(10)->checked.value_or(true));
    tapPhoto(4);  // unchecking is allowed at the limit
    tapPhoto(10);
    EXPECT_EQ(picker->selectedPhotoCount, 10);
    // Freeing photo 4 shifts photos 5 to 9 down by one, so photo 9 goes from 10 to 9 and photo 10
    // takes 10.
    EXPECT_EQ(photo(10)->order, 10);
    EXPECT_EQ(photo(9)->order, 9);
}

TEST_F(PickerTest, LimitOfOneMovesTheSingleChoice) {
    openPicker(1);
    openAlbum("가족");
    tapPhoto(0);
    tapPhoto(3);
    // At a limit of 1, picking photo 3 clears photo 0 instead of being refused.
    EXPECT_EQ(orders(), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(picker->selectedPhotoCount, 1);
}

// Records are made as cells show them and only a few are kept: a picked photo stays the same
// record, with its number, however many others are made after it.
TEST_F(PickerTest, PickedPhotosOfALargeAlbumKeepTheirRecordsAndNumbers) {
    // Twice the cache's size, so scrolling end to end has to drop records.
    const long count = static_cast<long>(AlbumPhotos::cacheLimit) * 2;
    auto name = [](long i) {
        char text[32];
        std::snprintf(text, sizeof text, "img%04ld.png", i);
        return std::string(text);
    };
    fs::create_directories(library / "큰 앨범");
    for (long i = 0; i < count; ++i)
        fs::create_hard_link(library / "여행" / "beach.png", library / "큰 앨범" / name(i));
    openPicker();
    openAlbum("큰 앨범");
    ASSERT_EQ(picker->photoList->size(), static_cast<std::size_t>(count));
    tapPhoto(0);  // A
    tapPhoto(1);  // B
    // These pointers are taken before the grid scrolls to the far end, to compare identities
    // afterwards.
    const auto a = photo(0);
    const auto unpicked = photo(2);
    tapPhoto(count - 1);              // C
    tapPhoto(count - 2);              // D
    for (long i = 0; i < count; ++i)  // every record asked for once: more than are kept
        EXPECT_EQ(photo(static_cast<std::size_t>(i))->phAsset->localIdentifier, "큰 앨범/" + name(i));
    EXPECT_EQ(photo(0), a);
    // The unpicked photo's record was dropped and made again, so it is a new object, still
    // numbered 0.
    EXPECT_NE(photo(2), unpicked);
    EXPECT_EQ(photo(2)->order, 0);
    tapPhoto(0);  // A unchecked
    // With A unchecked, B, C and D close up to 1, 2 and 3 across both ends of the album.
    EXPECT_EQ(orders(), [&] {
        std::vector<int> expected(static_cast<std::size_t>(count), 0);
        expected[1] = 1;
        expected[static_cast<std::size_t>(count - 1)] = 2;
        expected[static_cast<std::size_t>(count - 2)] = 3;
        return expected;
    }());
    EXPECT_EQ(picker->selectedPhotoCount, 3);
    picker->photoGridView->setContentOffset({0, 0});
    harness->settle();
    // Back at the top, the picked photo's freshly made cell still shows its check.
    auto cell = std::dynamic_pointer_cast<PhotoView>(picker->photoGridView->cellForItemAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->checkView->isHidden());

    picker->onConfirm();
    harness->settle();
    ASSERT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_OK")));
    ASSERT_EQ(receiver->received.size(), 3u);
    // localIdentifier is the album folder and file name, and the order of delivery is the picking
    // order.
    EXPECT_EQ(receiver->received[0]->phAsset->localIdentifier, "큰 앨범/" + name(1));
    EXPECT_EQ(receiver->received[1]->phAsset->localIdentifier, "큰 앨범/" + name(count - 1));
    EXPECT_EQ(receiver->received[2]->phAsset->localIdentifier, "큰 앨범/" + name(count - 2));
}

TEST_F(PickerTest, CancelKeepsTheChoiceBackDropsIt) {
    openPicker();
    openAlbum("가족");
    // With nothing picked, confirming opens no dialog at all.
    picker->onConfirm();  // nothing picked: no dialog
    harness->settle();
    EXPECT_FALSE(harness->findByText(localizedMessage("DIALOGTEXTADDIMAGE")));
    tapPhoto(0);
    tapPhoto(1);
    harness->tap(picker->titleBar->confirmButton);
    harness->settle();
    ASSERT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_CANCEL")));
    harness->finishTransitions();
    EXPECT_EQ(receiver->calls, 0);
    EXPECT_EQ(root->presentedViewController(), picker);
    EXPECT_EQ(picker->selectedPhotoCount, 2);
    // A = 1 and B = 2 survive the cancel.
    EXPECT_EQ(orders()[1], 2);

    harness->tap(picker->titleBar->backButton);
    harness->settle();
    EXPECT_TRUE(picker->isBucket.value_or(false));
    EXPECT_TRUE(picker->titleBar->confirmButton->isHidden());
    openAlbum("가족");
    // Going back to the albums drops the choice, so reopening the album starts from nothing.
    EXPECT_EQ(picker->selectedPhotoCount, 0);
    for (int order : orders())
        EXPECT_EQ(order, 0);
    harness->tap(picker->titleBar->backButton);
    harness->settle();
    harness->tap(picker->titleBar->backButton);  // back on the albums closes the picker
    harness->finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(receiver->calls, 0);
}

TEST_F(PickerTest, NoAccessShowsDialogWhoseButtonCloses) {
    ui::PhotoLibrary::setAuthorizationStatus(ui::PhotoAuthorizationStatus::denied);
    openPicker();
    EXPECT_TRUE(harness->findByText(localizedMessage("ALERT_CANNOT_ACCESS_PHOTOLIBRARY")));
    // The three albums load even though access is refused.
    EXPECT_EQ(picker->bucketList->size(), 3u);  // the albums are fetched all the same
    ASSERT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_OK")));
    harness->finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A reused cell shows the photo it is bound to now, never an earlier one's late thumbnail.
TEST_F(PickerTest, StaleThumbnailIsDropped) {
    openPicker();
    openAlbum("가족");
    auto cell = std::make_shared<PhotoView>(ui::Rect{0, 0, 100, 100});
    cell->phcImageManager = picker->imageManager;
    // Binding photo(0) starts its thumbnail request through the picker's image manager, and ready
    // is bound before that request is settled.
    cell->setData(photo(0));
    auto ready = std::make_shared<PhotoData>();
    ready->photoImage = ui::Image::filled(ui::Color::blackColor(), {7, 7});
    cell->setData(ready);
    harness->settle();
    // Still ready's own image, so photo(0)'s late result was dropped.
    EXPECT_EQ(cell->photoImageView->image(), ready->photoImage);

    cell->setData(photo(1));
    harness->settle();
    ASSERT_TRUE(cell->photoImageView->image());
    // 180x180 is the size of the thumbnails the image manager hands out here.
    EXPECT_EQ(cell->photoImageView->image()->size().width, 180);
    EXPECT_EQ(cell->photoImageView->image()->size().height, 180);
}

// The bool parameter picks the pad harness when true.
class PickerPictures : public PickerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickerPictures, AlbumsAndCheckedGrid) {
    if (GetParam())
        usePad();
    const std::string device = GetParam() ? "_tablet" : "_phone";
    openPicker();
    harness->settle();
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / ("photo_picker_albums" + device + ".png")));
    openAlbum("가족");
    tapPhoto(1);
    tapPhoto(4);
    picker->photoGridView->setContentOffset({0, 0});
    harness->settle();
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / ("photo_picker_grid" + device + ".png")));
}

// Runs the suite once with false (phone) and once with true (tablet).
INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, PickerPictures, ::testing::Bool());

}  // namespace
