/*
 * Checks the XIM message layer byte for byte. Request builders must produce framed messages whose
 * 4-byte header is opcode, a zero byte and a length in 4-byte words, padded to whole words.
 * unframe and framedSize read a message back by that length. Each reply parser decodes one server
 * body into a struct, or into nothing when the body is short. transport chooses a sending method
 * from the server's version, boundary and size, and gather caps what one message collects at
 * kLargestFrame. The fixture skips on big-endian hosts because every expected byte is in
 * little-endian order.
 */
#include "platform/host/XimProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>

namespace ui::xim {
namespace {

// The bytes of a message as uim's XIM server sends them to a little-endian client (as read off the
// wire), or as that client sends them.
Bytes bytes(std::initializer_list<int> values) {
    Bytes result;
    for (int value : values) {
        // The cast keeps only the low 8 bits, so a value over 255 must be written as separate
        // bytes, as the error test does with 999 & 0xff and 999 >> 8.
        result.push_back(static_cast<std::uint8_t>(value));
    }
    return result;
}

// Copies the characters without a terminator; each name on the wire carries its own length byte or
// field instead.
Bytes text(const std::string& characters) {
    return Bytes(characters.begin(), characters.end());
}

class XimProtocolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp stops the test body from running, so no expectation is ever compared on
        // a big-endian host.
        if (std::endian::native != std::endian::little) {
            GTEST_SKIP() << "the bytes below are a little-endian client's";
        }
    }
};

// What the client sends, byte for byte as Xlib's client sends it to uim.
TEST_F(XimProtocolTest, RequestsAreFramedAndPaddedToWholeWords) {
    // Pairs a label for the failure message with a builder's result and the exact bytes expected
    // on the wire.
    struct Row {
        const char* what;
        Message message;
        Bytes wire;
    };
    // The header's third byte counts body words. For example, "open" has length 2, so its 8 body
    // bytes are the length byte 5, the five letters of "ko_KR" and 2 padding zeros. "a context
    // created" has 20 body bytes: im 1, list length 16, then attribute 0 of 4 bytes holding 0x402
    // (2, 4, 0, 0) and attribute 1 holding 0x400001 (1, 0, 0x40, 0).
    const Row rows[] = {
        {"connect", request::connect(), bytes({1, 0, 2, 0, 'l', 0, 1, 0, 0, 0, 0, 0})},
        {"open", request::open("ko_KR"), bytes({30, 0, 2, 0, 5, 'k', 'o', '_', 'K', 'R', 0, 0})},
        {"a question about the context", request::getIcValues(1, 1, {16}),
         bytes({56, 0, 2, 0, 1, 0, 1, 0, 2, 0, 16, 0})},
        {"a sync reply", request::ofContext(kSyncReply, 1, 1), bytes({62, 0, 1, 0, 1, 0, 1, 0})},
        {"a composition's start answered", request::preeditStartReply(1, 1),
         bytes({74, 0, 2, 0, 1, 0, 1, 0, 0xff, 0xff, 0xff, 0xff})},
        {"the encodings offered", request::encodingNegotiation(1, {"UTF-8", "COMPOUND_TEXT"}),
         [] {
             // Header length 7 means 28 body bytes: im 1, a 20-byte name list, then the four zeros
             // added below.
             Bytes wire = bytes({38, 0, 7, 0, 1, 0, 20, 0, 5});
             // The '\r' is the byte 13, the length of "COMPOUND_TEXT", so the list is 1 + 5 + 1 +
             // 13 = 20 bytes of length-prefixed names.
             const Bytes names = text("UTF-8\rCOMPOUND_TEXT");
             wire.insert(wire.end(), names.begin(), names.end());
             wire.insert(wire.end(), {0, 0, 0, 0});
             return wire;
         }()},
        {"a context created", request::createIc(1, {{0, card32Value(0x402)}, {1, card32Value(0x400001)}}),
         bytes({50, 0, 5, 0, 1, 0, 16, 0, 0, 0, 4, 0, 2, 4, 0, 0, 1, 0, 4, 0, 1, 0, 0x40, 0})},
        {"the spot in a nested list",
         request::setIcValues(1, 1, {{3, nestedValue({{6, pointValue(10, 20)}})}}),
         bytes({54, 0, 5, 0, 1, 0, 1, 0, 12, 0, 0, 0, 3, 0, 8, 0, 6, 0, 4, 0, 10, 0, 20, 0})},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(frame(row.message), row.wire) << row.what;
        // Each framed message must be a whole number of 4-byte words, whatever padding its body
        // needs.
        EXPECT_EQ(frame(row.message).size() % 4, 0u) << row.what;
    }
}

