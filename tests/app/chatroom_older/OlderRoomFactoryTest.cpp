// The older room as core opens it for a push: made from the room's description by the maker the
// screens register.

#include "OlderRoomFixture.h"
#include "core/ScreenFactory.h"

namespace olderroomtest {
namespace {

TEST_F(OlderRoomTest, TheRegisteredMakerOpensTheRoomADescriptionNames) {
    ScreenFactory::shared().olderChatRoom = nullptr;
    ChatRoomViewController::registerFactory();
    ASSERT_TRUE(ScreenFactory::shared().olderChatRoom);
    RP_CreateChatRoom_R described;
    described.setRoomId("R1");
    described.setRoomName("개발팀");
    described.setLastChatSequence(40);
    described.setReadSequence(38);
    vc = std::dynamic_pointer_cast<Room>(ScreenFactory::shared().olderChatRoom(described));
    ScreenFactory::shared().olderChatRoom = nullptr;
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->roomId, "R1");
    EXPECT_EQ(vc->roomName, "개발팀");
    EXPECT_EQ(vc->lastChatSequence, 40);
    EXPECT_EQ(vc->readSequence, 38);

    root->present(vc, false);
    harness->finishTransitions();
    harness->settle();
    ASSERT_TRUE(last("roomInfo"));
    EXPECT_EQ(last("roomInfo")->body()["roomId"], "R1");
}

}  // namespace
}  // namespace olderroomtest
