#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/InputMethod.h"
#include "platform/host/XimProtocol.h"

struct _XDisplay;
union _XEvent;

namespace ui {

// One window's input context of an XIM server (uim-xim, kime, nimf, fcitx 4), spoken to over a
// display connection given to it, one thread at a time. It never waits for the server: it sends and
// takes each message as it comes, so a server that hangs holds nothing but the key it was given.
//
// A key's outcome is whole before the key is done: the server's commits, its composition and the
// keys it hands back, including what it sends only once it had this client's replies (a composition
// begun after a commit, a commit after a key handed back). The key's own copy handed back comes
// last, after the text the key committed: the syllable composed before a Return is typed before it,
// whatever order the server sent them in.
//
// It connects when the server takes the display's XIM, and again whenever a server of that name
// takes it anew (started again, or a hung one replaced).
class XimConnection {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void connected() = 0;
        virtual void lost() = 0;
        virtual void committed(const std::string& text) = 0;
        // The text being composed, whole; empty: none.
        virtual void composing(const std::string& text) = 0;
        // A key the server hands back to be typed as it is. Its symbol is not looked up: the
        // keyboard's layout may have changed since this connection read it.
        virtual void handedBack(const KeyStroke& key) = 0;
        // The key's outcome is whole; `taken`: the server took it (what it typed is told already).
        virtual void keyDone(std::uint64_t number, bool taken) = 0;
    };

    // The server `server` ("uim") for the X window `window`, on `display`.
    XimConnection(_XDisplay* display, std::string server, unsigned long window, Listener& listener);
    ~XimConnection();
    XimConnection(const XimConnection&) = delete;
    XimConnection& operator=(const XimConnection&) = delete;

    // Takes an event read from the display.
    void handle(_XEvent& event);
    // An exchange with the server waits for its end (a key's outcome, a reset, a value change); the
    // calls below wait with it.
    bool isBusy() const { return pending_ != Pending::none; }
    bool isReady() const { return state_ == State::ready; }

    void key(std::uint64_t number, const KeyStroke& key);
    void focus(bool in);
    // What is composing comes back as a commit.
    void reset();
    // The candidate window goes under this point of the screen.
    void place(int x, int y);

  private:
    enum class State {
        waiting,
        askingLocales,
        transport,
        connecting,
        opening,
        negotiating,
        styling,
        creating,
        ready
    };
    enum class Pending { none, key, trigger, reset, values };
    // What a key brought so far.
    struct Outcome {
        std::uint64_t number = 0;
        KeyStroke key;
        bool forwarded = false;  // the server has the key (its sync reply came, or none was asked)
        bool asking = false;     // a question waits whose answer ends the outcome
        bool repliedSince = false;
        bool turningOn = false;  // the trigger key sent turns forwarding on (else off)
        std::vector<KeyStroke> handedBack;
    };

    // The server's window and the connection to it.
    void watchServer();
    void begin(unsigned long owner);
    void askLocales();
    void takeLocales();
    void connectTransport();
    void takeTransport(const long* data);
    void dropConnection();
    void lose(const std::string& why);

    // Transport: messages as client messages and properties.
    // A property of this side's window, read whole and deleted in the one request.
    xim::Bytes takeProperty(unsigned long property);
    void send(const xim::Message& message);
    void sendInProperty(const xim::Bytes& bytes, bool announced);
    void sendInClientMessages(const xim::Bytes& bytes);
    // Adds bytes to one message's gathering; past the largest frame they are dropped.
    void gather(xim::Bytes& gathered, const std::uint8_t* data, std::size_t size);
    void receive(_XEvent& event);
    void dispatch(const xim::Message& message);

    // Setting up, a step for each answer.
    void onConnectReply();
    void onOpenReply(const xim::Message& message);
    void onEncoding(const xim::Message& message);
    void onStyles(const xim::Message& message);
    void onCreated(const xim::Message& message);
    void onError(const xim::Message& message);

    // The context's life.
    void onEventMask(const xim::Message& message);
    void onTriggerKeys(const xim::Message& message);
    void onCommit(const xim::Message& message);
    void onForward(const xim::Message& message);
    void onSyncReply();
    void onPreeditStart(const xim::Message& message);
    void onPreeditDraw(const xim::Message& message);
    void onPreeditCaret(const xim::Message& message);
    void onPreeditDone();
    void onValues();
    void onResetReply(const xim::Message& message);
    void reply(const xim::Message& message);

    // A key's outcome.
    void askForEnd();
    void finishKey(bool taken);
    void sendTrigger(bool on, std::uint32_t index);
    static std::optional<std::uint32_t> triggerIndex(const std::vector<xim::reply::TriggerKey>& keys,
                                                     const KeyStroke& key);

    void showPreedit(std::vector<std::string> preedit);
    std::string decode(const xim::Bytes& text) const;
    std::optional<std::uint16_t> attribute(const std::string& name) const;
    std::optional<xim::Attribute> preeditCallbacks() const;

    _XDisplay* display_;
    const std::string server_;
    const unsigned long window_;
    Listener& listener_;
    unsigned long root_ = 0;
    unsigned long comm_ = 0;  // this side's window for the server's messages
    unsigned long serverAtom_ = 0, serversAtom_ = 0, xconnectAtom_ = 0, protocolAtom_ = 0, moreDataAtom_ = 0,
                  localesAtom_ = 0, compoundTextAtom_ = 0;
    State state_ = State::waiting;
    unsigned long owner_ = 0;         // the server's window that owns its name
    unsigned long serverWindow_ = 0;  // the server's window for this connection's messages
    std::uint32_t transportMajor_ = 0, transportMinor_ = 0;
    std::size_t boundary_ = 20;
    std::string locale_;
    xim::Bytes moreData_;
    bool toldOverflow_ = false;
    std::map<unsigned long, xim::Bytes> propertyData_;  // read ahead, by property
    // Names of the properties this side's longer messages travel in, taken in turn, each interned
    // once.
    std::array<unsigned long, 20> propertyAtoms_{};
    unsigned propertySequence_ = 0;
    std::uint16_t im_ = 0;
    std::uint16_t ic_ = 0;
    std::map<std::string, xim::AttributeName> imAttributes_;
    std::map<std::string, xim::AttributeName> icAttributes_;
    bool utf8_ = false;
    std::uint32_t style_ = xim::kPreeditNothing | xim::kStatusNothing;
    std::uint32_t forwardMask_ = xim::kKeyPressMask;
    std::uint32_t synchronousMask_ = 0;
    // A server that takes keys only once turned on, and may turn itself off.
    xim::reply::TriggerKeys triggerKeys_;
    bool triggered_ = false;
    bool focused_ = false;
    Pending pending_ = Pending::none;
    Outcome outcome_;
    std::vector<std::string> preedit_;  // characters
};

}  // namespace ui
