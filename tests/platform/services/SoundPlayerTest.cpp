// Runs in a process of its own: SDL picks its audio driver once, here the disk driver, which writes
// what the device plays to a file, so the test hears the sounds without a sound card.

#include "platform/services/SoundPlayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ui {
namespace {

std::filesystem::path soundFolder() {
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return std::filesystem::path(source) / "resources" / "assets" / "sound";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
           "resources" / "assets" / "sound";
}

class SoundPlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        output() = std::filesystem::temp_directory_path() / ("kavro-sound-" + std::to_string(::getpid()));
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove(output()); }
    static std::filesystem::path& output() {
        static std::filesystem::path path;
        return path;
    }
    // Waits for the state; false if it never comes.
    template <class Done>
    static bool waitFor(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static std::uintmax_t writtenBytes() {
        std::error_code error;
        const auto size = std::filesystem::file_size(output(), error);
        return error ? 0 : size;
    }
};

TEST_F(SoundPlayerTest, TheApplicationsSoundsPlayThroughTheDevice) {
    auto& player = SoundPlayer::shared();
    std::uintmax_t written = 0;
    for (const char* name : {"chat.wav", "message.wav", "missedcall.wav"}) {
        SCOPED_TRACE(name);
        const auto file = soundFolder() / name;
        ASSERT_TRUE(std::filesystem::exists(file));
        ASSERT_TRUE(player.play(file));
        EXPECT_TRUE(player.isOpen());
        ASSERT_TRUE(waitFor([&] { return player.queuedBytes() == 0; }));
        // The disk device wrote at least the sound's samples (the file less its 44-byte header).
        const auto expected = written + std::filesystem::file_size(file) - 44;
        ASSERT_TRUE(waitFor([&] { return writtenBytes() >= expected; }));
        written = writtenBytes();
    }
}

TEST_F(SoundPlayerTest, AFileThatIsNoSoundIsSkipped) {
    const auto bad =
        std::filesystem::temp_directory_path() / ("kavro-not-a-sound-" + std::to_string(::getpid()));
    std::ofstream(bad) << "sound";
    EXPECT_FALSE(SoundPlayer::shared().play(bad));
    EXPECT_FALSE(SoundPlayer::shared().play(bad.string() + ".missing"));
    std::filesystem::remove(bad);
    // The device stays usable.
    EXPECT_TRUE(SoundPlayer::shared().play(soundFolder() / "chat.wav"));
}

}  // namespace
}  // namespace ui
