/*
 * Speaks the X input method protocol to one named server on behalf of one client window, using
 * properties and client messages. A private 1x1 window receives the server's replies. `handle`
 * routes the host's X events by `state_`: find the selection owner, ask its locales, agree a
 * transport, then connect, open, negotiate the encoding, query styles and create a context until
 * ready. Once ready, `key` forwards a key and uses the server's in-order answers to tell when
 * everything the key brought has arrived, reporting commits, composition, handed-back keys and the
 * key's end to the listener. Losing the server resets all state to waiting for the next owner.
 */
#include "platform/host/XimConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <clocale>
#include <sstream>
#include <utility>

#include "platform/foundation/Log.h"

namespace ui {

namespace {

// A client message carries this many bytes of a message.
constexpr std::size_t kClientMessageBytes = 20;
// Property reads ask for this many 32-bit units, enough to take a property whole in one request.
constexpr long kWholeProperty = 1'000'000;

std::string text(const xim::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The characters of a UTF-8 text, one string each.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> result;
    for (char byte : text) {
        // A byte opens a new character unless it is a continuation byte (10xxxxxx); a stray
        // continuation byte at the very start still opens one. "aé" gives "a" and the two bytes of
        // é.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 || result.empty()) {
            result.emplace_back();
        }
        result.back() += byte;
    }
    return result;
}

std::string joined(const std::vector<std::string>& characters) {
    std::string text;
    for (const auto& character : characters) {
        text += character;
    }
    return text;
}

// "ko_KR" of "ko_KR.UTF-8": the name the protocol opens an input method for.
std::string ownLocale() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string name = current ? current : "C";
    // The codeset and modifier are cut off, so "de_DE.UTF-8@euro" gives "de_DE"; an empty name
    // becomes "C".
    name = name.substr(0, name.find_first_of(".@"));
    return name.empty() ? "C" : name;
}

}  // namespace

XimConnection::XimConnection(Display* display, std::string server, unsigned long window, Listener& listener)
    : display_(display), server_(std::move(server)), window_(window), listener_(listener) {
    root_ = DefaultRootWindow(display_);
    // The server's selection: its owner is the server's window, and XIM_SERVERS on the root lists
    // such atoms.
    serverAtom_ = XInternAtom(display_, ("@server=" + server_).c_str(), False);
    serversAtom_ = XInternAtom(display_, "XIM_SERVERS", False);
    xconnectAtom_ = XInternAtom(display_, "_XIM_XCONNECT", False);
    protocolAtom_ = XInternAtom(display_, "_XIM_PROTOCOL", False);
    moreDataAtom_ = XInternAtom(display_, "_XIM_MOREDATA", False);
    localesAtom_ = XInternAtom(display_, "LOCALES", False);
    compoundTextAtom_ = XInternAtom(display_, "COMPOUND_TEXT", False);
    // The server's replies are addressed to this window; `handle` ignores client messages sent to
    // any other window.
    comm_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
    // A server comes, goes or is replaced: XIM_SERVERS on the root window is written anew.
    XSelectInput(display_, root_, PropertyChangeMask);
    // A server already running is found at once; otherwise the next change to XIM_SERVERS finds
    // it.
    watchServer();
}

XimConnection::~XimConnection() {
    // A connection that got past the transport step is closed in protocol order: the context and
    // the input method only when ready, then the link itself.
    if (state_ != State::waiting && serverWindow_) {
        if (state_ == State::ready) {
            send(xim::request::destroyIc(im_, ic_));
            send(xim::request::close(im_));
        }
        send(xim::request::disconnect());
    }
    // Flushed so that these last requests leave now instead of waiting in Xlib's buffer.
    XDestroyWindow(display_, comm_);
    XFlush(display_);
}

// --- The server's window and the connection to it ---

void XimConnection::watchServer() {
    const Window owner = XGetSelectionOwner(display_, serverAtom_);
    // This runs on every XIM_SERVERS change, so an unchanged owner is ignored; a new or vanished
    // owner ends a live connection first.
    if (owner == owner_) {
        return;
    }
    if (state_ != State::waiting) {
        lose("the server " + server_ + " was replaced");
    }
    if (owner != None) {
        begin(owner);
    }
}

void XimConnection::begin(unsigned long owner) {
    owner_ = owner;
    // Its window's end is the server's end, a hung server killed included.
    XSelectInput(display_, owner_, StructureNotifyMask);
    askLocales();
}