TEST_F(XimProtocolTest, AMessageIsTakenByTheLengthItsHeaderSays) {
    // A client message carries 20 bytes: the rest is padding.
    Bytes wire = bytes({62, 0, 1, 0, 1, 0, 1, 0});
    // The 12 bytes past the 8 the header claims must be ignored, not read as body.
    wire.resize(20, 0);
    const auto message = unframe(wire);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->opcode, kSyncReply);
    EXPECT_EQ(message->body, bytes({1, 0, 1, 0}));
    // Too few bytes yet.
    EXPECT_FALSE(unframe(bytes({62, 0, 1, 0, 1, 0})));
    // Only the header is needed here: 4 header bytes plus 9 words of 4 bytes gives 40.
    EXPECT_EQ(framedSize(bytes({75, 0, 9, 0})), 40u);
}

TEST_F(XimProtocolTest, AKeyCrossesTheProtocolAsTheCoreEventAndBack) {
    KeyEvent key;
    key.keycode = 36;
    key.state = 1;
    key.time = 1234;
    key.root = 0x200;
    key.window = 0x400001;
    // The request that forwards a key is parsed straight back by the reply parser, so both
    // directions must share one layout of flag and event.
    const auto forwarded = reply::forward(request::forwardEvent(1, 1, kSynchronous, key));
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->flag, kSynchronous);
    EXPECT_TRUE(forwarded->event.press);
    EXPECT_EQ(forwarded->event.keycode, 36);
    EXPECT_EQ(forwarded->event.state, 1);
    EXPECT_EQ(forwarded->event.time, 1234u);
    EXPECT_EQ(forwarded->event.window, 0x400001u);
    // A release is the core protocol's type 3.
    key.press = false;
    // The first byte of the encoded event is the core event type.
    EXPECT_EQ(encodeKeyEvent(key)[0], 3);
    // This body ends after its 8 bytes of ids and flag, with no room for an event, so the parser
    // must refuse it.
    EXPECT_FALSE(reply::forward({kForwardEvent, 0, bytes({1, 0, 1, 0, 0, 0, 0, 0})}));
}

// uim's commit of 한 (KS C 5601 in compound text), asking for a sync reply.
TEST_F(XimProtocolTest, ACommitSaysItsTextAndWhetherItWaitsForAReply) {
    // Body layout: im 1, ic 1, flag 3, text length 6, the six text bytes, then 2 bytes of padding.
    const auto commit =
        reply::commit({kCommit, 0, bytes({1, 0, 1, 0, 3, 0, 6, 0, 0x1b, '$', '(', 'C', 'G', 'Q', 0, 0})});
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->flag & kSynchronous, kSynchronous);
    ASSERT_TRUE(commit->text);
    EXPECT_EQ(*commit->text, bytes({0x1b, '$', '(', 'C', 'G', 'Q'}));
    EXPECT_FALSE(commit->keysym);

    // With flag 4 the body holds 2 zero bytes, then the keysym as a 4-byte value: 0x0d, 0xff gives
    // 0xff0d.
    const auto keysym = reply::commit({kCommit, 0, bytes({1, 0, 1, 0, 4, 0, 0, 0, 0x0d, 0xff, 0, 0})});
    ASSERT_TRUE(keysym);
    EXPECT_EQ(keysym->keysym, 0xff0du);
    EXPECT_FALSE(keysym->text);
}

