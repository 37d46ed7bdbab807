/*
 * Encodes and decodes the protocol's frames. Each frame is a 20-byte header followed by the body:
 * magic, version, flags, command code, sequence, a four-byte result code field and body length,
 * with integers big-endian. Encoder and decoder judge flags and sequence with the same two
 * helpers, so both agree on which combinations are legal. WireDecoder fills the header across
 * calls, validates it once complete, then collects the body and queues finished frames for next.
 */
#include "frameworks/communication/WireFrame.h"

#include <algorithm>

namespace {

// Writes the value most significant byte first: 0x0100F001 becomes the bytes 01 00 F0 01.
void putU32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>((value >> 24) & 0xFF));
    out.push_back(static_cast<char>((value >> 16) & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

// The reverse of putU32; p must point at four readable bytes.
std::uint32_t getU32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Visible ASCII from '!' to '~'; space is excluded, so a result code holds no blanks.
bool printable(unsigned char c) {
    return c >= 0x21 && c <= 0x7E;
}

// The one rule for flags and sequence, shared by encoder and decoder.
bool validFlags(std::uint8_t flags) {
    // Only the four known bits may be set, exactly one of request, answer and push, and keep-alive
    // never with push. For example 0x09 passes, 0x03 fails with two kinds, and 0x0C fails as a
    // keep-alive push.
    constexpr std::uint8_t known =
        WireFrame::kRequest | WireFrame::kAnswer | WireFrame::kPush | WireFrame::kKeepAlive;
    if ((flags & ~known) != 0)
        return false;
    const int kinds = ((flags & WireFrame::kRequest) ? 1 : 0) + ((flags & WireFrame::kAnswer) ? 1 : 0) +
                      ((flags & WireFrame::kPush) ? 1 : 0);
    if (kinds != 1)
        return false;
    return !((flags & WireFrame::kKeepAlive) && (flags & WireFrame::kPush));
}

// A push carries sequence 0; every other frame carries a non-zero sequence.
bool validSequence(std::uint8_t flags, std::uint32_t sequence) {
    return (flags & WireFrame::kPush) ? sequence == 0 : sequence != 0;
}

}  // namespace

// Requests carry no result code; encode refuses a request that has one.
WireFrame WireFrame::request(std::uint32_t commandCode, std::uint32_t sequence, std::string body) {
    return WireFrame{kRequest, commandCode, sequence, std::nullopt, std::move(body)};
}

WireFrame WireFrame::answer(std::uint32_t commandCode, std::uint32_t sequence, std::string resultCode,
                            std::string body) {
    return WireFrame{kAnswer, commandCode, sequence, std::move(resultCode), std::move(body)};
}

// Pushes always use sequence 0, as validSequence demands.
WireFrame WireFrame::push(std::uint32_t commandCode, std::string resultCode, std::string body) {
    return WireFrame{kPush, commandCode, 0, std::move(resultCode), std::move(body)};
}

// Uses the framework's keep-alive command and an empty body; the matching answer carries the given
// sequence and the result code "svok".
WireFrame WireFrame::keepAliveRequest(std::uint32_t sequence) {
    return WireFrame{static_cast<std::uint8_t>(kRequest | kKeepAlive),
                     FrameworkCommand::kKeepAlive,
                     sequence,
                     std::nullopt,
                     {}};
}

WireFrame WireFrame::keepAliveAnswer(std::uint32_t sequence) {
    return WireFrame{
        static_cast<std::uint8_t>(kAnswer | kKeepAlive), FrameworkCommand::kKeepAlive, sequence, "svok", {}};
}

// Every check runs before any byte is built, so a bad frame yields none rather than partial bytes.
std::optional<std::string> WireFrame::encode() const {
    if (!validFlags(flags) || !validSequence(flags, sequence))
        return std::nullopt;
    if (body.size() > kMaxBody)
        return std::nullopt;
    if (isRequest()) {
        if (resultCode)
            return std::nullopt;
    } else {
        // Answers and pushes need exactly four printable characters.
        if (!resultCode || resultCode->size() != 4 ||
            !std::all_of(resultCode->begin(), resultCode->end(),
                         [](char c) { return printable(static_cast<unsigned char>(c)); }))
            return std::nullopt;
    }
    std::string out;
    out.reserve(kHeaderSize + body.size());
    out.push_back(kMagic[0]);
    out.push_back(kMagic[1]);
    out.push_back(static_cast<char>(kVersion));
    out.push_back(static_cast<char>(flags));
    putU32(out, commandCode);
    putU32(out, sequence);
    if (resultCode)
        out += *resultCode;
    else
        out.append(4, '\0');
    // The size fits in 32 bits because it was checked against kMaxBody above.
    putU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    return out;
}

// A caller may lower the body limit but never raise it above kMaxBody.
WireDecoder::WireDecoder(std::size_t maxBody) : maxBody_(std::min(maxBody, WireFrame::kMaxBody)) {}

const char* WireDecoder::describe(Error error) {
    switch (error) {
        case Error::None:
            return "none";
        case Error::BadMagic:
            return "bad magic";
        case Error::BadVersion:
            return "bad version";
        case Error::BadFlags:
            return "bad flags";
        case Error::BadSequence:
            return "bad sequence";
        case Error::BadResultCode:
            return "bad result code";
        case Error::Oversize:
            return "body too large";
    }
    // Reached only for a value outside the enumeration.
    return "unknown";
}

// Runs once all 20 header bytes are in. It checks magic, version, flags, sequence, result code and
// length in that order and reports the first rule broken. Only then does it start a new current
// frame. Offsets are flags 3, command 4, sequence 8, result code 12, length 16.
WireDecoder::Error WireDecoder::checkHeader() {
    if (header_[0] != static_cast<unsigned char>(WireFrame::kMagic[0]) ||
        header_[1] != static_cast<unsigned char>(WireFrame::kMagic[1]))
        return Error::BadMagic;
    if (header_[2] != WireFrame::kVersion)
        return Error::BadVersion;
    const std::uint8_t flags = header_[3];
    if (!validFlags(flags))
        return Error::BadFlags;
    const std::uint32_t sequence = getU32(header_ + 8);
    if (!validSequence(flags, sequence))
        return Error::BadSequence;
    const unsigned char* code = header_ + 12;
    if (flags & WireFrame::kRequest) {
        if (!std::all_of(code, code + 4, [](unsigned char c) { return c == 0; }))
            return Error::BadResultCode;
    } else if (!std::all_of(code, code + 4, printable)) {
        return Error::BadResultCode;
    }
    const std::uint32_t length = getU32(header_ + 16);
    // Checked before any body byte is stored, so an oversize announcement costs no memory.
    if (length > maxBody_)
        return Error::Oversize;

    current_ = WireFrame{};
    current_.flags = flags;
    current_.commandCode = getU32(header_ + 4);
    current_.sequence = sequence;
    // Requests keep no result code, matching what encode expects of them.
    if (!(flags & WireFrame::kRequest))
        current_.resultCode = std::string(reinterpret_cast<const char*>(code), 4);
    bodyLength_ = length;
    return Error::None;
}

// Loops because one chunk may hold the end of one frame, several whole frames and the start of
// another. headerFill_, bodyLength_ and the partial body carry the state between calls.
bool WireDecoder::feed(std::string_view bytes) {
    if (failed())
        return false;
    while (!bytes.empty()) {
        if (headerFill_ < WireFrame::kHeaderSize) {
            const std::size_t take = std::min(bytes.size(), WireFrame::kHeaderSize - headerFill_);
            std::copy_n(bytes.data(), take, header_ + headerFill_);
            headerFill_ += take;
            bytes.remove_prefix(take);
            // The magic is checked as soon as it is here, so a stranger is refused early.
            if (headerFill_ >= 2 && (header_[0] != static_cast<unsigned char>(WireFrame::kMagic[0]) ||
                                     header_[1] != static_cast<unsigned char>(WireFrame::kMagic[1]))) {
                error_ = Error::BadMagic;
                return false;
            }
            // Header still incomplete: keep what came and wait for more bytes.
            if (headerFill_ < WireFrame::kHeaderSize)
                break;
            error_ = checkHeader();
            if (failed())
                return false;
        }
        // Grows with the bytes that actually came, never by the announced length alone.
        const std::size_t take = std::min(bytes.size(), bodyLength_ - current_.body.size());
        current_.body.append(bytes.data(), take);
        bytes.remove_prefix(take);
        // A zero-length body completes here together with its header, without waiting for another
        // byte.
        if (current_.body.size() == bodyLength_) {
            // Frames queue in arrival order; next takes them from the front.
            ready_.push_back(std::move(current_));
            current_ = WireFrame{};
            headerFill_ = 0;
            bodyLength_ = 0;
        }
    }
    return true;
}

// Returns frames oldest first, and none when the queue is empty, even while a frame is part-way
// in.
std::optional<WireFrame> WireDecoder::next() {
    if (ready_.empty())
        return std::nullopt;
    WireFrame frame = std::move(ready_.front());
    ready_.pop_front();
    return frame;
}