void XimConnection::askLocales() {
    state_ = State::askingLocales;
    // The server answers with SelectionNotify on `comm_`, and `handle` calls `takeLocales` only
    // while still in askingLocales.
    XConvertSelection(display_, serverAtom_, localesAtom_, localesAtom_, comm_, CurrentTime);
}

xim::Bytes XimConnection::takeProperty(unsigned long property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    xim::Bytes bytes;
    // The property is deleted as it is read, so the server's next appended write starts a fresh
    // property.
    if (XGetWindowProperty(display_, comm_, property, 0, kWholeProperty, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        bytes.assign(data, data + count);
        XFree(data);
    }
    return bytes;
}

void XimConnection::takeLocales() {
    const std::string locales = text(takeProperty(localesAtom_));
    // "@locale=ko_KR,ko": the client's own where the server lists it, else the server's first.
    constexpr std::string_view prefix = "@locale=";
    std::vector<std::string> listed;
    // Only a reply that starts with the prefix is parsed; anything else leaves the list empty and
    // the client's own locale is used.
    if (locales.rfind(prefix, 0) == 0) {
        std::stringstream names(locales.substr(prefix.size()));
        for (std::string name; std::getline(names, name, ',');) {
            if (!name.empty()) {
                listed.push_back(name);
            }
        }
    }
    const std::string own = ownLocale();
    // With own locale ko_KR and the list ko_KR,ko, ko_KR is kept; with own locale de_DE and that
    // list, ko_KR is taken.
    locale_ =
        listed.empty() || std::find(listed.begin(), listed.end(), own) != listed.end() ? own : listed.front();
    connectTransport();
}

void XimConnection::connectTransport() {
    state_ = State::transport;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = owner_;
    event.xclient.message_type = xconnectAtom_;
    event.xclient.format = 32;
    // The server answers `comm_` with its own window and transport version, which `handle` passes
    // to `takeTransport` while in the transport state.
    event.xclient.data.l[0] = static_cast<long>(comm_);
    event.xclient.data.l[1] = 0;  // transport 0.0: the server says what it speaks
    event.xclient.data.l[2] = 0;
    XSendEvent(display_, owner_, False, NoEventMask, &event);
}

void XimConnection::takeTransport(const long* data) {
    serverWindow_ = static_cast<Window>(data[0]);
    transportMajor_ = static_cast<std::uint32_t>(data[1]);
    transportMinor_ = static_cast<std::uint32_t>(data[2]);
    // Only the versions that may chain a longer message say where it goes in a property instead.
    const bool bounded =
        (transportMajor_ == 0 && transportMinor_ == 2) || (transportMajor_ == 2 && transportMinor_ == 1);
    // For those versions, data[3] is the size above which a message goes in a property. All other
    // versions use 20-byte client messages, chained when longer.
    boundary_ = bounded ? static_cast<std::size_t>(data[3]) : kClientMessageBytes;
    XSelectInput(display_, serverWindow_, StructureNotifyMask);
    state_ = State::connecting;
    send(xim::request::connect());
}

// Returns to the state before any server: only key presses forwarded, no trigger keys, no
// composition and no partly gathered messages.
void XimConnection::dropConnection() {
    state_ = State::waiting;
    owner_ = serverWindow_ = 0;
    moreData_.clear();
    propertyData_.clear();
    im_ = ic_ = 0;
    triggerKeys_ = {};
    triggered_ = false;
    forwardMask_ = xim::kKeyPressMask;
    synchronousMask_ = 0;
    preedit_.clear();
}

void XimConnection::lose(const std::string& why) {
    // Read first because `dropConnection` resets `state_`.
    const bool wasReady = state_ == State::ready;
    log("input method: XIM: " + why);
    // What it showed as composing stays typed, before the key that waited.
    if (wasReady && !preedit_.empty()) {
        listener_.committed(joined(preedit_));
    }
    dropConnection();
    // What waited for it ends: the key is typed as it is.
    const Pending pending = std::exchange(pending_, Pending::none);
    if (pending == Pending::key || pending == Pending::trigger) {
        listener_.keyDone(outcome_.number, false);
    }
    if (wasReady) {
        listener_.lost();
    }
}

// --- Transport ---

void XimConnection::send(const xim::Message& message) {
    const xim::Bytes bytes = xim::frame(message);
    // `xim::transport` chooses by version, boundary and size. Both the single client message and
    // the chain go through `sendInClientMessages`, which splits any length.
    switch (xim::transport(transportMajor_, transportMinor_, boundary_, bytes.size())) {
        case xim::Transport::propertyAndMessage:
            return sendInProperty(bytes, true);
        case xim::Transport::propertyAlone:
            return sendInProperty(bytes, false);
        case xim::Transport::clientMessage:
        case xim::Transport::chain:
            return sendInClientMessages(bytes);
    }
}

void XimConnection::sendInProperty(const xim::Bytes& bytes, bool announced) {
    // Each under a name of its own until the server has surely read it.
    auto& property = propertyAtoms_[propertySequence_++ % propertyAtoms_.size()];
    if (property == None) {
        property = XInternAtom(
            display_, ("_kavro_xim" + std::to_string(&property - propertyAtoms_.data())).c_str(), False);
    }
    // Appended, so that data the server has not yet read is not overwritten.
    XChangeProperty(display_, serverWindow_, property, XA_STRING, 8, PropModeAppend, bytes.data(),
                    static_cast<int>(bytes.size()));
    // Without an announcement, the server learns of the message only from the property change.
    if (!announced) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = serverWindow_;
    event.xclient.message_type = protocolAtom_;
    event.xclient.format = 32;
    // The format-32 notice carries the byte count and the property, the same pair that `receive`
    // reads on this side.
    event.xclient.data.l[0] = static_cast<long>(bytes.size());
    event.xclient.data.l[1] = static_cast<long>(property);
    XSendEvent(display_, serverWindow_, False, NoEventMask, &event);
}

void XimConnection::sendInClientMessages(const xim::Bytes& bytes) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = serverWindow_;
    event.xclient.format = 8;
    for (std::size_t at = 0; at < bytes.size(); at += kClientMessageBytes) {
        const std::size_t size = std::min(kClientMessageBytes, bytes.size() - at);
        // Every piece but the last is marked as more data, and the last, zero-padded, completes
        // the message. A 45-byte message goes as 20, 20, then 5 bytes plus 15 zeros.
        event.xclient.message_type = at + size < bytes.size() ? moreDataAtom_ : protocolAtom_;
        std::fill(std::begin(event.xclient.data.b), std::end(event.xclient.data.b), 0);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), size, event.xclient.data.b);
        XSendEvent(display_, serverWindow_, False, NoEventMask, &event);
    }
}

