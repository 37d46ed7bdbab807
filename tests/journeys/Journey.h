#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <list>
#include <memory>
#include <random>
#include <string>

#include "tests/support/DevServerProcess.h"
#include "tests/support/KavroProgram.h"

namespace journey {

using testsupport::DevServerProcess;
using testsupport::KavroProgram;

// One development server for every journey of the program: the journeys sign different people in,
// so they do not meet. Started on first use, stopped at exit.
inline DevServerProcess& sharedServer() {
    static DevServerProcess* server = [] {
        auto* made = new DevServerProcess;
        DevServerProcess::Options options;
        options.name = "journey-server";
        if (!made->start(options))
            ADD_FAILURE() << "the development server did not start: " << made->error();
        std::atexit([] { sharedServer().stop(); });
        return made;
    }();
    return *server;
}

// A journey: people (programs) it starts, a private temporary folder it removes, and its pictures
// in build/<preset>/journeys/<Suite>.<Test>/.
class Journey : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GT(sharedServer().port(), 0) << "no development server";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        pictures_ = DevServerProcess::buildFolder() / "journeys" /
                    (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(pictures_);
        temporary_ = std::filesystem::temp_directory_path() / ("kavro-journey-" + std::to_string(::getpid()) +
                                                               "-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override {
        people_.clear();  // each closes its window first
        std::error_code ignored;
        std::filesystem::remove_all(temporary_, ignored);
    }

    // A new person: kavro6 started against the shared server; fails the journey when it did not start.
    KavroProgram& person(KavroProgram::Options options = {}) {
        options.pictures = pictures_;
        auto& program = *people_.emplace_back(std::make_unique<KavroProgram>(temporary_ / options.name));
        if (!program.start(sharedServer(), options))
            ADD_FAILURE() << options.name << " did not start: " << program.error();
        return program;
    }

    const std::filesystem::path& pictures() const { return pictures_; }

  private:
    std::filesystem::path pictures_;
    std::filesystem::path temporary_;
    std::list<std::unique_ptr<KavroProgram>> people_;
};

}  // namespace journey
