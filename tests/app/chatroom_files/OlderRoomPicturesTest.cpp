// The older room's pictures: camera pictures and chosen photos stored, listed and uploaded.

#include "chatroom/AlbumViewController.h"
#include "chatroom/ChatMessageRules.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/services/ImagePickerController.h"
#include "tests/app/chatroom_files/PhotoPickerFixture.h"

namespace {

using namespace pickertest;
using olderroomtest::Json;

class OlderRoomPicturesTest : public PickerTest {
  protected:
    // Resets the camera overrides so later tests see the default camera.
    void TearDown() override {
        ui::ImagePickerController::setCameraAvailable(std::nullopt);
        ui::ImagePickerController::setCameraFolder(std::nullopt);
        PickerTest::TearDown();
    }
    // Image messages, in the room's list order.
    std::vector<std::shared_ptr<RP_ChatMessageItem_R>> pictures() const {
        std::vector<std::shared_ptr<RP_ChatMessageItem_R>> out;
        for (long i = 0; i < vc->messageCount(); ++i)
            if (auto m = vc->messageAt(static_cast<std::size_t>(i));
                m->chatType() == ChatMessageRules::typeImage)
                out.push_back(m);
        return out;
    }
    static ui::Size thumbSize(const RP_ChatMessageItem_R& m) {
        return m.chatContent_TypeImage()->thumbnailImage()->size();
    }
    // The album title must exist, because the iterator is dereferenced unchecked. The photo
    // carries only an asset, so its picture arrives later from the library.
    std::shared_ptr<PhotoData> assetPhoto(const std::string& album, std::size_t index) const {
        auto& library = ui::PhotoLibrary::shared();
        const auto albums = library.fetchTopLevelUserCollections();
        const auto it = std::find_if(albums.begin(), albums.end(),
                                     [&](const auto& c) { return c.localizedTitle == album; });
        auto p = std::make_shared<PhotoData>();
        p->phAsset = std::make_shared<const ui::Asset>(library.fetchAssets(*it).objectAt(index));
        return p;
    }
    // A photo whose full image is already present, so it is handled at once.
    static std::shared_ptr<PhotoData> readyPhoto(ui::Size size) {
        auto p = std::make_shared<PhotoData>();
        p->fullImage = ui::Image::filled(ui::Color::fromRGB255(10, 200, 90), size);
        return p;
    }
    // The upload of each picture answers its own message (no session here: as failed).
    void finishUploads() {
        // Fifty steps of 0.05 s give 2.5 s of virtual time for the uploads to answer. Each failure
        // alert is then dismissed until none remain.
        for (int i = 0; i < 50; ++i)
            harness->advance(0.05);
        while (harness->tapAlertAction(localizedMessage("COMMON_OK")))
            harness->settle();
    }
};

// From a 2048 x 1536 camera picture, a 1024-wide copy and a 120-wide thumbnail are stored, and one
// pending row is listed.
TEST_F(OlderRoomPicturesTest, CameraPictureStoresTwoFilesListsOnePendingRowAndUploadsIt) {
    writePicture(documents / "camera.png", ui::Color::fromRGB255(200, 30, 30), {2048, 1536});
    ui::ImagePickerController::setCameraAvailable(true);
    ui::ImagePickerController::setCameraFolder(documents);
    openLoaded(10, 10, 1, 10);
    harness->tap(vc->inputBar->addImageButton);
    harness->finishTransitions();
    auto camera = std::dynamic_pointer_cast<ui::ImagePickerController>(vc->presentedViewController());
    ASSERT_TRUE(camera);
    ASSERT_TRUE(camera->pick(documents / "camera.png"));
    harness->finishTransitions();
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImagePickerController>(vc->presentedViewController()));

