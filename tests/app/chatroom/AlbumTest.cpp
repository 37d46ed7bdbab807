/*
 * Tests the chat album grid and its page-by-page pager. Both are fed models from pictures(), whose
 * thumbnails are Base64 of compressed PNG bytes and whose full-size files can be written into the
 * download cache. openPager shows an AlbumViewController at a start page and polls until the shown
 * page hides its progress bar; shown() and picture() then read the front page and its image. The
 * tests check the grid's three-column tiling, paging bounds, the empty-list toast, the expired
 * picture shown for a missing file, deletion on the current page, and that a neighbour page's
 * failed load leaves the delete button as the shown page set it.
 */
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "chatroom/AlbumImageCell.h"
#include "chatroom/AlbumUnitViewController.h"
#include "chatroom/AlbumVC.h"
#include "chatroom/AlbumViewController.h"
#include "core/_Utils.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "tests/app/chatroom/ChatRoomFixture.h"

namespace {

using chatroomtest::ChatRoomTest;

// Own pictures with thumbnails; those in `cached` are in the download cache at full size.
entity::ModelList<RP_ChatType_Image_R> pictures(int n, const std::set<int>& cached = {}) {
    entity::ModelList<RP_ChatType_Image_R> out;
    for (int i = 0; i < n; ++i) {
        // Each index gets its own colour so the pictures differ. For example, i = 2 gives (90,
        // 120, 170).
        const auto colour = ui::Color::fromRGB255(40 + 25 * i, 120, 200 - 15 * i);
        auto png = ui::ImageCodec::encodePng(*ui::Image::filled(colour, {60, 40}));
        auto image = std::make_shared<RP_ChatType_Image_R>();
        image->setUniqueFileName("pic" + std::to_string(i) + ".png");
        image->setFileId("f" + std::to_string(i));
        image->setFileSize(0);
        image->setIsMobile(true);
        // The thumbnail is 60 by 40 and a cached file is 300 by 200, so the size checks below can
        // tell a full file from a thumbnail. The Base64 text is broken into lines of 76
        // characters.
        image->setThumbnaill(ui::Base64::encode(
            *CommonFunc::compressData(std::string(png->begin(), png->end())), ui::Base64::Lines::Length76));
        out.push_back(image);
        // Only indices listed in cached get a file. Its path is the one cachedFilePath gives for
        // destChat, and its parent folders are created before the write.
        if (cached.count(i)) {
            auto full = ui::ImageCodec::encodePng(*ui::Image::filled(colour, {300, 200}));
            auto path = FileDownLoadManager::cachedFilePath(image->uniqueFileName(), std::nullopt,
                                                            FileDownLoadManager::destChat, std::nullopt);
            std::filesystem::create_directories(path->parent_path());
            std::ofstream(*path, std::ios::binary)
                .write(reinterpret_cast<const char*>(full->data()),
                       static_cast<std::streamsize>(full->size()));
        }
    }
    return out;
}

class AlbumTest : public ChatRoomTest {
  protected:
    std::shared_ptr<AlbumViewController> openPager(const entity::ModelList<RP_ChatType_Image_R>& files,
                                                   long start) {
        auto pager = std::make_shared<AlbumViewController>();
        pager->files = files;
        pager->startPage = start;
        pager->imageType = FileDownLoadManager::destChat;
        harness->show(pager);
        waitForPages(pager);
        return pager;
    }
    // Cached pictures answer on the main queue; missing ones once the connection attempt fails.
    void waitForPages(const std::shared_ptr<AlbumViewController>& pager) {
        // Runs at most 200 rounds, each with 0.05 s of harness time and a 5 ms real sleep so work
        // done off the main queue can finish. On timeout it returns without failing, leaving the
        // checks that follow to fail.
        for (int i = 0; i < 200; ++i) {
            harness->advance(0.05);
            auto page = shown(*pager);
            if (page && page->progressBar && page->progressBar->isHidden())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::shared_ptr<AlbumUnitViewController> shown(AlbumViewController& pager) {
        const auto& pages = pager.pageViewController->viewControllers();
        // Gives null when the page view controller holds no pages.
        return pages.empty() ? nullptr : std::dynamic_pointer_cast<AlbumUnitViewController>(pages.front());
    }
    std::shared_ptr<ui::Image> picture(AlbumViewController& pager) {
        return shown(pager)->scrollView->image();
    }
};

TEST_F(AlbumTest, GridOfSevenHasRowsOfThreeThreeAndOne) {
    auto grid = std::make_shared<AlbumVC>();
    grid->files = pictures(7);
    nav = std::make_shared<ui::NavigationController>(grid);
    harness->show(nav);
    harness->settle();
    ASSERT_EQ(grid->imageCV->numberOfItemsInSection(0), 7);
    // Every tile is a square whose side is one third of the collection view's width.
    const double side = grid->imageCV->frame().width() / 3;
    std::map<double, int> rows;
    for (long i = 0; i < 7; ++i) {
        auto frame = grid->imageCV->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(i, 0))->frame;
        EXPECT_DOUBLE_EQ(frame.width(), side);
        EXPECT_DOUBLE_EQ(frame.height(), side);
        if (i < 6) {  // a lone last tile is placed by the flow layout as the platform does
            EXPECT_DOUBLE_EQ(frame.origin.x, side * static_cast<double>(i % 3));
        }
        ++rows[frame.origin.y];
    }
    // Seven tiles give rows at y = 0, side and 2 * side, holding 3, 3 and 1 tiles.
    EXPECT_EQ(rows, (std::map<double, int>{{0, 3}, {side, 3}, {2 * side, 1}}));
    // A tile opens the pager at its picture.
    auto tile = std::dynamic_pointer_cast<AlbumImageCell>(
        grid->imageCV->cellForItemAtIndexPath(ui::IndexPath::forItem(4, 0)));
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->albumImage->image());
    ASSERT_TRUE(harness->tap(tile->imageBtn));
    harness->finishTransitions();
    auto pager = std::dynamic_pointer_cast<AlbumViewController>(grid->presentedViewController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->startPage, 4);
    EXPECT_EQ(pager->imageType, FileDownLoadManager::destChat);
}

TEST_F(AlbumTest, NoPageBeforeTheFirstOrAfterTheLast) {
    auto files = pictures(3, {0, 1, 2});
    auto pager = openPager(files, 0);
    auto& pvc = *pager->pageViewController;
    // Page indexes are zero-based. Page 0 has nothing before it, the page after it is index 1, and
    // the last page, index 2, has nothing after it.
    EXPECT_FALSE(pager->viewControllerBeforeViewController(pvc, *shown(*pager)));
    auto next = std::dynamic_pointer_cast<AlbumUnitViewController>(
        pager->viewControllerAfterViewController(pvc, *shown(*pager)));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pageIndex, 1u);
    auto lastPage = pager->albumUnitVCForPageIndex(2);
    EXPECT_FALSE(pager->viewControllerAfterViewController(pvc, *lastPage));
    // With all three files cached, the delete button shows and the page holds the 300 by 200 full
    // picture, not the thumbnail.
    EXPECT_FALSE(pager->bottomBarLayout->deleteButton->isHidden());
    EXPECT_EQ(picture(*pager)->size(), (ui::Size{300, 200}));
}

