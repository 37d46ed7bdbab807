/*
 * Provides the shared base fixture for the older profile tests, built on LockTest. begin installs
 * a fresh CountingChannel as the current TCP channel, resets the contact store, clears the server
 * test and background flags, signs in, and shows an empty root. It also routes "tel" URLs into
 * dialled. end undoes this in reverse, and restartAsTablet runs end, the base teardown, a pad
 * start and begin again. Each request's receiver is wrapped so a shared counter falls when its
 * answer arrives, which lets settleRequests wait for every outstanding request. The static helpers
 * read a TableBaseViewController's dataList as ProfileData rows.
 */
#pragma once

// The older profile screens against one development server for the whole fixture, each test signed
// in as jiwoo.han on its own window. Requests go through a channel that records them and can
// answer one with a failure instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/ProfileData.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "platform/services/ContactStore.h"
#include "profile/ProfileCellBaseView.h"
#include "profile_memo/ServerScreenTest.h"
#include "signin_lock/LockTestSupport.h"
#include "ui/base/TableBaseViewController.h"

namespace olderprofile {

// Records every request and counts those still waiting for their answer.
class CountingChannel : public memotest::CountingChannel {
  public:
    // The counter is raised before forwarding, so an answer delivered during the base call still
    // finds it raised.
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                    std::int32_t requestType, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                    bool isListener) override {
        ++*outstanding;
        return memotest::CountingChannel::requestTcp(std::make_shared<Answered>(receiver, outstanding),
                                                     commandCode, requestType, data, cacheKey, requestKey,
                                                     isListener);
    }
    // The counter is shared, not a plain int, because each Answered wrapper keeps its own handle.
    // A late answer still finds the counter after begin has replaced the channel.
    std::shared_ptr<int> outstanding = std::make_shared<int>(0);

  private:
    // Sits between the channel and the real receiver so that each delivered answer is counted off.
    class Answered : public TcpReceiverDelegate {
      public:
        Answered(std::shared_ptr<TcpReceiverDelegate> receiver, std::shared_ptr<int> count)
            : receiver_(std::move(receiver)), count_(std::move(count)) {}
        void responseTcpData(std::int32_t status, std::int32_t requestType,
                             const std::optional<std::string>& responseCode,
                             const std::optional<std::string>& data, bool isCached,
                             const std::optional<std::string>& cacheKey,
                             const RequestKey& requestKey) override {
            // An answer that never arrives leaves the count above zero, and settleRequests then
            // stops at its pump limit.
            --*count_;
            receiver_->responseTcpData(status, requestType, responseCode, data, isCached, cacheKey,
                                       requestKey);
        }

      private:
        std::shared_ptr<TcpReceiverDelegate> receiver_;
        std::shared_ptr<int> count_;
    };
};

class OlderProfileTest : public locktest::LockTest {
  public:
    // Setup runs the base first and teardown runs end first, so the fixture is built on, and
    // removed from, a live LockTest session.
    void SetUp() override {
        LockTest::SetUp();
        begin();
    }
    void TearDown() override {
        end();
        LockTest::TearDown();
    }
    // A tablet window for pictures, with a session of its own.
    void restartAsTablet() {
        // Any root, channel or screen pointer held from before is replaced after this call.
        end();
        LockTest::TearDown();
        LockTest::start(ui::UserInterfaceIdiom::pad);
        begin();
    }
    void begin() {
        channel = std::make_shared<CountingChannel>();
        TcpChannel::setCurrent(channel);
        ui::ContactStore::reset();
        ui::ContactStore::setFolder(documents / "contacts");
        _Server::shared().isTest = false;
        _App::shared().isBackground = false;
        delegate->dataManager = std::make_shared<DataManager>();
        signIn();
        root = std::make_shared<ui::ViewController>();
        app->harness.show(root);
        // The handler captures this, and end unregisters it so it never outlives the fixture.
        ui::Application::shared()->registerURLHandler("tel", [this](const std::string& url) {
            dialled.push_back(url);
            return true;
        });
    }
    void end() {
        // The handler is only unregistered when a shared application still exists.
        if (const auto& application = ui::Application::shared())
            application->registerURLHandler("tel", nullptr);
        root.reset();
        ui::ContactStore::reset();
        TcpChannel::setCurrent(nullptr);
    }

    // Until every answer has come and the overlay has gone.
    void settleRequests() {
        app->harness.settle();
        // The check is <= 0 rather than == 0, so the loop ends even if the count has dropped below
        // zero.
        pumpUntil([this] { return *channel->outstanding <= 0; }, 20);
        app->harness.advance(0.5);
        app->harness.settle();
    }
    void present(const std::shared_ptr<ui::ViewController>& from,
                 const std::shared_ptr<ui::ViewController>& screen) {
        // The presentation is animated, so half a second passes before requests are awaited.
        from->present(screen, true);
        app->harness.advance(0.5);
        settleRequests();
    }
    void tapIn(const std::shared_ptr<ui::View>& view) {
        // A failing ASSERT here returns from tapIn only; the calling test carries on.
        ASSERT_TRUE(view);
        // The tap lands at the view's centre in window coordinates; for example, a view at (10,
        // 20) sized 100x40 is tapped at (60, 40).
        const auto r = view->convertRectTo(view->bounds(), app->harness.window().get());
        app->harness.tap(ui::Point{r.midX(), r.midY()});
        app->harness.advance(0.5);
        app->harness.settle();
    }
    void picture(const std::string& name) {
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / (name + ".png")));
    }

    static std::shared_ptr<ProfileData> rowAt(const TableBaseViewController& screen, long index) {
        // Returns null past the last row instead of reading outside dataList.
        if (index >= rowCount(screen.dataList))
            return nullptr;
        // any_cast throws if the stored element is not a ProfileData pointer.
        return std::any_cast<std::shared_ptr<ProfileData>>(
            (*screen.dataList)[static_cast<std::size_t>(index)]);
    }
    static std::vector<std::string> titles(const TableBaseViewController& screen) {
        std::vector<std::string> out;
        for (long i = 0; i < rowCount(screen.dataList); ++i)
            out.push_back(rowAt(screen, i)->title.value_or(""));
        return out;
    }
    static std::vector<std::string> contents(const TableBaseViewController& screen) {
        std::vector<std::string> out;
        for (long i = 0; i < rowCount(screen.dataList); ++i)
            out.push_back(rowAt(screen, i)->content.value_or(""));
        return out;
    }
    static std::shared_ptr<ProfileCellBaseView> cellAt(const TableBaseViewController& screen, long row) {
        // Section 0 only; the result is null when the cell there is not a ProfileCellBaseView.
        return std::dynamic_pointer_cast<ProfileCellBaseView>(
            screen.overScrollTableView->cellForRowAtIndexPath({0, row}));
    }
    static std::string text(const char* key) { return localizedMessage(key); }

    std::shared_ptr<CountingChannel> channel;
    std::shared_ptr<ui::ViewController> root;
    // URLs handed to the "tel" handler, in order; the handler reports each one as handled.
    std::vector<std::string> dialled;
};

}  // namespace olderprofile