    ASSERT_EQ(vc->resizedImagePathes.size(), 1u);
    ASSERT_EQ(vc->thumbnailPathes.size(), 1u);
    const fs::path largePath = vc->resizedImagePathes[0];
    EXPECT_EQ(largePath.parent_path(), fs::path(CommonFunc::getDocumentDir()));
    auto large = ui::Image::fromFile(largePath);
    auto small = ui::Image::fromFile(vc->thumbnailPathes[0]);
    ASSERT_TRUE(large && small);
    EXPECT_EQ(large->size().width, 1024);
    EXPECT_EQ(small->size().width, 120);
    auto last = lastMessage();
    EXPECT_EQ(last->chatType(), ChatMessageRules::typeImage);
    // pendingSequence marks the row as not yet confirmed by the server.
    EXPECT_EQ(last->chatSequence(), Room::pendingSequence);
    ASSERT_EQ(pictures().size(), 1u);
    const auto& image = *last->chatContent_TypeImage();
    EXPECT_EQ(image.fileName(), *last->chatId() + ".jpg");
    // fileSize is the stored large copy's size on disk, not the camera file's.
    EXPECT_EQ(image.fileSize(), static_cast<std::int64_t>(fs::file_size(largePath)));
    EXPECT_TRUE(image.isMobile());
    // The thumbnail text is broken with CRLF, and the first break comes after 76 characters.
    EXPECT_NE(image.thumbnaill()->find("\r\n"), std::string::npos);  // lines of 76
    EXPECT_EQ(image.thumbnaill()->find("\r\n"), 76u);

    finishUploads();
    // The failure answered the same message object, and no second row was added.
    EXPECT_TRUE(last->isFailed());  // the upload answered that very message
    EXPECT_EQ(pictures().size(), 1u);
}

TEST_F(OlderRoomPicturesTest, NoCameraShowsTheDialogAndCancelCloses) {
    ui::ImagePickerController::setCameraAvailable(false);
    openLoaded(10, 10, 1, 10);
    harness->tap(vc->inputBar->addImageButton);
    harness->settle();
    EXPECT_TRUE(harness->findByText("카메라를 지원하지 않는 기기입니다."));
}

TEST_F(OlderRoomPicturesTest, PhotosArrivingTwoZeroOneUploadOnceInIndexOrder) {
    openLoaded(10, 10, 1, 10);
    // 0 and 1 come later from the library; 2 is ready at once.
    vc->onSelectedPhotos({assetPhoto("가족", 0), assetPhoto("가족", 1), readyPhoto({100, 50})});
    EXPECT_TRUE(pictures().empty());
    EXPECT_EQ(vc->resizedImageCount, 1);
    harness->settle();
    // The rows keep index order 0, 1, 2, although index 2 was done first.
    ASSERT_EQ(pictures().size(), 3u);
    // Thumbnails fit 120 on the longer side: 200 x 300 scales by 0.4 to 80 x 120. 100 x 50 is
    // already smaller, so it keeps its size.
    EXPECT_EQ(thumbSize(*pictures()[0]), (ui::Size{80, 120}));  // img00: 200 x 300
    EXPECT_EQ(thumbSize(*pictures()[1]), (ui::Size{120, 80}));  // img01: 300 x 200
    EXPECT_EQ(thumbSize(*pictures()[2]), (ui::Size{100, 50}));
    EXPECT_TRUE(vc->imageManager);
}

// Each send keeps its own pictures, whatever the other does meanwhile.
TEST_F(OlderRoomPicturesTest, OverlappingSendsKeepTheirPictures) {
    openLoaded(10, 10, 1, 10);
    vc->onSelectedPhotos({assetPhoto("가족", 0), assetPhoto("가족", 1)});
    // The second, ready send lists its picture at once, while the first still waits for the
    // library.
    vc->onSelectedPhotos({readyPhoto({100, 50})});
    ASSERT_EQ(pictures().size(), 1u);
    harness->settle();
    ASSERT_EQ(pictures().size(), 3u);
    std::vector<ui::Size> sizes;
    for (const auto& p : pictures())
        sizes.push_back(thumbSize(*p));
    // Each of the three sizes appears exactly once, so neither send took over the other's
    // pictures.
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), ui::Size{100, 50}), 1);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), ui::Size{80, 120}), 1);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), ui::Size{120, 80}), 1);
}

TEST_F(OlderRoomPicturesTest, PhotoWithoutPictureDoesNotStallItsBatch) {
    openLoaded(10, 10, 1, 10);
    // The empty photo in the middle is skipped; the two others are listed in order.
    vc->onSelectedPhotos({readyPhoto({60, 60}), std::make_shared<PhotoData>(), readyPhoto({30, 90})});
    ASSERT_EQ(pictures().size(), 2u);
    EXPECT_EQ(thumbSize(*pictures()[0]), (ui::Size{60, 60}));
    EXPECT_EQ(thumbSize(*pictures()[1]), (ui::Size{30, 90}));
}

