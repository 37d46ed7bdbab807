/*
 * Checks the invitation and chat-room notice models through a round-trip table and a direct read
 * of the invited-user push. The table shows which keys survive: chatterList ids are kept as given,
 * and sequence texts are written as numbers. An absent readSequence is written as 0, and
 * chatterInfo is dropped from an acceptance while a rejection keeps it. A list entry that is not
 * an object fails the read.
 */
#include <gtest/gtest.h>

#include "entity/models/InvitationModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// The invitation-with-confirm case sends an explicit null msg and expects null written back rather
// than left out. A push without chatterList writes no chatterList key at all.
const RoundTripCase kInvitationRoundTrips[] = {
    // Invited ids stay as they arrived, numbers included.
    {"ChatterInvite_S", roundTrip<RP_ChatterInvite_S>, R"({"roomId":"r","chatterList":["u1",2]})",
     R"({"roomId":"r","chatterList":["u1",2]})"},
    {"ChatterInviteWithConfirm_S", roundTrip<RP_ChatterInviteWithConfirm_S>,
     R"({"roomId":"r","chatterList":[]})", R"({"roomId":"r","chatterList":[]})"},
    {"NotiInvitedChatter_R", roundTrip<RP_NotiInvitedChatter_R>,
     R"({"roomId":"r","chatterList":[{"chatterId":"u1","chatterInfo":"Kim"},{"chatterId":"u2"}]})",
     R"({"roomId":"r","chatterList":[{"chatterId":"u1","chatterInfo":"Kim"},{"chatterId":"u2"}]})"},
    {"NotiInvitedChatter_R without list", roundTrip<RP_NotiInvitedChatter_R>, R"({"roomId":"r"})",
     R"({"roomId":"r"})"},
    {"NotiExitChatRoom_R", roundTrip<RP_NotiExitChatRoom_R>,
     R"({"roomId":"r","chatterId":"u","chatterInfo":"Kim","exitedSequence":"31"})",
     R"({"roomId":"r","chatterId":"u","chatterInfo":"Kim","exitedSequence":31})"},
    {"NotiUnreadChatterCount_R", roundTrip<RP_NotiUnreadChatterCount_R>,
     R"({"roomId":"r","chatterId":"u","readSequence":"17"})",
     R"({"roomId":"r","chatterId":"u","readSequence":17})"},
    {"NotiUnreadChatterCount_R without sequence", roundTrip<RP_NotiUnreadChatterCount_R>, R"({"roomId":"r"})",
     R"({"roomId":"r","readSequence":0})"},
    {"NotiInvitationWithConfirm_R", roundTrip<RP_NotiInvitationWithConfirm_R>,
     R"({"msg":null,"roomId":"r","inviteChatterId":"boss","inviteChatterInfo":"Boss Lee"})",
     R"({"msg":null,"roomId":"r","inviteChatterId":"boss","inviteChatterInfo":"Boss Lee"})"},
    // No chatterInfo in an acceptance.
    {"NotiAcceptedInvitation_S", roundTrip<RP_NotiAcceptedInvitation_S>,
     R"({"roomId":"r","chatterId":"me","chatterInfo":"Me","inviteChatterId":"boss"})",
     R"({"roomId":"r","chatterId":"me","inviteChatterId":"boss"})"},
    {"NotiRejectedInvitation_S", roundTrip<RP_NotiRejectedInvitation_S>,
     R"({"roomId":"r","chatterId":"me","chatterInfo":"Me","inviteChatterId":"boss"})",
     R"({"roomId":"r","chatterId":"me","chatterInfo":"Me","inviteChatterId":"boss"})"},
};

// Runs the invitation table under the shared ModelRoundTrip suite.
INSTANTIATE_TEST_SUITE_P(Invitation, ModelRoundTrip, testing::ValuesIn(kInvitationRoundTrips), roundTripName);

TEST(InvitationPush, ReadsOneItemPerInvitedUserInOrder) {
    Json in = Json::parse(R"({"roomId":"r","chatterList":[{"chatterId":"u1"},{"chatterId":"u2"}]})");
    RP_NotiInvitedChatter_R push;
    push.setDataFromDic(&in);
    // chatterList is optional, so its presence is asserted before its entries are read in input
    // order.
    ASSERT_TRUE(push.chatterList());
    ASSERT_EQ(push.chatterList()->size(), 2u);
    EXPECT_EQ((*push.chatterList())[0]->chatterId(), "u1");
    EXPECT_EQ((*push.chatterList())[1]->chatterId(), "u2");

    // A bare text among the object entries throws ConversionFailure for the whole push, not just
    // for that entry.
    Json bad = Json::parse(R"({"chatterList":[{"chatterId":"u1"},"u2"]})");
    RP_NotiInvitedChatter_R broken;
    EXPECT_THROW(broken.setDataFromDic(&bad), entity::ConversionFailure);
}

}  // namespace
