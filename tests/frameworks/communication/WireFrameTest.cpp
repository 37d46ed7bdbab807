/*
 * Tests the frame codec against a byte layout written out by hand. It checks that good frames
 * encode to that layout and that frames the protocol forbids are refused. A streaming decoder must
 * rebuild the same frames however the bytes are split: decodeAll feeds it piece by piece and
 * drains every complete frame after each feed. Each broken stream must latch its own error and
 * keep refusing later input. Decoder limits, truncated input and the memory held for an announced
 * but unsent body are each checked on their own.
 */
#include "frameworks/communication/WireFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A failed encode counts as a test failure here and yields an empty string, so the comparison that
// follows fails too instead of touching an empty optional.
std::string bytes(const WireFrame& frame) {
    auto out = frame.encode();
    EXPECT_TRUE(out.has_value());
    return out.value_or("");
}

// A header written by hand, so the decoder is checked against the layout and not against itself.
std::string header(std::uint8_t flags, std::uint32_t code, std::uint32_t seq, std::string_view result,
                   std::uint32_t length) {
    // Layout written here: two magic bytes, version 1, the flags byte, then code and sequence as
    // four big-endian bytes each, the result as given, and the body length as four big-endian
    // bytes. With a four-byte result that is 20 bytes, and sequence 7, for example, goes out as 00
    // 00 00 07.
    std::string h = "KV";
    h.push_back(1);
    h.push_back(static_cast<char>(flags));
    for (std::uint32_t v : {code, seq}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            h.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    // The result is copied raw, so tests can put bytes here that the encoder would refuse, such as
    // a newline.
    h.append(result.data(), result.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        h.push_back(static_cast<char>((length >> shift) & 0xFF));
    return h;
}

// Feeds the stream in pieces of `chunk` bytes (the last may be shorter, since substr clamps) and
// after each piece takes every frame the decoder can finish. The first refused feed ends the loop
// and leaves the decoder failed, so the caller can inspect it.
std::vector<WireFrame> decodeAll(const std::string& stream, std::size_t chunk, WireDecoder& decoder) {
    std::vector<WireFrame> frames;
    for (std::size_t i = 0; i < stream.size(); i += chunk) {
        if (!decoder.feed(std::string_view(stream).substr(i, chunk)))
            break;
        while (auto f = decoder.next())
            frames.push_back(std::move(*f));
    }
    return frames;
}

TEST(WireFrame, EncodesTheDocumentedLayout) {
    const std::string body = R"({"roomId":"r1"})";
    // An answer's header carries its result and the body's length, and the body follows unchanged.
    EXPECT_EQ(
        bytes(WireFrame::answer(0x09000004, 7, "svok", body)),
        header(WireFrame::kAnswer, 0x09000004, 7, "svok", static_cast<std::uint32_t>(body.size())) + body);
    // A request carries no result on the wire: its four result bytes are zero, and with no body
    // its length is 0.
    EXPECT_EQ(bytes(WireFrame::request(0x01000003, 1)),
              header(WireFrame::kRequest, 0x01000003, 1, std::string(4, '\0'), 0));
}

TEST(WireFrame, RefusesToEncodeWhatTheProtocolForbids) {
    struct Case {
        const char* name;
        WireFrame frame;
    };
    // Each frame breaks one rule: sequence by kind, a result only on answers and of exactly four
    // characters with no blank, exactly one kind bit, no keep-alive flag on a push, no unknown
    // bit, and a body no longer than kMaxBody.
    const std::vector<Case> cases = {
        {"request with sequence 0", WireFrame::request(1, 0)},
        {"push with a sequence", WireFrame{WireFrame::kPush, 1, 3, "svok", {}}},
        {"answer without result", WireFrame{WireFrame::kAnswer, 1, 3, std::nullopt, {}}},
        {"request with result", WireFrame{WireFrame::kRequest, 1, 3, "svok", {}}},
        {"result of three characters", WireFrame::answer(1, 3, "svo")},
        {"result with a blank", WireFrame::answer(1, 3, "sv k")},
        {"two kinds", WireFrame{WireFrame::kRequest | WireFrame::kAnswer, 1, 3, "svok", {}}},
        {"keep-alive push", WireFrame{WireFrame::kPush | WireFrame::kKeepAlive, 1, 0, "svok", {}}},
        {"unknown bit", WireFrame{0x41, 1, 3, std::nullopt, {}}},
        {"body above the limit", WireFrame::request(1, 3, std::string(WireFrame::kMaxBody + 1, 'x'))},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.frame.encode().has_value()) << c.name;
}

TEST(WireDecoder, GoodFramesRoundTripWhateverTheReadSize) {
    const std::vector<WireFrame> frames = {
        WireFrame::request(0x01000003, 1, R"({"uID":"kim","sta":1})"),
        WireFrame::answer(0x01000003, 1, "svok"),
        WireFrame::push(0x09000024, "svok", R"({"roomId":"r","chatContent":"안녕"})"),
        WireFrame::push(0x08000006, "0000"),
        WireFrame::keepAliveRequest(0xFFFFFFFF),
        WireFrame::keepAliveAnswer(0xFFFFFFFF),
        WireFrame::answer(0x0100F001, 2, "sve1", R"({"msg":"wrong"})"),
    };
    // All seven frames are laid end to end, so every chunk size also splits across frame
    // boundaries.
    std::string stream;
    for (const auto& f : frames)
        stream += bytes(f);
    // One byte at a time, a split inside every header and body, and all at once.
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{3}, std::size_t{19}, std::size_t{21}, stream.size()}) {
        WireDecoder decoder;
        EXPECT_EQ(decodeAll(stream, chunk, decoder), frames) << "chunk " << chunk;
        // After the whole stream no error is latched and no partial frame is left over.
        EXPECT_FALSE(decoder.failed());
        EXPECT_FALSE(decoder.midFrame());
    }
}