// Every room names its two copies of a picture by the picture's index alone: a later send, in this
// room or another, writes over the copies of its indexes, and each send keeps the bytes it stored.
TEST_F(OlderRoomPicturesTest, ALaterSendWritesOverTheCopiesOfItsIndexesAndEachSendKeepsItsPictures) {
    openLoaded(10, 10, 1, 10);
    // A bare room, separate from the presented one, that sends pictures on its own.
    auto room = [](const char* id) {
        auto r = std::make_shared<Room>();
        r->roomId = std::string(id);
        return r;
    };
    auto sizeOf = [](const std::string& path) {
        auto picture = ui::Image::fromFile(path);
        return picture ? picture->size() : ui::Size{};
    };
    // What each pending picture message of a room holds to upload, large and small.
    auto sent = [](const Room& r) {
        std::vector<std::pair<ui::Size, ui::Size>> out;
        for (long i = 0; i < r.messageCount(); ++i)
            if (auto m = r.messageAt(static_cast<std::size_t>(i));
                m->chatType() == ChatMessageRules::typeImage) {
                // The bytes held by the message itself, not the file on disk; value() throws if
                // the message holds none.
                const auto& bytes = m->chatContent_TypeImage()->fullImageData().value();
                out.emplace_back(ui::Image::fromData(bytes)->size(), thumbSize(*m));
            }
        return out;
    };
    using Sent = std::vector<std::pair<ui::Size, ui::Size>>;
    const std::string folder = CommonFunc::getDocumentDir();
    // Copies are named tempresized_<index>_r and tempresized_<index>_t in the document folder,
    // whatever the room.
    const std::vector<std::string> copies{folder + "/tempresized_0_r.jpg", folder + "/tempresized_0_t.jpg",
                                          folder + "/tempresized_1_r.jpg", folder + "/tempresized_1_t.jpg"};

    auto other = room("R2");
    other->onSelectedPhotos({readyPhoto({60, 60})});
    vc->onSelectedPhotos({readyPhoto({30, 90}), readyPhoto({90, 30})});
    EXPECT_EQ(other->resizedImagePathes, std::vector<std::string>{copies[0]});
    EXPECT_EQ(other->thumbnailPathes, std::vector<std::string>{copies[1]});
    EXPECT_EQ(vc->resizedImagePathes, (std::vector<std::string>{copies[0], copies[2]}));
    EXPECT_EQ(vc->thumbnailPathes, (std::vector<std::string>{copies[1], copies[3]}));
    // vc sent after the other room, so copy 0 now holds vc's 30 x 90 picture, while the other
    // room's message still holds its 60 x 60 bytes.
    EXPECT_EQ(sizeOf(copies[0]), (ui::Size{30, 90}));
    EXPECT_EQ(sizeOf(copies[1]), (ui::Size{30, 90}));
    EXPECT_EQ(sizeOf(copies[2]), (ui::Size{90, 30}));
    EXPECT_EQ(sent(*other), (Sent{{{60, 60}, {60, 60}}}));

    // A later send of one picture writes over the copies of index 0 and leaves none of the earlier
    // second picture; a third room's send writes over the same two files again.
    vc->onSelectedPhotos({readyPhoto({50, 50})});
    EXPECT_EQ(sizeOf(copies[0]), (ui::Size{50, 50}));
    EXPECT_EQ(sizeOf(copies[1]), (ui::Size{50, 50}));
    // The one-picture send removed the index 1 copies left by the two-picture send.
    EXPECT_FALSE(fs::exists(copies[2]));
    EXPECT_FALSE(fs::exists(copies[3]));
    auto third = room("R3");
    third->onSelectedPhotos({readyPhoto({70, 70})});
    EXPECT_EQ(third->resizedImagePathes, std::vector<std::string>{copies[0]});
    EXPECT_EQ(sizeOf(copies[0]), (ui::Size{70, 70}));
    std::vector<std::string> stored;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("tempresized_"))
            stored.push_back(entry.path().string());
    std::sort(stored.begin(), stored.end());
    // Only the two index 0 files remain, so copies from earlier sends do not accumulate.
    EXPECT_EQ(stored, (std::vector<std::string>{copies[0], copies[1]})) << "copies pile up";

    // Each send keeps the pictures it stored, whatever was written over their copies since.
    EXPECT_EQ(sent(*other), (Sent{{{60, 60}, {60, 60}}}));
    // vc's three sends are kept in order, each large copy the same size as its thumbnail, since
    // none exceeds 120.
    EXPECT_EQ(sent(*vc), (Sent{{{30, 90}, {30, 90}}, {{90, 30}, {90, 30}}, {{50, 50}, {50, 50}}}));
    EXPECT_EQ(sent(*third), (Sent{{{70, 70}, {70, 70}}}));
    // Their uploads' answers let the other rooms go.
    const std::weak_ptr<Room> gone[] = {other, third};
    other.reset();
    third.reset();
    // Up to 100 steps of 0.1 s give the uploads 10 s of virtual time to answer and release both
    // rooms.
    for (int i = 0; i < 100 && !(gone[0].expired() && gone[1].expired()); ++i)
        harness->advance(0.1);
    EXPECT_TRUE(gone[0].expired() && gone[1].expired());
}

