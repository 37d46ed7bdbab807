// The photo picker's grid over an album of 50 and of 50,000 photos: the album tapped open (the grid
// built and laid out with the tiles on screen), and one scroll step through it. The figures are the
// ratios of the two sizes' costs on the main thread: thumbnails are decoded on the image manager's
// own thread and come in after, as on the device. Each run ends once the last of them is in.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatroom/photo/PhotoBucketViewController.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/PhotoLibrary.h"

namespace {

namespace fs = std::filesystem;

// A library folder with one album of `count` photos: links to one small picture, so that a large
// album costs the disk nothing but its names.
class Library {
  public:
    explicit Library(int count) {
        folder_ = fs::temp_directory_path() /
                  ("kavro-photo-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "album");
        const auto original = folder_ / "original.png";
        const auto png =
            ui::ImageCodec::encodePng(*ui::Image::filled(ui::Color::fromRGB255(90, 120, 200), {64, 48}));
        std::ofstream(original, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "img%06d.png", i);
            fs::create_hard_link(original, folder_ / "album" / name);
        }
        fs::remove(original);
        ui::PhotoLibrary::shared().setFolder(folder_);
        ui::PhotoLibrary::setAuthorizationStatus(ui::PhotoAuthorizationStatus::authorized);
    }
    ~Library() {
        ui::PhotoLibrary::shared().reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

  private:
    fs::path folder_;
};

// The picker over the albums, as the room presents it.
std::shared_ptr<PhotoBucketViewController> openPicker(screenbench::Stage& stage) {
    auto host = stage.show(std::make_shared<ui::ViewController>());
    auto picker = std::make_shared<PhotoBucketViewController>();
    host->present(picker, false);
    stage.harness().finishTransitions();
    stage.harness().settle();
    return picker;
}

std::size_t albumRow(const PhotoBucketViewController& picker) {
    for (std::size_t i = 0; i < picker.bucketList->size(); ++i)
        if ((*picker.bucketList)[i]->bucketName == "album")
            return i;
    return 0;
}

void PhotoGridOpen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Library library(count);
    screenbench::Stage stage;
    auto picker = openPicker(stage);
    const auto row = albumRow(*picker);
    stage.harness().setWaitsForBackgroundWork(false);
    for (auto _ : state) {
        picker->selectBucket(row);
        stage.harness().settle();
        benchmark::DoNotOptimize(picker->photoGridView->numberOfItemsInSection(0));
    }
    stage.harness().setWaitsForBackgroundWork(true);
    state.counters["photos"] = picker->photoList ? static_cast<double>(picker->photoList->size()) : 0.0;
    state.SetComplexityN(count);
    picker->dismiss(false);
    stage.harness().settle();
}

void PhotoGridScrollStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Library library(count);
    screenbench::Stage stage;
    auto picker = openPicker(stage);
    picker->selectBucket(albumRow(*picker));
    stage.harness().settle();
    auto grid = picker->photoGridView;
    const double screen = grid->bounds().height();
    const double end = std::max(0.0, grid->contentSize().height - screen);
    double y = 0;
    stage.harness().setWaitsForBackgroundWork(false);
    for (auto _ : state) {
        y = y + screen / 2 > end ? 0 : y + screen / 2;  // half a screen further, then from the top again
        grid->setContentOffset({0, y});
        stage.harness().settle();
    }
    stage.harness().setWaitsForBackgroundWork(true);
    state.SetComplexityN(count);
    picker->dismiss(false);
    stage.harness().settle();
}

}  // namespace

BENCHMARK(PhotoGridOpen)->Arg(50)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(PhotoGridScrollStep)->Arg(50)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
