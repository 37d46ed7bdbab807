// The short member records carry an alias only when one was given to the member.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "ServerFixture.h"
#include "tools/devserver/OperatorService.h"
#include "tools/devserver/OrganisationService.h"

namespace {

using entity::Json;

class MemberAliasTest : public ServerFixture {
  protected:
    // Each asked member's alias as the viewer gets it; none when the record has no alias.
    static std::map<std::string, std::optional<std::string>> aliases(TestClient& viewer) {
        std::map<std::string, std::optional<std::string>> out;
        const Json users =
            TestClient::json(viewer.call(devserver::OrganisationService::kTinyUserInfoList,
                                         Json{{"userIds", {"haeun.seo", "minsu.kim"}}}))["users"];
        for (const auto& user : users)
            out[user["userId"]] = user.contains("alias")
                                      ? std::optional<std::string>(user["alias"].get<std::string>())
                                      : std::nullopt;
        return out;
    }
};

TEST_F(MemberAliasTest, OnlyAGivenAliasIsSentAndEveryViewerGetsIt) {
    auto jiwoo = signedIn("jiwoo.han");
    auto soyeon = signedIn("soyeon.kwon");
    using Aliases = std::map<std::string, std::optional<std::string>>;
    EXPECT_EQ(aliases(*jiwoo), (Aliases{{"haeun.seo", std::nullopt}, {"minsu.kim", std::nullopt}}));

    server_->operators().setAlias("haeun.seo", "하은 선배");
    const Aliases given{{"haeun.seo", "하은 선배"}, {"minsu.kim", std::nullopt}};
    EXPECT_EQ(aliases(*jiwoo), given);
    EXPECT_EQ(aliases(*soyeon), given);  // the administrator's alias, one for everyone

    server_->operators().setAlias("haeun.seo", "");
    EXPECT_EQ(aliases(*jiwoo), (Aliases{{"haeun.seo", std::nullopt}, {"minsu.kim", std::nullopt}}));
}

}  // namespace
