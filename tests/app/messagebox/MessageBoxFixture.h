/*
 * Fixture for the storage-box screens. It runs the whole app on a harness with a virtual clock,
 * signed in with no server. CannedChannel keeps each outgoing request with its receiver until the
 * test answers or fails it by key, oldest first. The message, page and boxes helpers build reply
 * bodies in the server's JSON shape. MessageBoxTest points documents, bundle and images at a
 * per-process temp folder and the source resources, and captures log lines. It installs the canned
 * channel, and showBox and openBox drive the screen to a known state before reading its rows.
 * inkColumns and expectCaptionClearOfNames check from a window snapshot where label text is
 * actually drawn.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "entity/Json.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "messagebox/MessageListLayout.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/render/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/popup/LoadingView.h"

namespace msgboxtest {

using entity::Json;

// Nothing leaves the process: every request is kept with its receiver, and the test answers it
// as the framework would, on the main thread.
class CannedChannel : public TcpChannel {
  public:
    // One request, with `answered` set once the test has replied, so the next answer for the same
    // key goes to the next request.
    struct Sent {
        std::uint32_t code = 0;
        std::string key;
        std::string data;
        std::shared_ptr<TcpReceiverDelegate> receiver;
        bool answered = false;
        Json body() const { return Json::parse(data); }
    };
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code, std::int32_t,
                    const std::optional<std::string>& data, const std::optional<std::string>&,
                    const RequestKey& key, bool isListener) override {
        // Listener-style requests are not stored, so answer() only ever replies to one-off
        // requests.
        if (!isListener)
            sent.push_back({code, key.asString().value_or(""), data.value_or(""), receiver});
        return true;
    }
    bool registerTcpListener(const std::shared_ptr<TcpReceiverDelegate>&, std::uint32_t, std::int32_t,
                             const RequestKey&) override {
        return true;
    }
    void resetTcpRequestWithReceiver(const TcpReceiverDelegate*) override {}

    // Returns copies in send order; they share the receivers but not the `answered` flags in
    // `sent`.
    std::vector<Sent> withKey(const std::string& key) const {
        std::vector<Sent> found;
        for (const auto& s : sent)
            if (s.key == key)
                found.push_back(s);
        return found;
    }
    std::size_t count(const std::string& key) const { return withKey(key).size(); }
    // Answers the oldest unanswered request of the key; false when there is none.
    bool answer(const std::string& key, const std::optional<std::string>& body, std::int32_t status = 0,
                const std::optional<std::string>& code = std::string("svok")) {
        for (auto& s : sent) {
            if (s.key != key || s.answered)
                continue;
            // Marked before the call, since the receiver may send new requests that grow `sent`
            // and move `s`; nothing touches `s` afterwards.
            s.answered = true;
            // A failing status is delivered without a result code, as a transport failure rather
            // than a server reply.
            s.receiver->responseTcpData(status, 0, status == 0 ? code : std::nullopt, body, false,
                                        std::nullopt, RequestKey(key));
            return true;
        }
        return false;
    }
    bool answer(const std::string& key, const Json& body) {
        // Serialized here, so the receiver gets the same text form as with a string body.
        return answer(key, std::optional<std::string>(body.dump()));
    }
    // A failure carries no body, only the status, e.g. fail("messageList", 995) for a timeout.
    bool fail(const std::string& key, std::int32_t status) { return answer(key, std::nullopt, status); }

    std::vector<Sent> sent;
};

inline std::filesystem::path sourceRoot() {
    // An empty variable counts as unset and falls through to the path of this header.
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return std::filesystem::path(source);
    // Four levels up from tests/app/messagebox/MessageBoxFixture.h: messagebox, app, tests, then
    // the source root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// A message list item as the server writes it.
inline Json message(std::int64_t id, int type, const std::string& date, int messageClass = 1,
                    int isRead = 1) {
    Json item{{"messageId", id},
              {"messageClass", messageClass},
              {"messageType", type},
              {"recvType", 0},
              {"title", "제목 " + std::to_string(id)},
              {"senderName", "김민수"},
              {"receiverNames", "한지우"},
              {"ccNames", ""},
              {"sndId", "minsu.kim"},
              {"isRead", isRead},
              {"favType", 0}};
    // With an empty date the field is left out entirely, so tests can check how a list item
    // without a date is handled.
    if (!date.empty())
        item["date"] = date;
    return item;
}
inline Json page(const std::vector<Json>& messages) {
    Json list = Json::array();
    for (const auto& m : messages)
        list.push_back(m);
    return Json{{"messages", list}};
}
inline Json boxes(const std::vector<std::tuple<int, std::string, int>>& items) {
    Json list = Json::array();
    for (const auto& [id, name, seq] : items)
        list.push_back({{"catId", id}, {"catName", name}, {"seq", seq}});
    return Json{{"catItems", list}};
}

// Where a label of a bar draws its text in the window's picture: the first and last column (window
// points) whose pixels stand out from the bar, read with the label alone shown on the bar.
inline std::pair<int, int> inkColumns(ui::test::Harness& harness, ui::View& bar, ui::Label& label) {
    // Each other subview is hidden and its earlier hidden state recorded, so only this label's ink
    // can stand out from the bar.
    std::vector<std::pair<std::shared_ptr<ui::View>, bool>> others;
    for (const auto& view : bar.subviews())
        if (view.get() != &label) {
            others.emplace_back(view, view->isHidden());
            view->setHidden(true);
        }
    // Layout runs before the snapshot so the picture shows current frames; the hidden states are
    // restored right after.
    harness.layout();
    const auto picture = harness.snapshot();
    for (const auto& [view, hidden] : others)
        view->setHidden(hidden);
    // The bar's bounds in window points, the same coordinates as the snapshot.
    const auto frame = bar.convertRectTo(bar.bounds(), nullptr);
    const auto y0 = static_cast<int>(frame.minY()), y1 = static_cast<int>(frame.maxY());
    const auto x0 = static_cast<int>(frame.minX()), x1 = static_cast<int>(frame.maxX());
    // The background colour is read one point in from the bar's top-right corner, assumed to be
    // free of text.
    const auto ground = picture->pixel(x1 - 1, y0 + 1);
    auto stands = [&](ui::Pixel p) {
        // A pixel counts as ink when its RGB channels differ from the background by more than 60
        // in total.
        return std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 60;
    };
    std::pair<int, int> ink{-1, -1};
    // Columns are scanned left to right, and one inked pixel is enough for a column, so the inner
    // loop stops there; the last inked column found is the right end.
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (stands(picture->pixel(x, y))) {
                if (ink.first < 0)
                    ink.first = x;
                ink.second = x;
                break;
            }
    // {-1, -1} when no column stands out, e.g. when the label is empty or drawn off the bar.
    return ink;
}

// A bar's Korean caption: its text, its frame from the bar's left edge, drawn whole and ending clear
// of the names after it.
struct CaptionBar {
    const char* key;
    std::shared_ptr<ui::View> bar;
    std::shared_ptr<ui::Label> caption, names;
};
inline void expectCaptionClearOfNames(ui::test::Harness& harness, const CaptionBar& b) {
    SCOPED_TRACE(b.key);
    EXPECT_EQ(b.caption->text(), localizedMessage(b.key, "ko"));
    // The caption frame is fixed at 50 points wide from the bar's left edge, and its text must fit
    // without truncation.
    EXPECT_EQ(b.caption->frame(), (ui::Rect{0, 7, 50, 16}));
    EXPECT_FALSE(b.caption->isTruncated());
    const auto caption = inkColumns(harness, *b.bar, *b.caption);
    const auto names = inkColumns(harness, *b.bar, *b.names);
    // Both labels must have drawn something, or the column comparisons below are meaningless.
    ASSERT_GE(caption.first, 0);
    ASSERT_GE(names.first, 0);
    // Caption ink must begin within the first three window columns.
    EXPECT_LT(caption.first, 3);
    // At least two clear columns must separate the caption's last ink column from the names' first
    // one.
    EXPECT_LT(caption.second + 2, names.first) << "the caption runs into the names";
}

// The application with its window on the virtual clock, signed in as jiwoo.han without a server:
// each screen's requests wait in the canned channel for the test's answers.
class MessageBoxTest : public ::testing::Test {
  protected:
    static constexpr const char* me = "jiwoo.han";

    // Phone by default; fixtures derived from this one can pass another idiom.
    explicit MessageBoxTest(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::phone) : idiom_(idiom) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        // The process id keeps parallel test processes from sharing a documents folder.
        documents_ = fs::temp_directory_path() / ("kavro-msgbox-test-" + std::to_string(::getpid()));
        fs::create_directories(documents_);
        ui::FileManager::setDocumentsDirectory(documents_);
        ui::Bundle::main().setBundlePath(sourceRoot() / "resources");
        ui::Image::setBundleRoot(sourceRoot() / "resources");
        CommonFunc::initCommon("com.example.kavro6");
        _App::shared().isBackground = false;
        // The sink lambda holds `this`, so TearDown clears it before the fixture goes away.
        ui::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        app = std::make_unique<uitest::AppFixture>(idiom_);
        app->delegate->loginManager = std::make_shared<LoginManager>();
        auto login = std::make_shared<RP_Login_R>();
        login->setUserId(std::string(me));
        login->setUserName(std::string("한지우"));
        login->setPosition(std::string("선임"));
        app->delegate->loginManager->setLoginData(login);
        app->delegate->dataManager = std::make_shared<DataManager>();
        channel = std::make_shared<CannedChannel>();
        // Installed last, so every request the screens make from here on waits in the canned
        // channel.
        TcpChannel::setCurrent(channel);
    }
    void TearDown() override {
        // Detached first, so nothing torn down below can send through a channel about to go.
        TcpChannel::setCurrent(nullptr);
        ui::Locale::setCurrent(std::nullopt);
        ui::Log::setSink({});
        // The box and its navigation controller are released before the app fixture and its
        // window.
        box.reset();
        navigation.reset();
        app.reset();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
        // Removal errors are ignored so a folder that cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(documents_, ignored);
    }

    ui::test::ControllerHarness& harness() { return app->harness; }
    // Past the loading overlay's removal, so the next touch reaches the screen.
    void settle() { harness().advance(LoadingView::removalDelay + 0.1); }

    // The storage box at the root of a navigation controller, appeared; with `answered` its first
    // requests are answered (the user's two boxes, no chat logs).
    std::shared_ptr<UnifiedBoxViewController> showBox(bool answered = true) {
        // The box and navigation are kept in fields so they outlive the harness call and TearDown
        // can release them in order.
        box = std::make_shared<UnifiedBoxViewController>();
        navigation = std::make_shared<ui::NavigationController>(box);
        navigation->setNavigationBarHidden(true);  // as the start navigation has it
        harness().show(navigation);
        if (answered) {
            // The first requests a box screen makes get fixed answers: two boxes, one with a
            // negative seq, and an empty chat-room history.
            channel->answer("categoryList", boxes({{37, "프로젝트", 3}, {38, "거래처", -4}}));
            channel->answer("chatRoomHistory", Json{{"roomList", Json::array()}});
        }
        // Settling afterwards lets the loading overlay go, so the screen takes touches.
        settle();
        return box;
    }
    MessageListLayout& list() { return *box->messageListLayout; }

    // The box list answered with the user's two boxes, then the box of `boxId` opened and its first
    // page answered.
    void openBox(std::int32_t boxId, const std::vector<Json>& firstPage) {
        // The box list is answered again here, for a box screen that did not have it answered by
        // showBox.
        channel->answer("categoryList", boxes({{37, "프로젝트", 3}, {38, "거래처", -4}}));
        settle();
        auto item = std::make_shared<RP_MsgCatItem_R>();
        item->setCatId(boxId);
        item->setCatName(std::string("상자"));
        // Opening the box sends a messageList request, which the next line answers with the given
        // page.
        list().openBox(*item);
        channel->answer("messageList", page(firstPage));
        settle();
    }

    // The rows the message list shows, as their records.
    std::vector<std::shared_ptr<RP_GetMessageListItem_R>> shownMessages() {
        std::vector<std::shared_ptr<RP_GetMessageListItem_R>> out;
        // In search mode the table shows the search results instead of the full list.
        auto& rows = list().isSearchMode ? list().searchList : list().dataList;
        // The row count comes from the table's data source for section 0, so only shown rows are
        // read.
        const long n = list().numberOfRows(*list().overScrollTableView, 0);
        for (long i = 0; i < n; ++i)
            out.push_back(std::any_cast<std::shared_ptr<RP_GetMessageListItem_R>>(
                (*rows)[static_cast<std::size_t>(i)]));
        return out;
    }
    std::vector<std::int64_t> shownIds() {
        std::vector<std::int64_t> ids;
        for (const auto& m : shownMessages())
            ids.push_back(m->messageId());
        return ids;
    }

    bool logged(const std::string& line) const {
        // Matches whole lines only, not parts of a line.
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }
    bool loadingShown() const {
        auto view = app->delegate->loadingView;
        // The overlay counts as shown only when it exists, is in a superview and is not hidden.
        return view && view->superview() && !view->isHidden();
    }

    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<CannedChannel> channel;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<UnifiedBoxViewController> box;
    std::vector<std::string> logLines;

  private:
    ui::UserInterfaceIdiom idiom_;
    std::filesystem::path documents_;
};

}  // namespace msgboxtest