void XimConnection::gather(xim::Bytes& gathered, const std::uint8_t* data, std::size_t size) {
    // Only the first overflow for this object is logged; `toldOverflow_` is never cleared.
    if (!xim::gather(gathered, data, size) && !std::exchange(toldOverflow_, true)) {
        log("input method: XIM: a message longer than the protocol allows came to the window; its rest is "
            "dropped");
    }
}

// Format 8 is a piece of a message chained in client messages; format 32 announces a message held
// in a property.
void XimConnection::receive(XEvent& event) {
    const auto& message = event.xclient;
    if (message.format == 8) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data.b);
        gather(moreData_, bytes, kClientMessageBytes);
        if (message.message_type == moreDataAtom_) {
            return;
        }
        // The last piece completes the message, and the buffer is emptied for the next one even
        // when parsing fails.
        auto parsed = xim::unframe(std::exchange(moreData_, {}));
        if (parsed) {
            dispatch(*parsed);
        }
        return;
    }
    if (message.format != 32) {
        return;
    }
    // The server may write several messages into one property before this side reads it: the
    // property is read whole and deleted in one request, and each notice takes its own bytes.
    const auto size = static_cast<std::size_t>(message.data.l[0]);
    const auto property = static_cast<Atom>(message.data.l[1]);
    // Bytes already read from a property but not yet claimed by a notice stay buffered under that
    // property's atom.
    auto& buffered = propertyData_[property];
    // The property is read only when too few bytes are buffered. For example, two 28-byte messages
    // in one property: the first notice reads 56 and takes 28, and the second finds 28 waiting and
    // reads nothing.
    if (buffered.size() < size) {
        const xim::Bytes read = takeProperty(property);
        gather(buffered, read.data(), read.size());
    }
    // Still short after a read: the buffer is dropped so that later notices do not take bytes
    // belonging to another message.
    if (buffered.size() < size) {
        log("input method: XIM: a message the server announced is missing");
        buffered.clear();
        return;
    }
    xim::Bytes bytes(buffered.begin(), buffered.begin() + static_cast<std::ptrdiff_t>(size));
    buffered.erase(buffered.begin(), buffered.begin() + static_cast<std::ptrdiff_t>(size));
    if (auto parsed = xim::unframe(bytes)) {
        dispatch(*parsed);
    }
}

