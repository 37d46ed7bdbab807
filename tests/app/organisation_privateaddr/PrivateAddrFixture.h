#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/privateaddr/PrivateAddrGrpEditViewController.h"
#include "organisation/privateaddr/PrivateAddrListLayout.h"
#include "organisation/privateaddr/PrivateAddrUserEditViewController.h"
#include "tests/app/organisation/OrgFixture.h"
#include "ui/base/BaseViewController.h"

namespace privateaddrtest {

// The screen the address book lives in: no screen of the application hosts it.
class BookHost : public BaseViewController {
  public:
    void place(const std::shared_ptr<UIRelativeLayout>& list) {
        screenLayout->addMatchParentParams()->baseView = list;
        screenLayout->addSubview(list);
    }
};

// Hears what the contact editor saved.
class ContactProbe : public PrivateAddrUserEditVCDelegate {
  public:
    void onContactAdded(const std::shared_ptr<RP_UserAddModify_S>& c) override { added.push_back(c); }
    void onContactModified(const std::shared_ptr<RP_UserAddModify_S>& c) override { modified.push_back(c); }
    std::vector<std::shared_ptr<RP_UserAddModify_S>> added;
    std::vector<std::shared_ptr<RP_UserAddModify_S>> modified;
};

// The fixture's channel, counting the answers: the loading overlay appears only on the main queue,
// so its absence is no sign that an answer came.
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

// jiwoo.han signed in against one development server for the program; the server gives every person
// the same address book: 거래처 (301: 협력사 303, the empty 빈 폴더 304, 최서윤 pa.1001, 배준영 pa.1002),
// 연동 부서 (302, rgID 1: 임채원) and 윤도현 at the root. Cases change different parts of it.
class PrivateAddrTest : public orgtest::OrgTest {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(server().start({.name = "privateaddr-test", .seed = orgtest::chartSeed().dump()}))
            << server().error();
    }

    void SetUp() override { begin(ui::UserInterfaceIdiom::phone); }
    void begin(ui::UserInterfaceIdiom idiom) {
        start(idiom);
        ASSERT_NO_FATAL_FAILURE(signIn());
        counting = std::make_shared<CountingChannel>();
        channel = counting;
        TcpChannel::setCurrent(counting);
    }
    void TearDown() override {
        list.reset();
        host.reset();
        OrgTest::TearDown();
    }

    // The book in a screen of the window, its root rows shown.
    void showBook() {
        host = std::make_shared<BookHost>();
        list = std::make_shared<PrivateAddrListLayout>(ui::Rect{});
        host->place(list);
        list->parentVC = host;
        app->harness.show(host);
        app->harness.settle();
        list->queryData();
        ASSERT_TRUE(answered());
    }
    // Until every request sent has its answer, and what it started has settled.
    bool answered() {
        app->harness.settle();
        const bool done = pumpUntil([this] { return counting->pending() == 0; });
        app->harness.advance(0.5);
        return done;
    }

    long rowNamed(const std::string& name) const {
        for (std::size_t i = 0; list->dataList && i < list->dataList->size(); ++i) {
            auto g = BuddyListBaseLayout::asGroup((*list->dataList)[i]);
            auto u = BuddyListBaseLayout::asUser((*list->dataList)[i]);
            if ((g && g->gNM() == name) || (u && u->uNM() == name))
                return static_cast<long>(i);
        }
        return -1;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (std::size_t i = 0; list->dataList && i < list->dataList->size(); ++i) {
            if (auto g = BuddyListBaseLayout::asGroup((*list->dataList)[i]))
                found.push_back(g->gNM().value_or(""));
            else if (auto u = BuddyListBaseLayout::asUser((*list->dataList)[i]))
                found.push_back(u->uNM().value_or(""));
        }
        return found;
    }
    std::shared_ptr<RP_DptUser_R> contactNamed(const std::string& name) const {
        const long row = rowNamed(name);
        return row < 0 ? nullptr
                       : BuddyListBaseLayout::asUser((*list->dataList)[static_cast<std::size_t>(row)]);
    }
    // Taps a row: x 20 checks it, 200 opens it.
    void tapRow(const std::string& name, double x) {
        const long row = rowNamed(name);
        ASSERT_GE(row, 0) << name;
        auto& table = *list->overScrollTableView;
        table.layoutIfNeeded();
        table.scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::middle,
                                     false);
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << name;
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({x, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    void openFolder(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(tapRow(name, 200));
        ASSERT_TRUE(answered());
    }
    bool shows(const std::string& text) { return static_cast<bool>(app->harness.findByText(text)); }
    // The request bodies sent under a key since `from`.
    std::vector<entity::Json> bodies(const std::string& key, std::size_t from = 0) const {
        std::vector<entity::Json> found;
        for (std::size_t i = from; i < channel->sent.size(); ++i)
            if (channel->sent[i].key == key)
                found.push_back(channel->sent[i].body());
        return found;
    }
    std::shared_ptr<ui::ViewController> presented() const { return host->presentedViewController(); }

    std::shared_ptr<BookHost> host;
    std::shared_ptr<PrivateAddrListLayout> list;
    std::shared_ptr<CountingChannel> counting;
};

}  // namespace privateaddrtest
