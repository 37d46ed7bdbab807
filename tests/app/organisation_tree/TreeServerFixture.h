#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../organisation/OrgFixture.h"
#include "TreeTestSupport.h"

namespace treetest {

// The chart's seed with what the tree's cases need besides: an empty department one level down
// (24 under 개발본부), two members of equal seq (품질팀), and "아라" inside 플랫폼팀 (이아라) and
// outside it (남아라).
inline nlohmann::json treeSeed() {
    auto seed = orgtest::chartSeed();
    seed["departments"].push_back(
        {{"id", 24}, {"parentId", 20}, {"name", "빈팀"}, {"nameEn", "Empty Team"}, {"seq", 9}});
    for (const auto& [id, name] : {std::pair{"eq.first", "가나다"}, std::pair{"eq.second", "라마바"}})
        seed["members"].push_back({{"userId", id},
                                   {"name", name},
                                   {"nameEn", id},
                                   {"position", "선임"},
                                   {"deptId", 23},
                                   {"status", 1},
                                   {"seq", 50},
                                   {"tel", ""},
                                   {"extension", ""},
                                   {"mobile", ""},
                                   {"email", std::string(id) + "@kavro.example"}});
    return seed;
}

// The application's delegate with the hub's three hand-offs recorded, and whether a screen was
// still presented when each came.
class HandOffDelegate : public AppDelegate {
  public:
    struct HandOff {
        std::string kind;
        Users users;
        std::string groupIds;
        std::string userIds;
        bool whilePresented = false;
    };
    void createChatRoomOnHome(const Users& users) override { record({"chat", users, "", ""}); }
    void sendMessageOnHome(const Groups& groups, const Users& users) override {
        record({"message", users, std::to_string(groups.size()), ""});
    }
    void addBuddiesOnHome(const std::string& groupIds, const std::string& userIds) override {
        record({"buddies", {}, groupIds, userIds});
    }
    void record(HandOff handOff) {
        auto root = window ? window->rootViewController() : nullptr;
        handOff.whilePresented = root && root->presentedViewController();
        handOffs.push_back(std::move(handOff));
    }
    std::vector<HandOff> handOffs;
};

// The fixture's channel, counting what was answered: the overlay is shared with the session's own
// requests, so its going is no sign that the screen's answer came.
class CountingChannel : public orgtest::PassThroughChannel {
  public:
    class Relay : public TcpReceiverDelegate {
      public:
        Relay(std::shared_ptr<TcpReceiverDelegate> target, std::shared_ptr<int> answered)
            : target_(std::move(target)), answered_(std::move(answered)) {}
        void responseTcpData(std::int32_t status, std::int32_t type, const std::optional<std::string>& code,
                             const std::optional<std::string>& data, bool cached,
                             const std::optional<std::string>& cacheKey, const RequestKey& key) override {
            ++*answered_;
            target_->responseTcpData(status, type, code, data, cached, cacheKey, key);
        }

      private:
        std::shared_ptr<TcpReceiverDelegate> target_;
        std::shared_ptr<int> answered_;
    };
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        return PassThroughChannel::requestTcp(std::make_shared<Relay>(receiver, answered), code, type, data,
                                              cacheKey, key, isListener);
    }
    std::size_t pending() const { return sent.size() - static_cast<std::size_t>(*answered); }
    std::shared_ptr<int> answered = std::make_shared<int>(0);
};

// Signed in as 한지우 against a development server of the tree's seed, one for the program.
class TreeServerTest : public orgtest::OrgTest {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(server().start({.name = "org-tree-test", .seed = treeSeed().dump()})) << server().error();
    }

    void SetUp() override { begin(ui::UserInterfaceIdiom::phone); }

    void begin(ui::UserInterfaceIdiom idiom) {
        start(idiom);
        handOff = std::make_shared<HandOffDelegate>();
        handOff->window = delegate->window;
        handOff->loadingView = delegate->loadingView;
        handOff->loginManager = delegate->loginManager;
        handOff->dataManager = delegate->dataManager;
        app->harness.application()->setDelegate(handOff);
        app->delegate = handOff;
        delegate = handOff;
        ASSERT_NO_FATAL_FAILURE(signIn());
        counting = std::make_shared<CountingChannel>();
        channel = counting;
        TcpChannel::setCurrent(counting);
    }

    // The row of the list whose group or member has this name.
    static long rowNamed(const ListRowsPtr& rows, const std::string& name) {
        for (std::size_t i = 0; rows && i < rows->size(); ++i) {
            auto g = BuddyListBaseLayout::asGroup((*rows)[i]);
            auto u = BuddyListBaseLayout::asUser((*rows)[i]);
            if ((g && g->gNM() == name) || (u && u->uNM() == name))
                return static_cast<long>(i);
        }
        return -1;
    }
    static std::vector<std::string> names(const ListRowsPtr& rows) {
        std::vector<std::string> found;
        for (std::size_t i = 0; rows && i < rows->size(); ++i) {
            if (auto g = BuddyListBaseLayout::asGroup((*rows)[i]))
                found.push_back(g->gNM().value_or(""));
            else if (auto u = BuddyListBaseLayout::asUser((*rows)[i]))
                found.push_back(u->uNM().value_or(""));
        }
        return found;
    }
    // Taps a row of the table at x (the check strip is below 40).
    void tapRow(ui::TableView& table, long row, double x) {
        table.layoutIfNeeded();
        table.scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::middle,
                                     false);
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({x, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    // Until every request of the screens has its answer.
    bool waitAnswer() {
        const bool answered = pumpUntil([this] { return counting->pending() == 0; });
        app->harness.advance(0.5);
        return answered;
    }
    bool shows(const std::string& text) { return static_cast<bool>(app->harness.findByText(text)); }

    std::shared_ptr<HandOffDelegate> handOff;
    std::shared_ptr<CountingChannel> counting;
};

}  // namespace treetest
