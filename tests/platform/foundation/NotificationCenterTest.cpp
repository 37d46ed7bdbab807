/*
 * Tests a notification centre that hands each post to its matching observers at once, in the order
 * they were registered. Observers can be filtered by name and by sender object, read the posted
 * object back through a type check, and be removed by token, by owner, by owner and name, or all
 * at once. Owners can also be held weakly, and main-queue observers are delayed until the run loop
 * is drained. Each test records which callbacks ran in `calls`. The fixture puts the shared main
 * run loop on its virtual clock, so queued deliveries run only when a test advances it.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace {

using ui::Dictionary;
using ui::Notification;
using ui::NotificationCenter;
using ui::Value;

// Sender type posted as a notification's object; `roomId` lets a test check that the object read
// back is the very one posted.
struct Room {
    std::string roomId;
};

class NotificationCenterTest : public ::testing::Test {
  protected:
    // The virtual clock makes `advance(0)` drain the main queue on demand; TearDown puts the
    // shared main loop back on the real clock for whatever runs next.
    void SetUp() override { ui::RunLoop::main().useVirtualClock(); }
    void TearDown() override { ui::RunLoop::main().useRealClock(); }

    NotificationCenter center;
    std::vector<std::string> calls;
    // Only the addresses of these ints matter: they are owner identities for adding and removing
    // observers, and their values are never read.
    int ownerA = 0, ownerB = 0, ownerC = 0;
};

// Order across `addObserver` and `addObserverForName` is one shared registration order: A, block,
// B, then the empty-name observer, while the "AppDidBecomeActive" observer is skipped.
TEST_F(NotificationCenterTest, ObserversAreCalledInRegistrationOrderWithObjectAndUserInfo) {
    auto sender = std::make_shared<Room>(Room{"R1"});
    Notification seen;
    center.addObserver(&ownerA, "NewMessage", [&](const Notification& n) {
        calls.push_back("A");
        seen = n;
    });
    center.addObserverForName("NewMessage", nullptr, false,
                              [&](const Notification&) { calls.push_back("block"); });
    center.addObserver(&ownerB, "NewMessage", [&](const Notification&) { calls.push_back("B"); });
    center.addObserver(&ownerC, "AppDidBecomeActive",
                       [&](const Notification&) { calls.push_back("other name"); });
    // An empty name matches every posted name; registered last, it runs last.
    center.addObserver(&ownerC, "", [&](const Notification&) { calls.push_back("every name"); });

    center.post("NewMessage", sender, Dictionary{{"roomId", "R1"}, {"count", 3}});

    EXPECT_EQ(calls, (std::vector<std::string>{"A", "block", "B", "every name"}));
    EXPECT_EQ(seen.name, "NewMessage");
    EXPECT_EQ(seen.object, sender);
    // Asserted rather than expected because the next line dereferences the pointer; `value` gives
    // null for a key the dictionary lacks.
    ASSERT_NE(seen.value("roomId"), nullptr);
    EXPECT_EQ(seen.value("roomId")->asString(), "R1");
    EXPECT_EQ(seen.value("count")->asInt32(), 3);
    EXPECT_EQ(seen.value("missing"), nullptr);
}

// The trailing raw pointer limits the observer to posts whose object is that pointer, so a
// different sender and a post with no object are both skipped.
TEST_F(NotificationCenterTest, ObjectFilterPassesOnlyThatSender) {
    auto mine = std::make_shared<Room>();
    auto other = std::make_shared<Room>();
    center.addObserver(
        &ownerA, "ChangedRoomFavorite", [&](const Notification&) { calls.push_back("mine"); }, mine.get());
    center.post("ChangedRoomFavorite", other);
    center.post("ChangedRoomFavorite");
    center.post("ChangedRoomFavorite", mine);
    EXPECT_EQ(calls, (std::vector<std::string>{"mine"}));
}

// `objectAs<T>` succeeds only when T is the type the object was posted as. A `shared_ptr<void>`
// post loses the type, so seen[2] fails as Room, while a Notification built directly keeps it. A
// post with no object yields null.
TEST_F(NotificationCenterTest, AnObjectIsReadOnlyAsTheTypeItWasPostedAs) {
    struct Message {
        std::string roomId;
    };
    struct Model {
        virtual ~Model() = default;
    };
    struct Push : Model {
        int sequence = 7;
    };
    std::vector<Notification> seen;
    center.addObserver(&ownerA, "NewMessage", [&](const Notification& n) { seen.push_back(n); });
    auto room = std::make_shared<Room>(Room{"R1"});
    center.post("NewMessage", room);
    center.post("NewMessage", std::make_shared<Message>(Message{"R2"}));
    center.post("NewMessage", std::shared_ptr<void>(room));  // posted without its type
    center.post(Notification("NewMessage", room, {}));
    center.post("NewMessage");
    // An object with virtual functions is what it is, whatever pointer it was posted through.
    center.post("NewMessage", std::shared_ptr<Model>(std::make_shared<Push>()));
    ASSERT_EQ(seen.size(), 6u);
    ASSERT_TRUE(seen[0].objectAs<Room>());
    EXPECT_EQ(seen[0].objectAs<Room>()->roomId, "R1");
    EXPECT_FALSE(seen[0].objectAs<Message>());
    EXPECT_FALSE(seen[1].objectAs<Room>());
    EXPECT_EQ(seen[1].objectAs<Message>()->roomId, "R2");
    EXPECT_FALSE(seen[2].objectAs<Room>());
    EXPECT_EQ(seen[3].objectAs<Room>(), room);
    EXPECT_FALSE(seen[4].objectAs<Room>());
    ASSERT_TRUE(seen[5].objectAs<Push>());
    EXPECT_EQ(seen[5].objectAs<Push>()->sequence, 7);
    // For a class with virtual functions the dynamic type counts: posted through a Model pointer,
    // it reads as Push but not as Model.
    EXPECT_FALSE(seen[5].objectAs<Model>());
}

// A's callback removes the token observer and ownerC before the same post reaches them, so neither
// runs even in the first post; only A and B stay registered.
TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalled) {
    ui::ObserverToken token;
    center.addObserver(&ownerA, "NewMessage", [&](const Notification&) {
        calls.push_back("A");
        center.removeObserver(token);
        center.removeObserver(&ownerC);
    });
    token = center.addObserverForName("NewMessage", nullptr, false,
                                      [&](const Notification&) { calls.push_back("token"); });
    center.addObserver(&ownerB, "NewMessage", [&](const Notification&) { calls.push_back("B"); });
    center.addObserver(&ownerC, "NewMessage", [&](const Notification&) { calls.push_back("C"); });

    center.post("NewMessage");
    center.post("NewMessage");
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A", "B"}));
    EXPECT_EQ(center.observerCount(), 2u);
}

// Removing by owner and name drops only that one registration; the owner's other name still
// delivers.
TEST_F(NotificationCenterTest, RemovalByOwnerAndNameLeavesTheOwnersOtherNames) {
    center.addObserver(&ownerA, "NewMessage", [&](const Notification&) { calls.push_back("message"); });
    center.addObserver(&ownerA, "NotifyStatusChanged",
                       [&](const Notification&) { calls.push_back("status"); });
    center.removeObserver(&ownerA, "NewMessage");
    center.post("NewMessage");
    center.post("NotifyStatusChanged");
    EXPECT_EQ(calls, (std::vector<std::string>{"status"}));
}

// A `shared_ptr` owner is held weakly: after it is reset the callback is skipped, and by the end
// of that post its entry is gone, leaving a count of 0.
TEST_F(NotificationCenterTest, WeaklyHeldOwnerIsNeverCalledOnceGone) {
    auto owner = std::make_shared<int>(0);
    center.addObserver(owner, "NewMessage", [&](const Notification&) { calls.push_back("owner"); });
    center.post("NewMessage");
    owner.reset();
    center.post("NewMessage");
    EXPECT_EQ(calls, (std::vector<std::string>{"owner"}));
    EXPECT_EQ(center.observerCount(), 0u);
}

// Removes its own observers when it goes, as observing objects do.
struct RemovesItselfWhenDestroyed {
    NotificationCenter& center;
    // Re-enters the centre from a destructor, so destroying this while the centre releases a
    // callback tests reentrancy.
    ~RemovesItselfWhenDestroyed() { center.removeObserver(this); }
};

// For each removal path, the two callbacks become the watcher's only owners once the local pointer
// is reset. Whichever release drops the last copy runs the destructor, which calls back into the
// centre mid-removal.
TEST_F(NotificationCenterTest, CallbackCapturesReleasedByRemovalMayUseTheCentre) {
    const std::vector<std::pair<const char*, std::function<void(ui::ObserverToken)>>> removals = {
        {"by token", [&](ui::ObserverToken token) { center.removeObserver(token); }},
        {"by owner", [&](ui::ObserverToken) { center.removeObserver(&ownerA); }},
        {"by owner and name", [&](ui::ObserverToken) { center.removeObserver(&ownerA, "NewMessage"); }},
        {"all", [&](ui::ObserverToken) { center.removeAllObservers(); }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        auto watcher = std::make_shared<RemovesItselfWhenDestroyed>(RemovesItselfWhenDestroyed{center});
        std::weak_ptr<RemovesItselfWhenDestroyed> watch = watcher;
        auto token =
            center.addObserverForName("NewMessage", nullptr, false, [watcher](const Notification&) {});
        center.addObserver(&ownerA, "NewMessage", [watcher](const Notification&) {});
        watcher.reset();
        remove(token);
        // Paths that release only one callback rely on this to release the other, so the watcher
        // must be gone afterwards in every case.
        center.removeAllObservers();
        EXPECT_TRUE(watch.expired());
    }
}

// The gone owner's entry is dropped during a post, and that drop destroys the watcher, which
// removes itself from the centre while the post is still running.
TEST_F(NotificationCenterTest, GoneOwnersCallbackMayUseTheCentreWhenDropped) {
    auto owner = std::make_shared<int>(0);
    auto watcher = std::make_shared<RemovesItselfWhenDestroyed>(RemovesItselfWhenDestroyed{center});
    std::weak_ptr<RemovesItselfWhenDestroyed> watch = watcher;
    center.addObserver(owner, "NewMessage", [watcher](const Notification&) {});
    watcher.reset();
    owner.reset();
    center.post("NewMessage");
    EXPECT_TRUE(watch.expired());
}

// Passing true defers delivery to the main run loop's queue, so nothing runs until `advance(0)`
// drains it.
TEST_F(NotificationCenterTest, MainQueueObserverRunsWhenTheQueueIsDrained) {
    auto token = center.addObserverForName(
        "TO_NOTE_DETAIL_BY_NOTI", nullptr, true,
        [&](const Notification& n) { calls.push_back(*n.value("noteId")->asString()); });
    center.post("TO_NOTE_DETAIL_BY_NOTI", nullptr, {{"noteId", "N1"}});
    EXPECT_TRUE(calls.empty());
    ui::RunLoop::main().advance(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"N1"}));

    center.post("TO_NOTE_DETAIL_BY_NOTI", nullptr, {{"noteId", "N2"}});
    // Removing the token after posting but before the drain cancels the delivery still pending in
    // the queue.
    center.removeObserver(token);
    ui::RunLoop::main().advance(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"N1"}));
}

TEST_F(NotificationCenterTest, DefaultCenterIsOneObject) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

// Getters read only the stored kind, with one exception: an int32 also reads as int64 and double.
// 5,000,000,000 exceeds the int32 maximum of 2,147,483,647, so it does not narrow. A double does
// not read as an integer, a bool does not read as int32, and an object read as a different type
// gives null.
TEST(ValueTest, TypedGettersReadOnlyWhatWasStored) {
    auto room = std::make_shared<Room>(Room{"R9"});
    const Value int32(std::int32_t{-5});
    const Value int64(std::int64_t{5'000'000'000});
    const Value real(2.5);
    const Value text("홍길동");
    const Value flag(true);
    const Value list(Value::List{1, "two"});
    const Value object(room);

    EXPECT_EQ(int32.asInt64(), -5);
    EXPECT_EQ(int32.asDouble(), -5.0);
    EXPECT_EQ(int64.asInt64(), 5'000'000'000);
    EXPECT_EQ(int64.asInt32(), std::nullopt);
    EXPECT_EQ(real.asDouble(), 2.5);
    EXPECT_EQ(real.asInt64(), std::nullopt);
    EXPECT_EQ(text.asString(), "홍길동");
    EXPECT_EQ(text.asInt32(), std::nullopt);
    EXPECT_EQ(flag.asBool(), true);
    EXPECT_EQ(flag.asInt32(), std::nullopt);
    ASSERT_NE(list.asList(), nullptr);
    EXPECT_EQ(list.asList()->at(1).asString(), "two");
    EXPECT_EQ(object.asObject<Room>(), room);
    EXPECT_EQ(object.asObject<int>(), nullptr);
    EXPECT_TRUE(Value().isNull());
    // Two Values holding the same `shared_ptr` compare equal.
    EXPECT_EQ(object, Value(room));
}

}  // namespace
