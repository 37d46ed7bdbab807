/*
 * Builds and parses the XIM messages a client sends and receives, as byte vectors in the host's
 * native byte order. Writer appends values and word padding, and Reader reads them back, marking
 * itself bad for good on the first read that would pass the end. Requests are assembled in Writer
 * and wrapped by make(). The reply parsers that return an optional give none when their Reader
 * went bad. frame, unframe and framedSize add, strip and measure the four-byte header, gather
 * collects a message arriving in pieces, and transport picks how a framed message travels to the
 * server.
 */
#include "platform/host/XimProtocol.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ui::xim {

namespace {

constexpr std::size_t kHeader = 4;
constexpr std::uint8_t kCoreKeyPress = 2;
constexpr std::uint8_t kCoreKeyRelease = 3;
constexpr std::size_t kWireEvent = 32;

// Bytes needed to reach the next multiple of four: size 5 gives 3, size 8 gives 0.
std::size_t padding(std::size_t size) {
    return (4 - size % 4) % 4;
}

// Writes in the client's byte order, the one it names when it connects.
class Writer {
  public:
    Writer& card8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    // Copies the value's memory as it lies, so the bytes come out in the host's order, the one
    // connect() announces.
    Writer& card16(std::uint16_t value) { return raw(&value, sizeof value); }
    Writer& card32(std::uint32_t value) { return raw(&value, sizeof value); }
    Writer& bytes(const Bytes& value) {
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        return *this;
    }
    // Zeros up to a whole word, counted from `from`.
    Writer& pad(std::size_t from = 0) {
        // Pads the length written since `from` rather than the whole buffer, so a value can be
        // padded on its own length.
        bytes_.resize(bytes_.size() + padding(bytes_.size() - from), 0);
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    // Moves the buffer out; the Writer is not meant to be written to afterwards.
    Bytes take() { return std::move(bytes_); }

  private:
    Writer& raw(const void* value, std::size_t size) {
        const auto* first = static_cast<const std::uint8_t*>(value);
        bytes_.insert(bytes_.end(), first, first + size);
        return *this;
    }
    Bytes bytes_;
};

// Reads what the server wrote in the client's byte order; a read past the end marks it bad.
class Reader {
  public:
    // Keeps a reference, so `bytes` must outlive the Reader; `at` lets a read begin partway in.
    explicit Reader(const Bytes& bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}
    std::uint8_t card8() {
        std::uint8_t value = 0;
        raw(&value, sizeof value);
        return value;
    }
    std::uint16_t card16() {
        std::uint16_t value = 0;
        raw(&value, sizeof value);
        return value;
    }
    std::uint32_t card32() {
        std::uint32_t value = 0;
        raw(&value, sizeof value);
        return value;
    }
    std::int32_t int32() { return static_cast<std::int32_t>(card32()); }
    // On an overrun it gives an empty vector, leaves the position alone and marks the reader bad.
    Bytes bytes(std::size_t size) {
        if (!has(size)) {
            return {};
        }
        Bytes value(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return value;
    }
    // A skip past the end also marks the reader bad through has().
    void skip(std::size_t size) {
        if (has(size)) {
            at_ += size;
        }
    }
    std::size_t at() const { return at_; }
    // Clamped at zero so a position past the end never underflows.
    std::size_t left() const { return bytes_.size() > at_ ? bytes_.size() - at_ : 0; }
    bool ok() const { return ok_; }

  private:
    bool has(std::size_t size) {
        // Sticky: once false it stays false, so every later read fails and leaves its zero
        // default.
        ok_ = ok_ && at_ + size <= bytes_.size();
        return ok_;
    }
    void raw(void* value, std::size_t size) {
        if (has(size)) {
            std::memcpy(value, bytes_.data() + at_, size);
            at_ += size;
        }
    }
    const Bytes& bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

template <typename T>
std::optional<T> checked(const Reader& reader, T value) {
    return reader.ok() ? std::optional<T>(std::move(value)) : std::nullopt;
}

// Every request goes out with minor opcode 0.
Message make(Opcode opcode, Bytes body) {
    return {opcode, 0, std::move(body)};
}

Bytes attributeList(const std::vector<Attribute>& attributes) {
    Writer out;
    for (const auto& attribute : attributes) {
        // Each entry is id, 16-bit length, value, then zeros padding the value alone to a word.
        // For example, a 6-byte value takes 2+2+6+2 = 12 bytes.
        out.card16(attribute.id).card16(static_cast<std::uint16_t>(attribute.value.size()));
        const std::size_t start = out.size();
        out.bytes(attribute.value).pad(start);
    }
    return out.take();
}

// No padding here; each caller pads after the list.
Bytes idList(const std::vector<std::uint16_t>& ids) {
    Writer out;
    for (auto id : ids) {
        out.card16(id);
    }
    return out.take();
}

// A list of attribute names (id, type, name) that runs for `size` bytes.
std::map<std::string, AttributeName> attributeNames(Reader& in, std::size_t size) {
    std::map<std::string, AttributeName> names;
    // The end is measured from the current position. An entry needs at least its 6-byte head (id,
    // type, length) before the end. A later duplicate name replaces an earlier one.
    const std::size_t end = in.at() + size;
    while (in.ok() && in.at() + 6 <= end) {
        AttributeName name;
        name.id = in.card16();
        name.type = in.card16();
        const std::uint16_t length = in.card16();
        const Bytes text = in.bytes(length);
        // The 6-byte head plus text is padded as a whole, and padding(6 + length) equals padding(2
        // + length).
        in.skip(padding(2 + length));
        names[std::string(text.begin(), text.end())] = name;
    }
    return names;
}

}  // namespace

Bytes frame(const Message& message) {
    Writer out;
    // The header counts the body in whole words, rounded up: a 10-byte body gives 3 words and a
    // 16-byte frame.
    const std::size_t words = (message.body.size() + padding(message.body.size())) / 4;
    out.card8(message.opcode).card8(message.minor).card16(static_cast<std::uint16_t>(words));
    out.bytes(message.body).pad();
    return out.take();
}

bool gather(Bytes& gathered, const std::uint8_t* data, std::size_t size) {
    // Space left before kLargestFrame, zero once that much is gathered. For example, with 10 bytes
    // of room and 25 offered, 10 are kept and the result is false.
    const std::size_t room = kLargestFrame - std::min(gathered.size(), kLargestFrame);
    gathered.insert(gathered.end(), data, data + std::min(size, room));
    return size <= room;
}

// Messages that fit one 20-byte client message always go that way. Version 0.1 chains anything
// longer, while 0.2 and 2.1 chain only up to `boundary`. Everything else goes by property, alone
// for major 2 and announced otherwise. For example, version 0.2 with boundary 100 and size 150
// gives propertyAndMessage.
Transport transport(std::uint32_t major, std::uint32_t minor, std::size_t boundary, std::size_t size) {
    constexpr std::size_t kClientMessageBytes = 20;
    if (size <= kClientMessageBytes) {
        return Transport::clientMessage;
    }
    if (major == 0 && minor == 1) {
        return Transport::chain;
    }
    if ((major == 0 && minor == 2) || (major == 2 && minor == 1)) {
        if (size <= boundary) {
            return Transport::chain;
        }
    }
    return major == 2 ? Transport::propertyAlone : Transport::propertyAndMessage;
}

// The length word sits at offset 2 in native order. This gives the size the header claims, whether
// or not that many bytes have arrived.
std::optional<std::size_t> framedSize(const Bytes& bytes) {
    if (bytes.size() < kHeader) {
        return std::nullopt;
    }
    Reader in(bytes, 2);
    return kHeader + std::size_t(in.card16()) * 4;
}

// Needs the whole frame. Bytes after it are ignored, and the body keeps its trailing padding.
std::optional<Message> unframe(const Bytes& bytes) {
    const auto size = framedSize(bytes);
    if (!size || bytes.size() < *size) {
        return std::nullopt;
    }
    return Message{bytes[0], bytes[1],
                   Bytes(bytes.begin() + kHeader, bytes.begin() + static_cast<std::ptrdiff_t>(*size))};
}

// Lays out the 32-byte core key event: type, keycode, sequence, then time, root, event window and
// child (4 bytes each), four 16-bit pointer coordinates, state, same-screen and one unused byte.
Bytes encodeKeyEvent(const KeyEvent& event) {
    Writer out;
    out.card8(event.press ? kCoreKeyPress : kCoreKeyRelease).card8(event.keycode).card16(event.sequence);
    out.card32(event.time).card32(event.root).card32(event.window).card32(0 /* child */);
    out.card16(0).card16(0).card16(0).card16(0);  // the pointer: root and window coordinates
    out.card16(event.state).card8(1 /* same screen */).card8(0);
    return out.take();
}

// Reads a copy of exactly 32 bytes; anything beyond is ignored.
std::optional<KeyEvent> decodeKeyEvent(const std::uint8_t* wire, std::size_t size) {
    if (size < kWireEvent) {
        return std::nullopt;
    }
    const Bytes bytes(wire, wire + kWireEvent);
    Reader in(bytes);
    KeyEvent event;
    // Masking with 0x7f drops the core protocol's sent-event bit, so synthetic key events are
    // accepted too.
    const std::uint8_t type = in.card8() & 0x7f;
    if (type != kCoreKeyPress && type != kCoreKeyRelease) {
        return std::nullopt;
    }
    event.press = type == kCoreKeyPress;
    event.keycode = in.card8();
    event.sequence = in.card16();
    event.time = in.card32();
    event.root = in.card32();
    event.window = in.card32();
    // Skips the child window (4 bytes) and the four 16-bit pointer coordinates (8 bytes).
    in.skip(4 + 8);  // child, coordinates
    event.state = in.card16();
    return event;
}

namespace request {

Message connect() {
    Writer out;
    // The byte order every message of the connection then takes.
    out.card8(std::endian::native == std::endian::little ? 'l' : 'B').card8(0);
    out.card16(1).card16(0).card16(0);  // protocol 1.0, no authentication
    return make(kConnect, out.take());
}

Message disconnect() {
    return make(kDisconnect, {});
}

Message open(const std::string& locale) {
    Writer out;
    // The locale's length takes one byte, and the length byte plus name are padded together to a
    // word.
    out.card8(static_cast<std::uint8_t>(locale.size())).bytes(Bytes(locale.begin(), locale.end())).pad();
    return make(kOpen, out.take());
}

Message close(std::uint16_t im) {
    return make(kClose, Writer().card16(im).card16(0).take());
}

Message encodingNegotiation(std::uint16_t im, const std::vector<std::string>& encodings) {
    Writer names;
    for (const auto& name : encodings) {
        // Each name carries a one-byte length and no padding of its own; only the whole list is
        // padded afterwards.
        names.card8(static_cast<std::uint8_t>(name.size())).bytes(Bytes(name.begin(), name.end()));
    }
    const Bytes list = names.take();
    Writer out;
    // Body: input method id, list size in bytes, list, padding, then two zero 16-bit fields.
    out.card16(im).card16(static_cast<std::uint16_t>(list.size())).bytes(list).pad();
    out.card16(0).card16(0);  // no detailed encoding information
    return make(kEncodingNegotiation, out.take());
}

Message getImValues(std::uint16_t im, const std::vector<std::uint16_t>& ids) {
    const Bytes list = idList(ids);
    Writer out;
    // The ids list is 2 bytes per id and is padded after the input method id and size.
    out.card16(im).card16(static_cast<std::uint16_t>(list.size())).bytes(list).pad();
    return make(kGetImValues, out.take());
}

Message createIc(std::uint16_t im, const std::vector<Attribute>& attributes) {
    const Bytes list = attributeList(attributes);
    // No trailing pad: every entry of the attribute list is already word-aligned, and the 4-byte
    // head keeps it so.
    return make(kCreateIc,
                Writer().card16(im).card16(static_cast<std::uint16_t>(list.size())).bytes(list).take());
}

Message destroyIc(std::uint16_t im, std::uint16_t ic) {
    return ofContext(kDestroyIc, im, ic);
}

Message setIcValues(std::uint16_t im, std::uint16_t ic, const std::vector<Attribute>& attributes) {
    const Bytes list = attributeList(attributes);
    Writer out;
    // Two unused bytes follow the size so the list starts on a word boundary.
    out.card16(im).card16(ic).card16(static_cast<std::uint16_t>(list.size())).card16(0).bytes(list);
    return make(kSetIcValues, out.take());
}

Message getIcValues(std::uint16_t im, std::uint16_t ic, const std::vector<std::uint16_t>& ids) {
    const Bytes list = idList(ids);
    Writer out;
    out.card16(im).card16(ic).card16(static_cast<std::uint16_t>(list.size())).bytes(list).pad();
    return make(kGetIcValues, out.take());
}

Message ofContext(Opcode opcode, std::uint16_t im, std::uint16_t ic) {
    return make(opcode, Writer().card16(im).card16(ic).take());
}

Message forwardEvent(std::uint16_t im, std::uint16_t ic, std::uint16_t flag, const KeyEvent& event) {
    Writer out;
    // The high half of the event's serial number: the low half travels in the event.
    out.card16(im).card16(ic).card16(flag).card16(0).bytes(encodeKeyEvent(event));
    return make(kForwardEvent, out.take());
}

Message preeditStartReply(std::uint16_t im, std::uint16_t ic) {
    // No limit to the composition's length.
    return make(kPreeditStartReply, Writer().card16(im).card16(ic).card32(0xffffffff).take());
}

Message preeditCaretReply(std::uint16_t im, std::uint16_t ic, std::uint32_t position) {
    return make(kPreeditCaretReply, Writer().card16(im).card16(ic).card32(position).take());
}

// The flag is 0 to turn the trigger on and 1 to turn it off, followed by the key's index and mask.
Message triggerNotify(std::uint16_t im, std::uint16_t ic, bool on, std::uint32_t index, std::uint32_t mask) {
    return make(kTriggerNotify,
                Writer().card16(im).card16(ic).card32(on ? 0 : 1).card32(index).card32(mask).take());
}

}  // namespace request

// Values are written in native order, like the messages that carry them.
Bytes card32Value(std::uint32_t value) {
    return Writer().card32(value).take();
}

// Negative coordinates travel as their two's-complement 16-bit patterns, x first.
Bytes pointValue(std::int16_t x, std::int16_t y) {
    return Writer().card16(static_cast<std::uint16_t>(x)).card16(static_cast<std::uint16_t>(y)).take();
}

// A nested value has the same layout as an attribute list, each entry padded.
Bytes nestedValue(const std::vector<Attribute>& attributes) {
    return attributeList(attributes);
}

namespace reply {

std::optional<Ids> ids(const Message& message) {
    Reader in(message.body);
    Ids result;
    result.im = in.card16();
    result.ic = in.card16();
    return checked(in, result);
}

// Layout: input method id, size of its attribute names, those names, size of the context's names,
// two unused bytes, the context's names.
std::optional<Open> open(const Message& message) {
    Reader in(message.body);
    Open result;
    result.im = in.card16();
    const std::uint16_t imSize = in.card16();
    result.imAttributes = attributeNames(in, imSize);
    const std::uint16_t icSize = in.card16();
    in.skip(2);
    result.icAttributes = attributeNames(in, icSize);
    return checked(in, std::move(result));
}

// The index is read as signed 16-bit, so 0xffff comes out as -1, which means none of the offered
// encodings was taken.
std::optional<int> encoding(const Message& message) {
    Reader in(message.body);
    in.skip(4);  // the input method, the category
    const auto index = static_cast<std::int16_t>(in.card16());
    return checked(in, int(index));
}

std::optional<std::map<std::uint16_t, Bytes>> values(const Message& message) {
    Reader in(message.body);
    // The input method's answer has its id before the size; the context's has both ids and a
    // word of padding after the size.
    const bool ofContext = message.opcode == kGetIcValuesReply;
    in.skip(ofContext ? 4 : 2);
    const std::uint16_t size = in.card16();
    if (ofContext) {
        in.skip(2);
    }
    std::map<std::uint16_t, Bytes> result;
    const std::size_t end = in.at() + size;
    // Each entry's 4-byte head keeps alignment, so only the value's own length is padded. A
    // repeated id keeps the last value.
    while (in.ok() && in.at() + 4 <= end) {
        const std::uint16_t id = in.card16();
        const std::uint16_t length = in.card16();
        result[id] = in.bytes(length);
        in.skip(padding(length));
    }
    return checked(in, std::move(result));
}

// Layout: count, two unused bytes, then `count` 32-bit styles. A short value yields just the
// styles that were present, never a failure.
std::vector<std::uint32_t> styles(const Bytes& value) {
    Reader in(value);
    const std::uint16_t count = in.card16();
    in.skip(2);
    std::vector<std::uint32_t> result;
    for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
        const std::uint32_t style = in.card32();
        if (in.ok()) {
            result.push_back(style);
        }
    }
    return result;
}

// The flag decides which fields follow. A keysym comes after two unused bytes, and the text comes
// after it when both flags are set. With neither flag set, both optionals stay empty.
std::optional<Commit> commit(const Message& message) {
    Reader in(message.body);
    Commit result;
    result.ids.im = in.card16();
    result.ids.ic = in.card16();
    result.flag = in.card16();
    if (result.flag & kLookupKeySym) {
        in.skip(2);
        result.keysym = in.card32();
    }
    if (result.flag & kLookupChars) {
        const std::uint16_t length = in.card16();
        result.text = in.bytes(length);
    }
    return checked(in, std::move(result));
}

// After the 8-byte head there must be a whole 32-byte event; fewer bytes, or an event that is not
// a key, gives none.
std::optional<Forward> forward(const Message& message) {
    Reader in(message.body);
    Forward result;
    result.ids.im = in.card16();
    result.ids.ic = in.card16();
    result.flag = in.card16();
    in.skip(2);  // the high half of the serial number
    if (!in.ok() || in.left() < kWireEvent) {
        return std::nullopt;
    }
    const auto event = decodeKeyEvent(message.body.data() + in.at(), in.left());
    if (!event) {
        return std::nullopt;
    }
    result.event = *event;
    return result;
}

std::optional<EventMask> eventMask(const Message& message) {
    Reader in(message.body);
    EventMask result;
    result.ids.im = in.card16();
    result.ids.ic = in.card16();
    result.forward = in.card32();
    result.synchronous = in.card32();
    return checked(in, result);
}

// Caret, first and length are signed. The text's length is 16-bit and is read even when the status
// says there is no string.
std::optional<Draw> draw(const Message& message) {
    Reader in(message.body);
    Draw result;
    result.ids.im = in.card16();
    result.ids.ic = in.card16();
    result.caret = in.int32();
    result.first = in.int32();
    result.length = in.int32();
    const std::uint32_t status = in.card32();
    const std::uint16_t size = in.card16();
    result.text = in.bytes(size);
    // Bit 1 of the status: no string, only a deletion.
    result.hasText = !(status & 1) && size > 0;
    return checked(in, std::move(result));
}

std::optional<Caret> caret(const Message& message) {
    Reader in(message.body);
    Caret result;
    result.ids.im = in.card16();
    result.ids.ic = in.card16();
    result.position = in.int32();
    return checked(in, result);
}

// Skips the two ids; a zero length gives empty text rather than none.
std::optional<Bytes> resetText(const Message& message) {
    Reader in(message.body);
    in.skip(4);
    const std::uint16_t size = in.card16();
    Bytes text = in.bytes(size);
    return checked(in, std::move(text));
}

namespace {

// A list of trigger keys that runs for its size in bytes, read first.
std::vector<TriggerKey> triggerKeyList(Reader& in) {
    std::vector<TriggerKey> keys;
    // The size counts bytes of 12-byte entries (keysym, modifiers, mask). A tail shorter than an
    // entry is skipped: a size of 30 reads two keys and skips 6 bytes.
    const std::uint32_t size = in.card32();
    std::uint32_t read = 0;
    for (; read + 12 <= size && in.ok(); read += 12) {
        TriggerKey key;
        key.keysym = in.card32();
        key.modifiers = in.card32();
        key.mask = in.card32();
        keys.push_back(key);
    }
    in.skip(size - read);
    return keys;
}

}  // namespace

std::optional<TriggerKeys> triggerKeys(const Message& message) {
    Reader in(message.body);
    TriggerKeys result;
    // Two unused bytes follow the input method id, then the on-keys list and the off-keys list,
    // each led by its own size.
    result.im = in.card16();
    in.skip(2);
    result.on = triggerKeyList(in);
    result.off = triggerKeyList(in);
    return checked(in, std::move(result));
}

std::optional<Error> error(const Message& message) {
    Reader in(message.body);
    Error result;
    result.im = in.card16();
    result.ic = in.card16();
    // Bit 1 says the input method id is meaningful and bit 2 the context id.
    const std::uint16_t flag = in.card16();
    result.imValid = flag & 1;
    result.icValid = flag & 2;
    result.code = in.card16();
    const std::uint16_t size = in.card16();
    in.skip(2);
    // The detail length is clamped to what remains, so a size that overstates the body shortens
    // the detail instead of failing the parse.
    const Bytes detail = in.bytes(std::min<std::size_t>(size, in.left()));
    result.detail.assign(detail.begin(), detail.end());
    return checked(in, std::move(result));
}

}  // namespace reply

}  // namespace ui::xim
