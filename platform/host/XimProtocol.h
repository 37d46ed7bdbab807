#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui::xim {

// The X Input Method protocol as a client speaks it: its messages as bytes, in the client's own
// byte order (the one it names when it connects). Nothing here talks to a display.

using Bytes = std::vector<std::uint8_t>;

enum Opcode : std::uint8_t {
    kConnect = 1,
    kConnectReply = 2,
    kDisconnect = 3,
    kDisconnectReply = 4,
    kError = 20,
    kOpen = 30,
    kOpenReply = 31,
    kClose = 32,
    kRegisterTriggerKeys = 34,
    kTriggerNotify = 35,
    kTriggerNotifyReply = 36,
    kSetEventMask = 37,
    kEncodingNegotiation = 38,
    kEncodingNegotiationReply = 39,
    kGetImValues = 44,
    kGetImValuesReply = 45,
    kCreateIc = 50,
    kCreateIcReply = 51,
    kDestroyIc = 52,
    kSetIcValues = 54,
    kSetIcValuesReply = 55,
    kGetIcValues = 56,
    kGetIcValuesReply = 57,
    kSetIcFocus = 58,
    kUnsetIcFocus = 59,
    kForwardEvent = 60,
    kSync = 61,
    kSyncReply = 62,
    kCommit = 63,
    kResetIc = 64,
    kResetIcReply = 65,
    kPreeditStart = 73,
    kPreeditStartReply = 74,
    kPreeditDraw = 75,
    kPreeditCaret = 76,
    kPreeditCaretReply = 77,
    kPreeditDone = 78,
};

// Flags of a forwarded event and of a commit.
constexpr std::uint16_t kSynchronous = 1;
constexpr std::uint16_t kLookupChars = 2;
constexpr std::uint16_t kLookupKeySym = 4;
// Input styles.
constexpr std::uint32_t kPreeditCallbacks = 0x0002;
constexpr std::uint32_t kPreeditNothing = 0x0008;
constexpr std::uint32_t kStatusNothing = 0x0400;
// X event masks of the keys.
constexpr std::uint32_t kKeyPressMask = 1;
constexpr std::uint32_t kKeyReleaseMask = 2;

// One message: its opcodes and its body, without the header.
struct Message {
    std::uint8_t opcode = 0;
    std::uint8_t minor = 0;
    Bytes body;
};

// The message with its header, padded to whole words.
Bytes frame(const Message& message);
// The largest message a header can say: its length field counts up to 65535 words.
constexpr std::size_t kLargestFrame = 4 + 4 * 65535;
// Adds `size` bytes to what is gathered toward one message, up to the largest frame; false when some
// were dropped past it.
bool gather(Bytes& gathered, const std::uint8_t* data, std::size_t size);

// How a message goes to the server, by the transport version it answered (major.minor) and the
// boundary it gave, as Xlib's client sends it.
enum class Transport {
    clientMessage,       // one client message of 20 bytes
    chain,               // 20-byte client messages, all but the last marked as more to come
    propertyAndMessage,  // a property, announced by a client message
    propertyAlone,       // a property, which the server notices changing
};
Transport transport(std::uint32_t major, std::uint32_t minor, std::size_t boundary, std::size_t size);
// The message at the start of `bytes` (which may run on with padding); none while they are too few.
std::optional<Message> unframe(const Bytes& bytes);
// The bytes a message takes: its header says, once the first four have come.
std::optional<std::size_t> framedSize(const Bytes& bytes);

// An attribute and its value, as an input context's or a nested list's.
struct Attribute {
    std::uint16_t id = 0;
    Bytes value;
};
// The name and type of an attribute as the server numbers them.
struct AttributeName {
    std::uint16_t id = 0;
    std::uint16_t type = 0;
};

// A key event of the core protocol, as it crosses the protocol (32 bytes).
struct KeyEvent {
    bool press = true;
    std::uint8_t keycode = 0;
    std::uint16_t sequence = 0;
    std::uint32_t time = 0;
    std::uint32_t root = 0;
    std::uint32_t window = 0;
    std::uint16_t state = 0;
};
Bytes encodeKeyEvent(const KeyEvent& event);
// None for events other than keys.
std::optional<KeyEvent> decodeKeyEvent(const std::uint8_t* wire, std::size_t size);

