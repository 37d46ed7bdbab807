#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "tests/tools/devserver/TestClient.h"
#include "tools/devserver/DevServer.h"

// A server of its own per test, its state and the client's trust anchor in a fresh folder, and
// clients of it.
class ServerFixture : public ::testing::Test {
  protected:
    // Every seeded person's password.
    static constexpr char kPassword[] = "kavro1234!";

    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("kavro-devserver-test-" + std::to_string(std::random_device{}()));
        startServer({});
    }
    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(root_);
    }

    // Starts a new server on the same folder, with the options adjusted.
    void startServer(const std::function<void(devserver::DevServer::Options&)>& adjust) {
        server_.reset();
        devserver::DevServer::Options options;
        options.port = 0;
        options.stateDir = root_ / "state";
        options.trustAnchor = root_ / "client" / "trust-anchor.pem";
        options.log = false;
        if (adjust)
            adjust(options);
        server_ = std::make_unique<devserver::DevServer>(options);
        server_->start();
    }

    std::unique_ptr<TestClient> connect() {
        return std::make_unique<TestClient>(server_->port(), server_->trustAnchorPath());
    }
    // A client signed in as the member's own post.
    std::unique_ptr<TestClient> signedIn(const std::string& loginId) {
        auto client = connect();
        const WireFrame answer = client->login(loginId, kPassword);
        EXPECT_EQ(answer.resultCode, "svok") << answer.body;
        return client;
    }

    std::filesystem::path root_;
    std::unique_ptr<devserver::DevServer> server_;
};