void XimConnection::handle(XEvent& event) {
    switch (event.type) {
        case ClientMessage:
            if (event.xclient.window != comm_) {
                return;
            }
            // The transport reply is taken only while waiting for it; a late or repeated one is
            // ignored.
            if (event.xclient.message_type == xconnectAtom_ && state_ == State::transport) {
                takeTransport(event.xclient.data.l);
            } else if (event.xclient.message_type == protocolAtom_ ||
                       event.xclient.message_type == moreDataAtom_) {
                // Protocol messages that arrive after the connection was lost are dropped.
                if (state_ != State::waiting) {
                    receive(event);
                }
            }
            return;
        case SelectionNotify:
            if (event.xselection.requestor == comm_ && state_ == State::askingLocales) {
                takeLocales();
            }
            return;
        case PropertyNotify:
            if (event.xproperty.window == root_ && event.xproperty.atom == serversAtom_) {
                watchServer();
            }
            return;
        case DestroyNotify:
            // The loss of either the selection owner's window or the transport window ends the
            // connection, and `watchServer` then looks for a new owner at once.
            if (state_ != State::waiting &&
                (event.xdestroywindow.window == owner_ || event.xdestroywindow.window == serverWindow_)) {
                lose("the server " + server_ + " went");
                watchServer();
            }
            return;
        default:
            return;
    }
}

// Each handler checks its own state and pending request; disconnect replies and unknown opcodes
// are ignored.
void XimConnection::dispatch(const xim::Message& message) {
    switch (message.opcode) {
        case xim::kConnectReply:
            return onConnectReply();
        case xim::kOpenReply:
            return onOpenReply(message);
        case xim::kEncodingNegotiationReply:
            return onEncoding(message);
        case xim::kGetImValuesReply:
            return onStyles(message);
        case xim::kCreateIcReply:
            return onCreated(message);
        case xim::kError:
            return onError(message);
        case xim::kRegisterTriggerKeys:
            return onTriggerKeys(message);
        case xim::kSetEventMask:
            return onEventMask(message);
        case xim::kCommit:
            return onCommit(message);
        case xim::kForwardEvent:
            return onForward(message);
        case xim::kSync:
            // The server's sync is answered at once through `reply`, which also marks the current
            // key's outcome as having a reply sent.
            if (auto ids = xim::reply::ids(message)) {
                reply(xim::request::ofContext(xim::kSyncReply, ids->im, ids->ic));
            }
            return;
        case xim::kSyncReply:
            return onSyncReply();
        case xim::kPreeditStart:
            return onPreeditStart(message);
        case xim::kPreeditDraw:
            return onPreeditDraw(message);
        case xim::kPreeditCaret:
            return onPreeditCaret(message);
        case xim::kPreeditDone:
            return onPreeditDone();
        case xim::kGetIcValuesReply:
        case xim::kSetIcValuesReply:
        case xim::kTriggerNotifyReply:
            return onValues();
        case xim::kResetIcReply:
            return onResetReply(message);
        case xim::kDisconnectReply:
            return;
        default:
            return;
    }
}

// --- Setting up ---

void XimConnection::onConnectReply() {
    // Replies that arrive outside their own setup step are ignored, so a stray or repeated reply
    // cannot skip a step.
    if (state_ != State::connecting) {
        return;
    }
    state_ = State::opening;
    send(xim::request::open(locale_));
}

void XimConnection::onOpenReply(const xim::Message& message) {
    const auto open = xim::reply::open(message);
    if (state_ != State::opening || !open) {
        return;
    }
    // The input method id and the two attribute tables are needed for every later request.
    im_ = open->im;
    imAttributes_ = open->imAttributes;
    icAttributes_ = open->icAttributes;
    state_ = State::negotiating;
    // Its own text as it is where it takes UTF-8; compound text, which every server speaks, else.
    send(xim::request::encodingNegotiation(im_, {"UTF-8", "COMPOUND_TEXT"}));
}