// uim draws ㅎ as its composition, and then takes it away.
TEST_F(XimProtocolTest, ACompositionChangeSaysWhereAndWhat) {
    // After im and ic come four 4-byte words: caret 1, first 0, length 0 and status 0. Next are a
    // 2-byte text length 6 and the text. The tail is a 2-byte list length 4, 2 padding bytes and
    // one 4-byte value 1.
    const auto drawn = reply::draw(
        {kPreeditDraw, 0, bytes({1, 0, 1, 0, 1,    0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 6, 0, 0x1b, '$', '(', 'C', '$', '>', 4, 0, 0, 0, 1, 0, 0, 0})});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->caret, 1);
    EXPECT_EQ(drawn->first, 0);
    EXPECT_EQ(drawn->length, 0);
    EXPECT_TRUE(drawn->hasText);
    EXPECT_EQ(drawn->text, bytes({0x1b, '$', '(', 'C', '$', '>'}));

    // Here length is 1, the status word is 3 and the text length is 0, so one character is removed
    // and nothing takes its place.
    const auto erased = reply::draw({kPreeditDraw, 0, bytes({1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                                             0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    ASSERT_TRUE(erased);
    EXPECT_EQ(erased->length, 1);
    EXPECT_FALSE(erased->hasText);
}

TEST_F(XimProtocolTest, TheOpenAnswerNamesTheAttributesByTheirIds) {
    // The input method's "queryInputStyle", the context's "inputStyle" and "spotLocation".
    Bytes body = bytes({1, 0, 24, 0, 0, 0, 10, 0, 15, 0});
    const Bytes query = text("queryInputStyle");
    body.insert(body.end(), query.begin(), query.end());
    body.insert(body.end(), {0, 0, 0});
    // 36 is the context list's byte length: "inputStyle" takes 6 + 10 = 16 bytes and
    // "spotLocation" takes 6 + 12 + 2 = 20. The two bytes after it are padding.
    body.insert(body.end(), {36, 0, 0, 0});
    for (const auto& [id, type, name] :
         {std::tuple{0, 3, std::string("inputStyle")}, {6, 12, "spotLocation"}}) {
        body.insert(body.end(), {std::uint8_t(id), 0, std::uint8_t(type), 0, std::uint8_t(name.size()), 0});
        body.insert(body.end(), name.begin(), name.end());
        // Padding counts from the 2-byte name length: 2 + 12 = 14 for "spotLocation" needs 2
        // bytes, and 2 + 10 = 12 for "inputStyle" needs none.
        body.resize(body.size() + (4 - (2 + name.size()) % 4) % 4, 0);
    }
    const auto open = reply::open({kOpenReply, 0, body});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->im, 1);
    ASSERT_EQ(open->imAttributes.count("queryInputStyle"), 1u);
    EXPECT_EQ(open->imAttributes.at("queryInputStyle").type, 10);
    ASSERT_EQ(open->icAttributes.size(), 2u);
    EXPECT_EQ(open->icAttributes.at("inputStyle").id, 0);
    EXPECT_EQ(open->icAttributes.at("spotLocation").id, 6);
    EXPECT_EQ(open->icAttributes.at("spotLocation").type, 12);
}

TEST_F(XimProtocolTest, TheStylesTheServerOffers) {
    // im 1, list length 16, attribute 0 with a 12-byte value: a count of 2, 2 padding bytes, then
    // the styles 0x402 and 0x408 as 4-byte words. values keys the result by attribute id.
    const auto values = reply::values(
        {kGetImValuesReply, 0, bytes({1, 0, 16, 0, 0, 0, 12, 0, 2, 0, 0, 0, 2, 4, 0, 0, 8, 4, 0, 0})});
    ASSERT_TRUE(values);
    ASSERT_EQ(values->count(0), 1u);
    EXPECT_EQ(reply::styles(values->at(0)), (std::vector<std::uint32_t>{kPreeditCallbacks | kStatusNothing,
                                                                        kPreeditNothing | kStatusNothing}));
}

TEST_F(XimProtocolTest, ServerMessagesThatSayHowKeysGoToIt) {
    // im 1, ic 0, a forward mask of 1 and a synchronous mask of 1.
    const auto mask = reply::eventMask({kSetEventMask, 0, bytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})});
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->forward, kKeyPressMask);
    EXPECT_EQ(mask->synchronous, kKeyPressMask);

    // One key turns it on: Control+space.
    const auto triggers = reply::triggerKeys(
        {kRegisterTriggerKeys, 0,
         bytes({1, 0, 0, 0, 12, 0, 0, 0, 0x20, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0})});
    ASSERT_TRUE(triggers);
    ASSERT_EQ(triggers->on.size(), 1u);
    EXPECT_EQ(triggers->on[0].keysym, 0x20u);
    EXPECT_EQ(triggers->on[0].modifiers, 4u);
    EXPECT_TRUE(triggers->off.empty());

    // im 1, ic 1, flag 3 marking both ids valid, code 999, detail length 3, a 2-byte zero, then
    // "bad" padded to a word.
    const auto error = reply::error(
        {kError, 0, bytes({1, 0, 1, 0, 3, 0, 999 & 0xff, 999 >> 8, 3, 0, 0, 0, 'b', 'a', 'd', 0})});
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->imValid);
    EXPECT_TRUE(error->icValid);
    EXPECT_EQ(error->code, 999);
    EXPECT_EQ(error->detail, "bad");
}

// As nabi registers them: Hangul and Shift+space turn it on, Escape turns it off.
TEST_F(XimProtocolTest, TriggerKeysThatTurnTheServerOnAndThoseThatTurnItOff) {
    // The on list is 24 bytes, so two keys: 0xff31 with no modifiers, and 0x20 with modifiers 1
    // and mask 1. The off list is 12 bytes with 0xff1b.
    const auto triggers = reply::triggerKeys(
        {kRegisterTriggerKeys, 0,
         bytes({1, 0, 0, 0, 24, 0, 0, 0, 0x31, 0xff, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0,
                1, 0, 0, 0, 1,  0, 0, 0, 12,   0,    0, 0, 0x1b, 0xff, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0})});
    ASSERT_TRUE(triggers);
    ASSERT_EQ(triggers->on.size(), 2u);
    EXPECT_EQ(triggers->on[0].keysym, 0xff31u);
    EXPECT_EQ(triggers->on[1].keysym, 0x20u);
    EXPECT_EQ(triggers->on[1].modifiers, 1u);
    EXPECT_EQ(triggers->on[1].mask, 1u);
    ASSERT_EQ(triggers->off.size(), 1u);
    EXPECT_EQ(triggers->off[0].keysym, 0xff1bu);
    // An off list cut short is no list.
    EXPECT_FALSE(reply::triggerKeys(
        {kRegisterTriggerKeys, 0, bytes({1, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0x1b, 0xff, 0, 0})}));
}

