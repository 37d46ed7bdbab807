#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/AutomationSocket.h"

namespace ui {

class DesktopHost;

// Lets a test drive the program as a person: one JSON object a line on the host's automation
// socket, one JSON answer a line ({"ok":true,...} or {"ok":false,"error":...}). Input becomes SDL
// events pushed into SDL's own queue, so it takes the path real input takes; its answer comes once
// the host handled them. Coordinates are window points.
//
//   {"do":"pointer","phase":"down"|"move"|"up","x":..,"y":..}   the left button
//   {"do":"wheel","x":..,"y":..,"dx":..,"dy":..}                notches, positive dy away from the user
//   {"do":"key","key":"Backspace"|<SDL keycode>,"mod":<SDL_Keymod>}  one press and release
//   {"do":"type","text":"..."}      characters as a keyboard types them (key, then text input)
//   {"do":"text","text":"..."}      text an input method commits
//   {"do":"compose","text":"...","start":0,"length":0}   text an input method is composing
//   {"do":"window","event":"focus-lost"|"focus-gained"|"minimized"|"restored"|"close"}
//   {"do":"picture","path":"..."}   the window as a PNG (the F12 picture)
//   {"do":"texts"}                  the texts shown: [{"text","x","y","width","height","reachable"}]
//   {"do":"state"}                  application state, window, idiom, text input, composition
//   {"do":"clock","forward":secs}   moves the clock on (KAVRO_CLOCK=virtual only); answered once
//                                   it got there (DesktopHost::skipClock)
class HostAutomation {
  public:
    explicit HostAutomation(DesktopHost& host) : host_(host) {}

    bool listen(const std::filesystem::path& path) { return socket_.listen(path); }
    const std::string& error() const { return socket_.error(); }

    // Performs the commands that arrived, up to the first input: its events wait in SDL's queue.
    void takeCommands();
    // Answers that input once the host handled its events (or moved its clock all the way).
    void answerHandledInput();
    // What the host waits on for the next command; none while an answer is pending, as a command
    // that comes meanwhile waits for it.
    int descriptor() const { return pendingAnswer_ ? -1 : socket_.descriptor(); }
    // It can go on at once, so the host must not sleep: a command to take, or an answer to send once
    // its events are handled. An answer that waits for the moving clock does not count.
    bool hasWork() const;

  private:
    // The answer, or none for input whose answer waits for its events.
    std::optional<std::string> perform(const std::string& line);

    DesktopHost& host_;
    AutomationSocket socket_;
    std::optional<std::string> pendingAnswer_;
};

}  // namespace ui