void XimConnection::onEncoding(const xim::Message& message) {
    const auto index = xim::reply::encoding(message);
    if (state_ != State::negotiating || !index) {
        return;
    }
    // This is the index in the list offered: 0 means UTF-8, and anything else means compound text,
    // which `decode` converts.
    utf8_ = *index == 0;
    state_ = State::styling;
    const auto query = imAttributes_.find("queryInputStyle");
    // A server that offers no way to ask for its styles goes straight to the style choice with an
    // empty message, which gives the no-preedit style.
    if (query == imAttributes_.end()) {
        onStyles({});
        return;
    }
    send(xim::request::getImValues(im_, {query->second.id}));
}

void XimConnection::onStyles(const xim::Message& message) {
    if (state_ != State::styling) {
        return;
    }
    // Its composition shown in the field, as the D-Bus input methods' is, where it can; else in a
    // window of its own.
    bool callbacks = false;
    const auto query = imAttributes_.find("queryInputStyle");
    if (const auto values = xim::reply::values(message); values && query != imAttributes_.end()) {
        if (const auto value = values->find(query->second.id); value != values->end()) {
            const auto styles = xim::reply::styles(value->second);
            callbacks = std::find(styles.begin(), styles.end(),
                                  xim::kPreeditCallbacks | xim::kStatusNothing) != styles.end();
        }
    }
    // Callbacks are used only when the server lists exactly callbacks with no status; otherwise
    // preedit-nothing, logged as composing in its own window.
    style_ = (callbacks ? xim::kPreeditCallbacks : xim::kPreeditNothing) | xim::kStatusNothing;
    const auto inputStyle = attribute("inputStyle");
    const auto client = attribute("clientWindow");
    const auto focusWindow = attribute("focusWindow");
    // A context cannot be created without all three attributes, so the connection is dropped.
    if (!inputStyle || !client || !focusWindow) {
        lose("the server " + server_ + " names no input style or window");
        return;
    }
    state_ = State::creating;
    std::vector<xim::Attribute> attributes{
        {*inputStyle, xim::card32Value(style_)},
        {*client, xim::card32Value(static_cast<std::uint32_t>(window_))},
        {*focusWindow, xim::card32Value(static_cast<std::uint32_t>(window_))}};
    if (style_ & xim::kPreeditCallbacks) {
        if (auto callbacks = preeditCallbacks()) {
            attributes.push_back(std::move(*callbacks));
        }
    }
    send(xim::request::createIc(im_, attributes));
}

// The composition's callbacks this side has, as Xlib's client names them: IMdkit servers draw a
// composition only for the callbacks named (their values, Xlib's pointers, mean nothing to them).
std::optional<xim::Attribute> XimConnection::preeditCallbacks() const {
    const auto preedit = attribute("preeditAttributes");
    if (!preedit) {
        return std::nullopt;
    }
    std::vector<xim::Attribute> nested;
    for (const char* name :
         {"preeditStartCallback", "preeditDoneCallback", "preeditDrawCallback", "preeditCaretCallback"}) {
        if (const auto id = attribute(name)) {
            nested.push_back({*id, xim::card32Value(1)});
        }
    }
    // No nested attribute at all is sent when the server knows none of the callbacks.
    return nested.empty() ? std::nullopt
                          : std::optional<xim::Attribute>(xim::Attribute{*preedit, xim::nestedValue(nested)});
}

void XimConnection::onCreated(const xim::Message& message) {
    const auto ids = xim::reply::ids(message);
    if (state_ != State::creating || !ids) {
        return;
    }
    ic_ = ids->ic;
    state_ = State::ready;
    log("input method: XIM: " + server_ + " (transport " + std::to_string(transportMajor_) + "." +
        std::to_string(transportMinor_) + ")" +
        std::string(style_ & xim::kPreeditCallbacks ? "" : " (composing in its own window)"));
    // Focus that arrived before the context existed is sent now.
    if (focused_) {
        send(xim::request::ofContext(xim::kSetIcFocus, im_, ic_));
    }
    listener_.connected();
}