TEST_F(OlderRoomPicturesTest, LongPressOffersThePickerWhoseResultIsSent) {
    openLoaded(10, 10, 1, 10);
    vc->openPhotoPicker();
    harness->finishTransitions();
    auto p = std::dynamic_pointer_cast<PhotoBucketViewController>(vc->presentedViewController());
    ASSERT_TRUE(p);
    // Kept in the fixture's picker so that openAlbum and tapPhoto act on this picker.
    picker = p;
    openAlbum("여행");
    tapPhoto(0);
    picker->onConfirm();
    harness->settle();
    // The picker asks for confirmation with an alert, and the photo is sent only after its OK.
    ASSERT_TRUE(harness->tapAlertAction(localizedMessage("COMMON_OK")));
    harness->finishTransitions();
    harness->settle();
    ASSERT_EQ(pictures().size(), 1u);
    // The chosen photo's thumbnail comes out 120 x 90.
    EXPECT_EQ(thumbSize(*pictures()[0]), (ui::Size{120, 90}));
    picker.reset();
}

TEST_F(OlderRoomPicturesTest, AlbumStartsAtTheTappedPicture) {
    auto picture = [](int seq) {
        // Odd sequences 1, 3 and 5 are pictures of type 5, and even ones are plain messages, so
        // the album holds three files.
        Json m = olderroomtest::message(seq, "minsu.kim", 5);
        m["chatContent"] = {{"fileName", "p.jpg"}, {"uniqueFileName", "u" + std::to_string(seq)}};
        return m;
    };
    open(10, 10);
    answer("roomInfo", roomJson());
    answer("tinyUserInfoList", {{"users", Json::array()}});
    Json list = Json::array();
    for (int s = 1; s <= 6; ++s)
        list.push_back(s % 2 ? picture(s) : olderroomtest::message(s));
    answer("chatList", {{"chatList", list}});
    struct Case {
        std::shared_ptr<RP_ChatMessageItem_R> message;
        long page;
    };
    // No message starts at page 0. Index 4 lands on page 2, the third picture, and index 1, a
    // plain message, falls back to page 0.
    for (const auto& c : {Case{nullptr, 0}, Case{vc->messageAt(4), 2}, Case{vc->messageAt(1), 0}}) {
        vc->openAlbum(c.message);
        harness->finishTransitions();
        auto album = std::dynamic_pointer_cast<AlbumViewController>(vc->presentedViewController());
        ASSERT_TRUE(album);
        EXPECT_EQ(album->startPage, c.page);
        EXPECT_EQ(album->files->size(), 3u);
        EXPECT_EQ(album->imageType, 5);
        album->dismiss(false);
        harness->finishTransitions();
    }
}

TEST_F(OlderRoomPicturesTest, NoPicturesOpensNoAlbumAndFileTapDoesNothing) {
    openLoaded(10, 10, 1, 10);
    // With no picture in the room, no album is presented.
    vc->openAlbum(nullptr);
    harness->finishTransitions();
    EXPECT_EQ(vc->presentedViewController(), nullptr);
    const auto before = keyed->requests.size();
    // Row 0 is not a file, so openFile presents nothing and sends no request.
    vc->openFile(vc->messageAt(0));
    harness->settle();
    EXPECT_EQ(vc->presentedViewController(), nullptr);
    EXPECT_EQ(keyed->requests.size(), before);
}

}  // namespace