// What the client sends.
namespace request {
Message connect();
Message disconnect();
Message open(const std::string& locale);
Message close(std::uint16_t im);
Message encodingNegotiation(std::uint16_t im, const std::vector<std::string>& encodings);
Message getImValues(std::uint16_t im, const std::vector<std::uint16_t>& ids);
Message createIc(std::uint16_t im, const std::vector<Attribute>& attributes);
Message destroyIc(std::uint16_t im, std::uint16_t ic);
Message setIcValues(std::uint16_t im, std::uint16_t ic, const std::vector<Attribute>& attributes);
Message getIcValues(std::uint16_t im, std::uint16_t ic, const std::vector<std::uint16_t>& ids);
// Focus, sync, its reply, a reset: the two ids alone.
Message ofContext(Opcode opcode, std::uint16_t im, std::uint16_t ic);
Message forwardEvent(std::uint16_t im, std::uint16_t ic, std::uint16_t flag, const KeyEvent& event);
Message preeditStartReply(std::uint16_t im, std::uint16_t ic);
Message preeditCaretReply(std::uint16_t im, std::uint16_t ic, std::uint32_t position);
Message triggerNotify(std::uint16_t im, std::uint16_t ic, bool on, std::uint32_t index, std::uint32_t mask);
}  // namespace request

// Attribute values.
Bytes card32Value(std::uint32_t value);
Bytes pointValue(std::int16_t x, std::int16_t y);
Bytes nestedValue(const std::vector<Attribute>& attributes);

// What the server sends. Each parse gives none for a message too short for what it says.
namespace reply {
struct Ids {
    std::uint16_t im = 0;
    std::uint16_t ic = 0;
};
std::optional<Ids> ids(const Message& message);

struct Open {
    std::uint16_t im = 0;
    std::map<std::string, AttributeName> imAttributes;
    std::map<std::string, AttributeName> icAttributes;
};
std::optional<Open> open(const Message& message);

// The index of the encoding the server took among those offered; negative: none of them.
std::optional<int> encoding(const Message& message);

// The values of an attribute list answer (of the input method or of the context), by id.
std::optional<std::map<std::uint16_t, Bytes>> values(const Message& message);
// The input styles of a "queryInputStyle" value.
std::vector<std::uint32_t> styles(const Bytes& value);

struct Commit {
    Ids ids;
    std::uint16_t flag = 0;
    std::optional<std::uint32_t> keysym;
    std::optional<Bytes> text;
};
std::optional<Commit> commit(const Message& message);

struct Forward {
    Ids ids;
    std::uint16_t flag = 0;
    KeyEvent event;
};
// None also for a forwarded event that is no key.
std::optional<Forward> forward(const Message& message);

struct EventMask {
    Ids ids;
    std::uint32_t forward = 0;
    std::uint32_t synchronous = 0;
};
std::optional<EventMask> eventMask(const Message& message);

struct Draw {
    Ids ids;
    std::int32_t caret = 0;
    std::int32_t first = 0;
    std::int32_t length = 0;
    bool hasText = false;
    Bytes text;
};
std::optional<Draw> draw(const Message& message);

struct Caret {
    Ids ids;
    std::int32_t position = 0;
};
std::optional<Caret> caret(const Message& message);

// The text a reset gives back: what was being composed.
std::optional<Bytes> resetText(const Message& message);

struct TriggerKey {
    std::uint32_t keysym = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t mask = 0;
};
struct TriggerKeys {
    std::uint16_t im = 0;
    std::vector<TriggerKey> on;
    std::vector<TriggerKey> off;
};
std::optional<TriggerKeys> triggerKeys(const Message& message);

struct Error {
    std::uint16_t im = 0;
    std::uint16_t ic = 0;
    bool imValid = false;
    bool icValid = false;
    std::uint16_t code = 0;
    std::string detail;
};
std::optional<Error> error(const Message& message);
}  // namespace reply

}  // namespace ui::xim