// Before the connection is ready, any error drops it. Once ready, an error ends the pending
// request, and a key counts as taken only if it had already been forwarded.
void XimConnection::onError(const xim::Message& message) {
    const auto error = xim::reply::error(message);
    log("input method: XIM: the server " + server_ + " answered with error " +
        std::to_string(error ? error->code : 0) +
        (error && !error->detail.empty() ? ": " + error->detail : ""));
    if (state_ != State::ready) {
        // It refused to set up: it is asked again only when it starts anew.
        const Window owner = owner_;
        lose("the server " + server_ + " refused the connection");
        // `lose` clears `owner_`; putting it back makes `watchServer` see the same owner as
        // unchanged, so this server is not asked again until its selection changes hands.
        owner_ = owner;
        return;
    }
    // The request it answers has ended.
    if (pending_ == Pending::key || pending_ == Pending::trigger) {
        finishKey(outcome_.forwarded);
    } else {
        pending_ = Pending::none;
    }
}

// Ids come from the context attributes that the open reply listed; an unknown name gives none.
std::optional<std::uint16_t> XimConnection::attribute(const std::string& name) const {
    const auto found = icAttributes_.find(name);
    return found == icAttributes_.end() ? std::nullopt : std::optional<std::uint16_t>(found->second.id);
}

// --- The context's life ---

void XimConnection::onEventMask(const xim::Message& message) {
    if (const auto mask = xim::reply::eventMask(message)) {
        forwardMask_ = mask->forward;
        synchronousMask_ = mask->synchronous;
        // A server turned on by trigger keys turns itself off (or on) by what it asks forwarded.
        if (!triggerKeys_.on.empty()) {
            // Forwarding key presses means the server is on; not forwarding them means it is off.
            triggered_ = (forwardMask_ & xim::kKeyPressMask) != 0;
        }
    }
}

void XimConnection::onTriggerKeys(const xim::Message& message) {
    if (auto keys = xim::reply::triggerKeys(message)) {
        triggerKeys_ = std::move(*keys);
    }
}

void XimConnection::reply(const xim::Message& message) {
    send(message);
    // The server goes on once it has the reply: what it sends then belongs to the key too.
    outcome_.repliedSince = true;
}

void XimConnection::onCommit(const xim::Message& message) {
    const auto commit = xim::reply::commit(message);
    if (!commit) {
        return;
    }
    // Text takes precedence over a keysym; a keysym alone is handed back as a key with no keycode.
    if (commit->text && !commit->text->empty()) {
        listener_.committed(decode(*commit->text));
    } else if (commit->keysym) {
        KeyStroke key;
        key.keysym = *commit->keysym;
        listener_.handedBack(key);
    }
    // A synchronous commit waits for a sync reply before the server goes on.
    if (commit->flag & xim::kSynchronous) {
        reply(xim::request::ofContext(xim::kSyncReply, commit->ids.im, commit->ids.ic));
    }
}

void XimConnection::onForward(const xim::Message& message) {
    const auto forward = xim::reply::forward(message);
    if (!forward) {
        return;
    }
    // Only presses are handed back; forwarded releases are dropped.
    if (forward->event.press) {
        KeyStroke key;
        key.keycode = forward->event.keycode;
        key.state = forward->event.state;
        key.time = forward->event.time;
        // The key being answered, handed back: typed after what it committed.
        if (pending_ == Pending::key && key.keycode == outcome_.key.keycode) {
            outcome_.handedBack.push_back(key);
        } else {
            listener_.handedBack(key);
        }
    }
    if (forward->flag & xim::kSynchronous) {
        reply(xim::request::ofContext(xim::kSyncReply, forward->ids.im, forward->ids.ic));
    }
}

void XimConnection::onSyncReply() {
    // For a synchronous forward, the server's sync reply is the acknowledgement; only then does
    // the key count as forwarded and the end question go out.
    if (pending_ == Pending::key && !outcome_.forwarded) {
        outcome_.forwarded = true;
        askForEnd();
    }
}

void XimConnection::onPreeditStart(const xim::Message& message) {
    if (const auto ids = xim::reply::ids(message)) {
        reply(xim::request::preeditStartReply(ids->im, ids->ic));
    }
}