TEST_F(AlbumTest, AnEmptyListShowsTheToastAndNoDeleteButton) {
    auto pager = std::make_shared<AlbumViewController>();
    pager->files = entity::ModelList<RP_ChatType_Image_R>{};
    pager->startPage = 0;
    harness->show(pager);
    harness->settle();
    std::string toast;
    // The toast text is taken from the last MessagePopup found; it stays empty if there is none.
    for (const auto& popup : harness->findAll<_Utils::MessagePopup>())
        toast = popup->messageTextView->text();
    EXPECT_EQ(toast, "업로드, 다운로드한 사진이 없습니다.");
    // With no files the delete button is hidden, the back button stays visible and there is no
    // page after the shown one.
    EXPECT_TRUE(pager->bottomBarLayout->deleteButton->isHidden());
    EXPECT_FALSE(pager->topBarLayout->backButton->isHidden());
    EXPECT_FALSE(pager->viewControllerAfterViewController(*pager->pageViewController, *shown(*pager)));
}

TEST_F(AlbumTest, AMissingFileShowsTheExpiredPictureWithoutDelete) {
    // Only picture 1 is cached, so page 0, the start page, has no file.
    auto pager = openPager(pictures(2, {1}), 0);
    ASSERT_TRUE(picture(*pager));
    // A missing file shows the 256 by 256 expired picture, hides delete and makes the page
    // unsavable.
    EXPECT_EQ(picture(*pager)->size(), (ui::Size{256, 256}));
    EXPECT_TRUE(pager->bottomBarLayout->deleteButton->isHidden());
    EXPECT_FALSE(shown(*pager)->scrollView->isSavable());
}

TEST_F(AlbumTest, DeleteOnThePageOnScreen) {
    auto files = pictures(5, {0, 1, 2, 3, 4});
    // Five cached pictures, opened at the third one, index 2.
    auto pager = openPager(files, 2);
    EXPECT_EQ(picture(*pager)->size(), (ui::Size{300, 200}));
    ASSERT_TRUE(harness->tap(pager->bottomBarLayout->deleteButton));
    harness->settle();
    // After the delete the pager stays at index 2, which now shows the 256 by 256 expired picture.
    EXPECT_EQ(shown(*pager)->pageIndex, 2u);
    EXPECT_EQ(picture(*pager)->size(), (ui::Size{256, 256}));
    // Only the third picture left the cache.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::filesystem::exists(*FileDownLoadManager::cachedFilePath(
                      files[static_cast<std::size_t>(i)]->uniqueFileName(), std::nullopt, 5, std::nullopt)),
                  i != 2)
            << i;
}

TEST_F(AlbumTest, ANeighboursAnswerLeavesTheVisibleButtonAlone) {
    auto files = pictures(3, {1});
    // Only picture 1 is cached and it is the start page, so its file is present and delete shows.
    auto pager = openPager(files, 1);
    EXPECT_FALSE(pager->bottomBarLayout->deleteButton->isHidden());
    // The next page (its file gone) is fetched before it is shown; its failure is not the screen's.
    auto next = pager->viewControllerAfterViewController(*pager->pageViewController, *shown(*pager));
    // Loading the neighbour's view starts its fetch without showing it. The loop waits, at most
    // 200 rounds, for that page's progress bar to hide, that is, for its failure to arrive.
    next->loadViewIfNeeded();
    for (int i = 0;
         i < 200 && !std::dynamic_pointer_cast<AlbumUnitViewController>(next)->progressBar->isHidden(); ++i) {
        harness->advance(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The failed neighbour must not hide the delete button that belongs to the page on screen.
    EXPECT_FALSE(pager->bottomBarLayout->deleteButton->isHidden());
}

}  // namespace