// Which way a message goes, by the transport version the server answered, as Xlib's client sends
// it: IMdkit servers answer 0.0 and read no chain; uim answers 0.2 with its boundary.
TEST_F(XimProtocolTest, AMessageGoesAsTheServersTransportVersionSays) {
    struct Row {
        std::uint32_t major, minor;
        std::size_t boundary, size;
        Transport way;
    };
    // In every row, 20 bytes or fewer go as one client message. Above 20, version 0.0 uses
    // property and message, and 0.1 chains at any size. With 0.2 and 2.1, sizes up to the boundary
    // chain and larger ones go by property, with a message for 0.2 and alone for 2.1. 2.0 goes by
    // property alone past 20.
    const Row rows[] = {
        {0, 0, 20, 20, Transport::clientMessage},
        {0, 0, 20, 24, Transport::propertyAndMessage},
        {0, 0, 20, 300, Transport::propertyAndMessage},
        {0, 1, 20, 20, Transport::clientMessage},
        {0, 1, 20, 24, Transport::chain},
        {0, 1, 20, 300000, Transport::chain},
        {0, 2, 100, 20, Transport::clientMessage},
        {0, 2, 100, 100, Transport::chain},
        {0, 2, 100, 104, Transport::propertyAndMessage},
        {2, 0, 20, 20, Transport::clientMessage},
        {2, 0, 20, 24, Transport::propertyAlone},
        {2, 1, 100, 100, Transport::chain},
        {2, 1, 100, 104, Transport::propertyAlone},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(transport(row.major, row.minor, row.boundary, row.size), row.way)
            << row.major << "." << row.minor << " boundary " << row.boundary << ", " << row.size << " bytes";
    }
}

// Any program can write to the window: one message gathers at most the largest frame a header can
// say, and the rest is dropped.
TEST_F(XimProtocolTest, WhatOneMessageGathersStopsAtTheLargestFrame) {
    // A header's 16-bit word count allows at most 65535 words of body, so this frame is 4 + 262140
    // = 262144 bytes.
    Message largest{kCommit, 0, Bytes(4 * 65535, 0)};
    Bytes gathered;
    const Bytes wire = frame(largest);
    ASSERT_EQ(wire.size(), kLargestFrame);
    // Fed in 20-byte pieces as client messages arrive; the last piece is only the 4 leftover
    // bytes, since 262144 is not a multiple of 20.
    for (std::size_t at = 0; at < wire.size(); at += 20) {
        EXPECT_TRUE(gather(gathered, wire.data() + at, std::min<std::size_t>(20, wire.size() - at)));
    }
    EXPECT_EQ(gathered.size(), kLargestFrame);
    const Bytes more(20, 0xff);
    // Once full, gather reports false and keeps nothing more, leaving the collected frame intact
    // for unframe.
    EXPECT_FALSE(gather(gathered, more.data(), more.size()));
    EXPECT_EQ(gathered.size(), kLargestFrame);
    const auto message = unframe(gathered);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->body.size(), 4u * 65535);

    // A part that runs over keeps what fits.
    Bytes nearlyFull(kLargestFrame - 8, 0);
    const Bytes big(4000, 1);
    // Only the 8 bytes that still fit are kept out of 4000; the false result reports the dropped
    // rest.
    EXPECT_FALSE(gather(nearlyFull, big.data(), big.size()));
    EXPECT_EQ(nearlyFull.size(), kLargestFrame);
}

// Each parser checks its body length before reading, returning nothing instead of reading past the
// end.
TEST_F(XimProtocolTest, AShortMessageParsesToNothing) {
    const Message tooShort{kCommit, 0, bytes({1, 0})};
    EXPECT_FALSE(reply::commit(tooShort));
    EXPECT_FALSE(reply::draw({kPreeditDraw, 0, bytes({1, 0, 1, 0, 1, 0})}));
    EXPECT_FALSE(reply::open({kOpenReply, 0, bytes({1})}));
    // The text length says 9 bytes but only one follows.
    EXPECT_FALSE(reply::resetText({kResetIcReply, 0, bytes({1, 0, 1, 0, 9, 0, 'a'})}));
}

}  // namespace
}  // namespace ui::xim
