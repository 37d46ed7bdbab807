/*
 * Builds the photo picker tests on top of OlderRoomTest, which supplies the harness, documents
 * folder, app delegate and root controller. SetUp writes the library as PNG files, points the
 * shared PhotoLibrary at it and grants access. Receiver catches what the picker hands back. The
 * helpers have to run in order: openPicker presents the picker on root, then albumNames,
 * albumIndex and openAlbum work on its album table. After an album is open, tapPhoto, orders and
 * photo work on its grid. TearDown dismisses the picker before clearing the library.
 */
#pragma once

// The photo picker over a library folder of the test's own: "가족" with 12 pictures, "여행" with
// one, an empty "빈 앨범".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "chatroom/photo/PhotoBucketViewController.h"
#include "core/LocalizedMessage.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/PhotoLibrary.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace pickertest {

namespace fs = std::filesystem;

class Receiver : public PhotoBucketVCDelegate {
  public:
    void onSelectedPhotos(const std::vector<std::shared_ptr<PhotoData>>& photos) override {
        // Counts deliveries so a test can require exactly one, or none after a cancel; received
        // keeps only the latest list.
        ++calls;
        received = photos;
    }
    int calls = 0;
    std::vector<std::shared_ptr<PhotoData>> received;
};

// A failed ASSERT here returns only from this helper, and the test goes on with the file
// unwritten.
inline void writePicture(const fs::path& path, const ui::Color& color, ui::Size size) {
    auto png = ui::ImageCodec::encodePng(*ui::Image::filled(color, size));
    ASSERT_TRUE(png);
    // Binary mode writes the PNG bytes unchanged; the temporary stream closes at the end of the
    // statement.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

class PickerTest : public olderroomtest::OlderRoomTest {
  protected:
    void SetUp() override {
        // Runs first, because documents and the harness come from the base fixture.
        OlderRoomTest::SetUp();
        library = documents / "library";
        fs::create_directories(library / "가족");
        fs::create_directories(library / "여행");
        fs::create_directories(library / "빈 앨범");
        // Files are named img00.png to img11.png. Even i gives a 200x300 picture and odd i gives
        // 300x200. The colours stay in range: at i = 11, red is 40 + 165 = 205 and blue is 220 -
        // 132 = 88.
        for (int i = 0; i < 12; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "img%02d.png", i);
            writePicture(library / "가족" / name, ui::Color::fromRGB255(40 + 15 * i, 120, 220 - 12 * i),
                         i % 2 ? ui::Size{300, 200} : ui::Size{200, 300});
        }
        writePicture(library / "여행" / "beach.png", ui::Color::fromRGB255(250, 200, 80), {400, 300});
        ui::PhotoLibrary::shared().setFolder(library);
        // Access is granted by default; a test that wants it refused sets the status again after
        // SetUp.
        ui::PhotoLibrary::setAuthorizationStatus(ui::PhotoAuthorizationStatus::authorized);
        receiver = std::make_shared<Receiver>();
    }
    void TearDown() override {
        // Dismissed without animation and settled before the picker is released and the library
        // reset. The base TearDown comes last because it owns the harness.
        if (picker)
            picker->dismiss(false);
        harness->settle();
        picker.reset();
        ui::PhotoLibrary::shared().reset();
        OlderRoomTest::TearDown();
    }
    // Swaps in a pad harness and re-wires the window, app delegate and a fresh root. It must run
    // before openPicker, which presents on root.
    void usePad() {
        harness = std::make_unique<ui::test::ControllerHarness>(ui::UserInterfaceIdiom::pad);
        delegate->window = harness->appWindow();
        harness->application()->setDelegate(delegate);
        root = std::make_shared<ui::ViewController>();
        harness->show(root);
    }
    // maximumSelectCount and startSelectIndex are set before presenting, and the picker is shown
    // without animation and settled.
    void openPicker(int maximum = 10, int start = 0) {
        picker = std::make_shared<PhotoBucketViewController>();
        picker->delegate = receiver;
        picker->maximumSelectCount = maximum;
        picker->startSelectIndex = start;
        root->present(picker, false);
        harness->finishTransitions();
        harness->settle();
    }
    std::vector<std::string> albumNames() const {
        std::vector<std::string> out;
        // An album with no name is listed as an empty string.
        for (const auto& b : *picker->bucketList)
            out.push_back(b->bucketName.value_or(""));
        return out;
    }
    std::size_t albumIndex(const std::string& name) const {
        const auto names = albumNames();
        // Gives names.size() when the name is absent, so openAlbum then asks for a row past the
        // end and its ASSERT on the cell fails.
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    void openAlbum(const std::string& name) {
        const auto row = static_cast<long>(albumIndex(name));
        auto cell = picker->bucketTableView->cellForRowAtIndexPath(ui::IndexPath{0, row});
        ASSERT_TRUE(cell) << name;
        harness->tap(cell);
        harness->settle();
    }
    void tapPhoto(long item) {
        // Scrolls the item to mid-screen without animation first, so that a cell exists for it
        // when asked.
        picker->photoGridView->scrollToItemAtIndexPath(
            ui::IndexPath{0, item}, ui::CollectionViewScrollPosition::centeredVertically, false);
        harness->settle();
        auto cell = picker->photoGridView->cellForItemAtIndexPath(ui::IndexPath{0, item});
        ASSERT_TRUE(cell) << item;
        harness->tap(cell);
        harness->settle();
    }
    std::vector<int> orders() const {
        std::vector<int> out;
        // Each photo's order: 0 for unpicked, otherwise its place in the picking sequence plus
        // startSelectIndex.
        for (const auto& p : *picker->photoList)
            out.push_back(p->order);
        return out;
    }
    // No bounds check: the caller must stay below photoList's size.
    std::shared_ptr<PhotoData> photo(std::size_t i) const { return (*picker->photoList)[i]; }

    fs::path library;
    std::shared_ptr<Receiver> receiver;
    std::shared_ptr<PhotoBucketViewController> picker;
};

}  // namespace pickertest
