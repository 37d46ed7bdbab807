#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseMainVC.h"
#include "core/PadMainVC.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "entity/Json.h"
#include "notes/DefaultNoteVC.h"
#include "notes/DeletedNoteVC.h"
#include "notes/FavoriteNoteVC.h"
#include "notes/NoteVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/WebView.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace notestest {

using entity::Json;

// What the screens send, seen on its way to the development server.
class TappedChannel : public TcpChannel {
  public:
    struct Sent {
        std::uint32_t code = 0;
        std::string key;
        std::string data;
        Json body() const { return Json::parse(data); }
    };
    // Hands the answer on and counts it.
    class Counting : public TcpReceiverDelegate {
      public:
        Counting(std::shared_ptr<TcpReceiverDelegate> to, std::size_t& count)
            : to_(std::move(to)), count_(count) {}
        void responseTcpData(std::int32_t status, std::int32_t requestType,
                             const std::optional<std::string>& code, const std::optional<std::string>& data,
                             bool isCached, const std::optional<std::string>& cacheKey,
                             const RequestKey& key) override {
            ++count_;
            to_->responseTcpData(status, requestType, code, data, isCached, cacheKey, key);
        }

      private:
        std::shared_ptr<TcpReceiverDelegate> to_;
        std::size_t& count_;
    };
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t requestType, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        sent.push_back({code, key.asString().value_or(""), data.value_or("")});
        return TcpChannel::requestTcp(std::make_shared<Counting>(receiver, answered), code, requestType, data,
                                      cacheKey, key, isListener);
    }
    std::vector<Sent> sent;
    std::size_t answered = 0;
};

// Whether every run of a web view's shown text is `scale` times the size the page gave it.
inline bool shownScaled(const ui::WebView& webView, double scale) {
    const auto& page = webView.page().text;
    const auto& shown = webView.textView()->attributedText();
    if (page.text() != shown.text() || page.empty())
        return false;
    const auto size = [&](const ui::AttributedString& text, std::size_t at) {
        const auto& font = text.attributesAt(at).font;
        return font ? font->pointSize() : webView.textView()->font().pointSize();
    };
    for (std::size_t at = 0; at < page.length(); ++at)
        if (size(shown, at) != scale * size(page, at))
            return false;
    return true;
}

// The notes tab in the main screen's tabs (phone) or the tablet's split screen, signed in as
// jiwoo.han at the development server, which runs as its own program.
class NotesTest : public locktest::LockTest {
  protected:
    // Cases change the person's mailboxes (send, delete, star): each has a server of its own.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        startServer({.name = "notes-test"});
        LockTest::SetUp();
        begin();
    }
    void TearDown() override {
        end();
        LockTest::TearDown();
        server().stop();
    }
    void begin() {
        // The server dates its notes back from the real today, so the virtual clock starts there.
        ui::RunLoop::main().useVirtualClock(
            ui::fromTimeIntervalSince1970(static_cast<double>(std::time(nullptr))));
        channel = std::make_shared<TappedChannel>();
        TcpChannel::setCurrent(channel);
        saved = ScreenFactory::shared();
        ScreenFactory::shared() = ScreenFactory{};
        NoteVC::registerFactory();
        _App::shared().isBackground = false;
        DefaultNoteVC::setCurrent(nullptr);
    }
    void end() {
        for (const auto& name : observed)
            ui::NotificationCenter::defaultCenter().removeObserver(this, name);
        observed.clear();
        main.reset();
        pad.reset();
        DefaultNoteVC::setCurrent(nullptr);
        ScreenFactory::shared() = saved;
        TcpChannel::setCurrent(nullptr);
    }
    // Starts again on a tablet.
    void useTablet() {
        end();
        LockTest::TearDown();
        start(ui::UserInterfaceIdiom::pad);
        begin();
    }

    // Signs in, shows the main tabs (or the split screen) on the notes tab and waits for the list.
    void openNotes(bool signInFirst = true) {
        if (signInFirst)
            signIn();
        if (app->harness.application()->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad) {
            pad = std::make_shared<PadMainVC>();
            app->harness.show(pad);
        } else {
            main = std::make_shared<BaseMainVC>();
            app->harness.show(main);
        }
        app->harness.settle();
        auto tabs = BaseMainVC::current();
        ASSERT_TRUE(tabs);
        tabs->setSelectedIndex(2);
        app->harness.settle();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        ASSERT_TRUE(navigation);
        notes = std::dynamic_pointer_cast<NoteVC>(navigation->viewControllers().front());
        ASSERT_TRUE(notes);
        box = DefaultNoteVC::current();
        ASSERT_TRUE(box);
        if (signInFirst)
            waitForAnswers();
    }
    template <class T>
    std::shared_ptr<T> page(int index) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            notes->viewControllers().at(static_cast<std::size_t>(index)));
        return std::dynamic_pointer_cast<T>(navigation->viewControllers().front());
    }
    // Shows a page of the notes tab as the drawer would and waits for its lists.
    void showPage(int tabType) {
        NoteListSupport::postChangeTab(tabType);
        app->harness.settle();
        waitForAnswers();
    }

    // Every request sent so far has been answered, and the loading view is gone.
    void waitForAnswers() {
        app->harness.settle();
        ASSERT_TRUE(pumpUntil([this] { return answered(); }, 20));
        app->harness.advance(0.5);
    }
    bool answered() const { return channel->answered >= channel->sent.size(); }

    const TappedChannel::Sent* last(const std::string& key) const {
        for (auto it = channel->sent.rbegin(); it != channel->sent.rend(); ++it)
            if (it->key == key)
                return &*it;
        return nullptr;
    }
    std::size_t count(const std::string& key) const {
        std::size_t n = 0;
        for (const auto& s : channel->sent)
            n += s.key == key;
        return n;
    }

    std::vector<ui::Notification>& observe(const std::string& name) {
        observed.push_back(name);
        auto& list = posts[name];
        ui::NotificationCenter::defaultCenter().addObserver(
            this, name, [&list](const ui::Notification& n) { list.push_back(n); });
        return list;
    }

    static std::vector<std::int64_t> ids(const NoteItems& items) {
        std::vector<std::int64_t> out;
        for (const auto& item : items)
            out.push_back(item->messageId());
        return out;
    }

    std::shared_ptr<TappedChannel> channel;
    ScreenFactory saved;
    std::shared_ptr<BaseMainVC> main;
    std::shared_ptr<PadMainVC> pad;
    std::shared_ptr<NoteVC> notes;
    std::shared_ptr<DefaultNoteVC> box;
    std::vector<std::string> observed;
    std::map<std::string, std::vector<ui::Notification>> posts;
};

}  // namespace notestest