void XimConnection::onPreeditDraw(const xim::Message& message) {
    const auto draw = xim::reply::draw(message);
    if (!draw) {
        return;
    }
    // Works on a copy so that `showPreedit` can tell whether anything changed.
    std::vector<std::string> preedit = preedit_;
    // First and length count characters and are clamped to the current text. With preedit "abc",
    // first 1, length 5 and text "X", the result is "aX".
    const auto first =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, draw->first)), preedit.size());
    const auto length =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, draw->length)), preedit.size() - first);
    // A draw without text only deletes.
    const auto inserted = draw->hasText ? characters(decode(draw->text)) : std::vector<std::string>{};
    preedit.erase(preedit.begin() + static_cast<std::ptrdiff_t>(first),
                  preedit.begin() + static_cast<std::ptrdiff_t>(first + length));
    preedit.insert(preedit.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(), inserted.end());
    showPreedit(std::move(preedit));
}

void XimConnection::onPreeditCaret(const xim::Message& message) {
    if (const auto caret = xim::reply::caret(message)) {
        // The caret is acknowledged with its own position, a negative one becoming 0; it is not
        // shown.
        reply(xim::request::preeditCaretReply(caret->ids.im, caret->ids.ic,
                                              static_cast<std::uint32_t>(std::max(0, caret->position))));
    }
}

void XimConnection::onPreeditDone() {
    showPreedit({});
}

void XimConnection::onValues() {
    switch (pending_) {
        case Pending::key:
            // The answer to the end question has come. If a reply went out meanwhile, the server
            // may still send for this key and another question follows; otherwise the key ends as
            // taken.
            if (outcome_.asking) {
                outcome_.asking = false;
                // Replies sent while the question waited may have made it go on.
                outcome_.repliedSince ? askForEnd() : finishKey(true);
            }
            return;
        case Pending::trigger:
            // The server acknowledged the trigger, so its on/off state flips and the trigger key
            // counts as taken.
            triggered_ = outcome_.turningOn;
            pending_ = Pending::key;
            finishKey(true);
            return;
        case Pending::values:
            pending_ = Pending::none;
            return;
        default:
            return;
    }
}

void XimConnection::onResetReply(const xim::Message& message) {
    if (pending_ != Pending::reset) {
        return;
    }
    pending_ = Pending::none;
    // Text that the reset left composed is committed, and then the composition is cleared.
    if (const auto left = xim::reply::resetText(message); left && !left->empty()) {
        listener_.committed(decode(*left));
    }
    showPreedit({});
}

// --- A key's outcome ---

void XimConnection::key(std::uint64_t number, const KeyStroke& key) {
    const std::uint32_t mask = key.release ? xim::kKeyReleaseMask : xim::kKeyPressMask;
    const bool dynamic = !triggerKeys_.on.empty();
    // Without a ready context, every key passes through untaken at once.
    if (!isReady()) {
        listener_.keyDone(number, false);
        return;
    }
    // `outcome_` holds only this key's progress; whatever an earlier key left there is discarded.
    outcome_ = {};
    outcome_.number = number;
    outcome_.key = key;
    // A server that takes keys once turned on: off, only its keys that turn it on go to it; on, its
    // keys that turn it off go as such.
    if (dynamic && !key.release) {
        // A trigger key goes out as a trigger notice, not as a key, and it ends when the server
        // answers in `onValues`.
        if (const auto index = triggerIndex(triggered_ ? triggerKeys_.off : triggerKeys_.on, key)) {
            sendTrigger(!triggered_, *index);
            return;
        }
    }
    // While off under trigger keys, or for a key kind the server did not ask to receive, the key
    // passes through untaken.
    if ((dynamic && !triggered_) || !(forwardMask_ & mask)) {
        listener_.keyDone(number, false);
        return;
    }
    pending_ = Pending::key;
    xim::KeyEvent event;
    event.press = !key.release;
    // The protocol's key event carries an 8-bit keycode and a 16-bit state, so wider values are
    // truncated.
    event.keycode = static_cast<std::uint8_t>(key.keycode);
    event.time = key.time;
    event.root = static_cast<std::uint32_t>(root_);
    event.window = static_cast<std::uint32_t>(window_);
    event.state = static_cast<std::uint16_t>(key.state);
    // A synchronous key counts as forwarded when `onSyncReply` sees the server's sync reply; an
    // asynchronous one counts at once.
    const bool synchronous = synchronousMask_ & mask;
    send(xim::request::forwardEvent(im_, ic_, synchronous ? xim::kSynchronous : 0, event));
    if (!synchronous) {
        outcome_.forwarded = true;
        askForEnd();
    }
}

