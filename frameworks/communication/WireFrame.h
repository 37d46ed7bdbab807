#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// The framework's own command codes (PROTOCOL.md). The application's codes never use 0x0100Fxxx.
struct FrameworkCommand {
    static constexpr std::uint32_t kKeepAlive = 0x0100F000;
    static constexpr std::uint32_t kLogin = 0x0100F001;
    static constexpr std::uint32_t kCheckLogin = 0x0100F002;
    static constexpr std::uint32_t kReLogin = 0x0100F003;
    static constexpr std::uint32_t kDayLogin = 0x0100F004;
    static constexpr std::uint32_t kPositionLogin = 0x0100F005;
    static constexpr std::uint32_t kCheckReLogin = 0x0100F006;
    static constexpr std::uint32_t kSessionEnded = 0x0100F010;
    static constexpr std::uint32_t kLogout = 0x01000002;
    static constexpr std::uint32_t kUploadBegin = 0x0100F101;
    static constexpr std::uint32_t kUploadChunk = 0x0100F102;
    static constexpr std::uint32_t kUploadEnd = 0x0100F103;
    static constexpr std::uint32_t kDownload = 0x0100F111;
    // Largest file data in one upload chunk or download answer.
    static constexpr std::size_t kFileChunk = 256u * 1024u;
};

// One frame of the wire protocol (PROTOCOL.md): a 20-byte header and an optional JSON body.
// Independent of sockets: the client and the development server both feed it bytes.
struct WireFrame {
    static constexpr std::uint8_t kRequest = 0x01;
    static constexpr std::uint8_t kAnswer = 0x02;
    static constexpr std::uint8_t kPush = 0x04;
    static constexpr std::uint8_t kKeepAlive = 0x08;

    static constexpr std::size_t kHeaderSize = 20;
    static constexpr std::uint8_t kVersion = 1;
    static constexpr char kMagic[2] = {'K', 'V'};
    // The largest body either side sends or accepts.
    static constexpr std::size_t kMaxBody = 16u * 1024u * 1024u;

    std::uint8_t flags = kRequest;
    std::uint32_t commandCode = 0;
    std::uint32_t sequence = 0;
    // Four printable characters in answers and pushes; none in requests.
    std::optional<std::string> resultCode;
    // Empty means no body.
    std::string body;

    bool isRequest() const { return (flags & kRequest) != 0; }
    bool isAnswer() const { return (flags & kAnswer) != 0; }
    bool isPush() const { return (flags & kPush) != 0; }
    bool isKeepAlive() const { return (flags & kKeepAlive) != 0; }

    static WireFrame request(std::uint32_t commandCode, std::uint32_t sequence, std::string body = {});
    static WireFrame answer(std::uint32_t commandCode, std::uint32_t sequence, std::string resultCode,
                            std::string body = {});
    static WireFrame push(std::uint32_t commandCode, std::string resultCode, std::string body = {});
    static WireFrame keepAliveRequest(std::uint32_t sequence);
    static WireFrame keepAliveAnswer(std::uint32_t sequence);

    // The frame's bytes; none when the frame breaks a rule of the protocol (flags, sequence,
    // result code, body size), so nothing malformed is ever sent.
    std::optional<std::string> encode() const;

    bool operator==(const WireFrame&) const = default;
};

// Incremental decoder: bytes in as they arrive, whole frames out in order. Once a rule is broken it
// stays broken and takes no more bytes; the caller closes the connection.
class WireDecoder {
  public:
    enum class Error {
        None,
        BadMagic,
        BadVersion,
        BadFlags,
        BadSequence,
        BadResultCode,
        Oversize,
    };

    explicit WireDecoder(std::size_t maxBody = WireFrame::kMaxBody);

    // Takes the bytes; false when the stream is (or already was) broken.
    bool feed(std::string_view bytes);
    // The next complete frame, none when no whole frame is buffered.
    std::optional<WireFrame> next();

    Error error() const { return error_; }
    bool failed() const { return error_ != Error::None; }
    // True while part of a frame is buffered (a stream that ends now was cut off).
    bool midFrame() const { return headerFill_ > 0; }
    // Memory held for the frame being read (grows with the bytes received, not the announced length).
    std::size_t heldBytes() const { return sizeof header_ + current_.body.capacity(); }

    static const char* describe(Error error);

  private:
    Error checkHeader();

    std::size_t maxBody_;
    Error error_ = Error::None;
    unsigned char header_[WireFrame::kHeaderSize]{};
    std::size_t headerFill_ = 0;
    std::size_t bodyLength_ = 0;
    WireFrame current_;
    std::deque<WireFrame> ready_;
};
