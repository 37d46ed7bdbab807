// A room's picture album of 50 and of 50,000 pictures: the grid opened (laid out with the tiles on
// screen), and one scroll step through it. The figures are the ratios of the two sizes' costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/screens/ScreenBench.h"
#include "chatroom/AlbumVC.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"

namespace {

// Pictures as a room's messages carry them: a small compressed thumbnail each, the same bytes for all.
entity::ModelList<RP_ChatType_Image_R> pictures(int count) {
    const auto png =
        ui::ImageCodec::encodePng(*ui::Image::filled(ui::Color::fromRGB255(90, 120, 200), {60, 40}));
    const std::string thumbnail = ui::Base64::encode(
        *CommonFunc::compressData(std::string(png->begin(), png->end())), ui::Base64::Lines::Length76);
    entity::ModelList<RP_ChatType_Image_R> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto image = std::make_shared<RP_ChatType_Image_R>();
        image->setUniqueFileName("pic" + std::to_string(i) + ".png");
        image->setFileId("f" + std::to_string(i));
        image->setFileSize(0);
        image->setIsMobile(true);
        image->setThumbnaill(thumbnail);
        out.push_back(image);
    }
    return out;
}

void AlbumOpen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    const auto files = pictures(count);
    for (auto _ : state) {
        // The caller's list handed over and the last grid closed are not the opening.
        state.PauseTiming();
        stage.navigation.reset();
        stage.harness().show(std::make_shared<ui::ViewController>());
        auto grid = std::make_shared<AlbumVC>();
        grid->files = files;
        state.ResumeTiming();
        stage.show(grid);
        benchmark::DoNotOptimize(grid->imageCV->numberOfItemsInSection(0));
    }
    state.SetComplexityN(count);
}

void AlbumScrollStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    screenbench::Stage stage;
    auto grid = std::make_shared<AlbumVC>();
    grid->files = pictures(count);
    stage.show(grid);
    const double screen = grid->imageCV->bounds().height();
    const double end = std::max(0.0, grid->imageCV->contentSize().height - screen);
    double y = 0;
    for (auto _ : state) {
        y = y + screen / 2 > end ? 0 : y + screen / 2;  // half a screen further, then from the top again
        grid->imageCV->setContentOffset({0, y});
        stage.harness().settle();
    }
    state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(AlbumOpen)->Arg(50)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(AlbumScrollStep)->Arg(50)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