TEST(WireDecoder, RefusesBrokenStreams) {
    struct Case {
        const char* name;
        std::string stream;
        WireDecoder::Error error;
    };
    // Four zero bytes are what a frame without a result carries in the result slot.
    const std::string zero(4, '\0');
    // The version case keeps a valid header from the fourth byte on and changes only the version
    // byte, so BadVersion is its sole fault. The last case shows that a good frame is taken first
    // and the error comes from the bytes after it.
    const std::vector<Case> cases = {
        {"HTTP instead of a frame", "GET / HTTP/1.1\r\n\r\n", WireDecoder::Error::BadMagic},
        {"TLS record in the clear", std::string("\x16\x03\x01\x02\x00", 5), WireDecoder::Error::BadMagic},
        {"second byte of the magic", "KX", WireDecoder::Error::BadMagic},
        {"version 2", "KV" + std::string(1, '\2') + header(1, 1, 1, zero, 0).substr(3),
         WireDecoder::Error::BadVersion},
        {"no kind", header(0, 1, 1, zero, 0), WireDecoder::Error::BadFlags},
        {"unknown bit", header(0x81, 1, 1, zero, 0), WireDecoder::Error::BadFlags},
        {"request with sequence 0", header(WireFrame::kRequest, 1, 0, zero, 0),
         WireDecoder::Error::BadSequence},
        {"push with a sequence", header(WireFrame::kPush, 1, 9, "svok", 0), WireDecoder::Error::BadSequence},
        {"answer with a control byte", header(WireFrame::kAnswer, 1, 9, "sv\nk", 0),
         WireDecoder::Error::BadResultCode},
        {"request with a result", header(WireFrame::kRequest, 1, 9, "svok", 0),
         WireDecoder::Error::BadResultCode},
        {"body above 16 MiB", header(WireFrame::kRequest, 1, 1, zero, WireFrame::kMaxBody + 1),
         WireDecoder::Error::Oversize},
        {"length of 4 GiB", header(WireFrame::kAnswer, 1, 1, "svok", 0xFFFFFFFF),
         WireDecoder::Error::Oversize},
        {"good frame, then garbage", bytes(WireFrame::request(1, 1, "{}")) + "garbage",
         WireDecoder::Error::BadMagic},
    };
    for (const auto& c : cases) {
        WireDecoder decoder;
        // Each broken stream goes in as a single piece, so the error checked is the one latched by
        // that feed.
        decodeAll(c.stream, c.stream.size(), decoder);
        EXPECT_EQ(decoder.error(), c.error) << c.name;
        // Broken stays broken: a good frame afterwards is not taken.
        EXPECT_FALSE(decoder.feed(bytes(WireFrame::request(1, 1)))) << c.name;
    }
}

TEST(WireDecoder, AppliesASmallerLimitOfItsOwn) {
    // The decoder applies a limit of 8 of its own below kMaxBody: a body of exactly 8 bytes passes
    // and one of 9 is refused as Oversize.
    WireDecoder decoder(8);
    EXPECT_TRUE(decoder.feed(bytes(WireFrame::request(1, 1, "12345678"))));
    EXPECT_TRUE(decoder.next().has_value());
    // This frame is valid in all else, so the refusal rests on its 9-byte body.
    EXPECT_FALSE(decoder.feed(bytes(WireFrame::request(1, 2, "123456789"))));
    EXPECT_EQ(decoder.error(), WireDecoder::Error::Oversize);
}

TEST(WireDecoder, TruncatedFrameGivesNothingAndStaysMidFrame) {
    const std::string frame = bytes(WireFrame::answer(0x09000002, 5, "svok", R"({"list":[1,2,3]})"));
    // Cuts at one byte, inside the header, exactly at the header's end and one byte short of the
    // frame's end. None gives a frame, and each leaves the decoder waiting for more rather than
    // failed.
    for (std::size_t cut : {std::size_t{1}, std::size_t{12}, WireFrame::kHeaderSize, frame.size() - 1}) {
        WireDecoder decoder;
        EXPECT_TRUE(decoder.feed(frame.substr(0, cut))) << cut;
        EXPECT_FALSE(decoder.next().has_value()) << cut;
        EXPECT_TRUE(decoder.midFrame()) << cut;
    }
}

TEST(WireDecoder, AnnouncedLengthAloneDoesNotReserveMemory) {
    // A peer announcing 16 MiB and sending 10 bytes holds 10 bytes, not 16 MiB.
    WireDecoder decoder;
    // The header announces kMaxBody bytes of body but only 10 follow, and what is held must stay
    // under 4096 bytes.
    EXPECT_TRUE(decoder.feed(header(WireFrame::kRequest, 1, 1, std::string(4, '\0'), WireFrame::kMaxBody) +
                             "0123456789"));
    EXPECT_FALSE(decoder.next().has_value());
    EXPECT_TRUE(decoder.midFrame());
    EXPECT_LT(decoder.heldBytes(), 4096u);
}

}  // namespace
