/*
 * Checks that a hash made from a password verifies only that exact password after a round trip
 * through its JSON record, that the record never holds the plain text, and that each call draws a
 * new salt. Records with a broken salt, hash or iteration count, or with the wrong JSON shape,
 * must be refused.
 */
#include <gtest/gtest.h>

#include "tools/devserver/PasswordHash.h"

namespace {

using devserver::PasswordHash;

TEST(PasswordHashTest, VerifiesOnlyThePasswordItWasMadeFromAndSurvivesItsSeedForm) {
    const PasswordHash made = PasswordHash::make("kavro1234!", 1000);
    const auto stored = PasswordHash::fromJson(made.toJson());
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->verify("kavro1234!"));
    EXPECT_FALSE(stored->verify("kavro1234"));
    EXPECT_FALSE(stored->verify(""));
    EXPECT_EQ(made.toJson().dump().find("kavro1234!"), std::string::npos);
    // A fresh salt each time.
    EXPECT_NE(PasswordHash::make("kavro1234!", 1000).toJson()["salt"], made.toJson()["salt"]);
}

TEST(PasswordHashTest, MalformedSeedRecordsAreRefused) {
    const nlohmann::json good = PasswordHash::make("x", 10).toJson();
    const std::pair<const char*, nlohmann::json> changes[] = {
        {"salt", "zz"},    {"salt", ""},           {"hash", "00"},
        {"iterations", 0}, {"iterations", "1000"}, {"hash", nullptr},
    };
    // Each change goes onto a fresh copy of the valid record, so every refusal comes from that one
    // change alone. The dump after the expectation shows which record was wrongly accepted.
    for (const auto& [key, value] : changes) {
        nlohmann::json record = good;
        record[key] = value;
        EXPECT_FALSE(PasswordHash::fromJson(record).has_value()) << record.dump();
    }
    EXPECT_FALSE(PasswordHash::fromJson(nlohmann::json::array()).has_value());
}

}  // namespace