// The server answers in order: once it answers a question asked after the key (and after every
// reply it had from this side since), it has sent all the key brought.
void XimConnection::askForEnd() {
    const auto style = attribute("inputStyle");
    // Without that attribute there is nothing to ask, so the key ends as taken immediately.
    if (!style) {
        finishKey(true);
        return;
    }
    outcome_.asking = true;
    outcome_.repliedSince = false;
    send(xim::request::getIcValues(im_, ic_, {*style}));
}

void XimConnection::finishKey(bool taken) {
    pending_ = Pending::none;
    // Handed-back copies of this key follow any commits it produced, because those went to the
    // listener as they arrived.
    for (const auto& key : outcome_.handedBack) {
        listener_.handedBack(key);
    }
    const std::uint64_t number = outcome_.number;
    // Cleared before the listener's call, so a key sent from within `keyDone` starts fresh.
    outcome_ = {};
    listener_.keyDone(number, taken);
}

void XimConnection::sendTrigger(bool on, std::uint32_t index) {
    pending_ = Pending::trigger;
    outcome_.turningOn = on;
    // The notice sets both the press and release masks.
    send(xim::request::triggerNotify(im_, ic_, on, index, xim::kKeyPressMask | xim::kKeyReleaseMask));
}

std::optional<std::uint32_t> XimConnection::triggerIndex(const std::vector<xim::reply::TriggerKey>& keys,
                                                         const KeyStroke& key) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& trigger = keys[i];
        // The symbol must match, and only the modifiers in the trigger's mask are compared. With
        // mask Shift|Control and modifiers Control, Control alone or with Lock matches, but not
        // with Shift.
        if (trigger.keysym == key.keysym && (key.state & trigger.mask) == trigger.modifiers) {
            // Numbered as Xlib's client numbers them: by its place in words, three to a key.
            return static_cast<std::uint32_t>(i * 3);
        }
    }
    return std::nullopt;
}

void XimConnection::focus(bool in) {
    // Remembered so that a context created later gets focus in `onCreated`.
    focused_ = in;
    if (isReady()) {
        send(xim::request::ofContext(in ? xim::kSetIcFocus : xim::kUnsetIcFocus, im_, ic_));
    }
}

void XimConnection::reset() {
    if (!isReady()) {
        return;
    }
    pending_ = Pending::reset;
    send(xim::request::ofContext(xim::kResetIc, im_, ic_));
}

void XimConnection::place(int x, int y) {
    const auto preedit = attribute("preeditAttributes");
    const auto spot = attribute("spotLocation");
    if (!isReady() || !preedit || !spot) {
        return;
    }
    int left = 0, top = 0;
    Window child = None;
    // x and y are root coordinates made relative to the client window; nothing is sent if the
    // translation fails.
    if (!XTranslateCoordinates(display_, root_, window_, x, y, &left, &top, &child)) {
        return;
    }
    pending_ = Pending::values;
    // Coordinates are narrowed to 16 bits, the protocol's point size.
    const xim::Bytes point = xim::pointValue(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top));
    send(xim::request::setIcValues(im_, ic_, {{*preedit, xim::nestedValue({{*spot, point}})}}));
}

void XimConnection::showPreedit(std::vector<std::string> preedit) {
    // An unchanged composition is not reported again, so repeated draws, or a done after a reset,
    // stay quiet.
    if (preedit == preedit_) {
        return;
    }
    preedit_ = std::move(preedit);
    listener_.composing(joined(preedit_));
}

std::string XimConnection::decode(const xim::Bytes& bytes) const {
    // Under UTF-8 the bytes are the text itself; otherwise they are compound text, converted by
    // Xlib.
    if (utf8_) {
        return text(bytes);
    }
    XTextProperty property{};
    property.value = const_cast<unsigned char*>(bytes.data());
    property.encoding = compoundTextAtom_;
    property.format = 8;
    property.nitems = bytes.size();
    char** list = nullptr;
    int count = 0;
    std::string result;
    // The call returns a negative code on failure and otherwise the count of characters it could
    // not convert, so `>= Success` also accepts partial conversions. The pieces are joined in
    // order, and a failure gives an empty string.
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i) {
            result += list[i];
        }
        XFreeStringList(list);
    }
    return result;
}

}  // namespace ui
