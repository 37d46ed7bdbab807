/*
 * Serves a line-based JSON command socket that drives the desktop host the way a user would. Each
 * line names an action under "do". Input actions become synthetic SDL events pushed onto SDL's
 * queue, which the normal event loop then handles. Queries such as picture, texts and state answer
 * at once. Input commands store their answer in pendingAnswer_, which stops takeCommands from
 * reading more lines until answerHandledInput sends it, which it does only while the host is not
 * skipping its clock. Errors, thrown or detected, become {"ok": false, "error": ...} answers.
 */
#include "platform/host/HostAutomation.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/DesktopHost.h"
#include "platform/host/ScreenReadout.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

using nlohmann::json;

json failure(const std::string& why) {
    return json{{"ok", false}, {"error", why}};
}

// Throws instead of returning, so perform's catch turns the failure into an answer; events already
// pushed for the same command stay queued.
void push(SDL_Event& event) {
    if (SDL_PushEvent(&event) < 0) {
        throw std::runtime_error(std::string("SDL refused the event: ") + SDL_GetError());
    }
}

// UTF-8 characters, each whole.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // By UTF-8 lead byte: below 0x80 is one byte, below 0xE0 two, below 0xF0 three, and the
        // rest four. For example, "é" (0xC3 0xA9) stays one 2-byte string.
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// Text events carry at most 31 bytes: longer text goes in whole characters over several.
void pushText(Uint32 type, const std::string& text, Uint32 windowId, int start = 0, int length = 0) {
    std::string chunk;
    // The chunk is copied with its terminating null, which fits because the chunk is kept below
    // SDL_TEXTINPUTEVENT_TEXT_SIZE bytes.
    auto flush = [&] {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_TEXTINPUT) {
            event.text.windowID = windowId;
            std::memcpy(event.text.text, chunk.c_str(), chunk.size() + 1);
        } else {
            event.edit.windowID = windowId;
            event.edit.start = start;
            event.edit.length = length;
            std::memcpy(event.edit.text, chunk.c_str(), chunk.size() + 1);
        }
        push(event);
        chunk.clear();
    };
    for (const auto& character : characters(text)) {
        // A chunk is sent before a character would leave no room for the null. With a 32-byte
        // buffer, 30 bytes plus a 2-byte character reach 32, so the 30 bytes go out first.
        if (chunk.size() + character.size() >= SDL_TEXTINPUTEVENT_TEXT_SIZE) {
            flush();
        }
        chunk += character;
    }
    // An empty composition is still sent as one editing event, which lets a client clear
    // composing; empty text input sends nothing.
    if (!chunk.empty() || type == SDL_TEXTEDITING) {
        flush();
    }
}

// `text`: the character the key types where a field has the keys.
void pushKey(SDL_Keycode key, Uint16 mod, Uint32 windowId, const std::string& text = {}) {
    // The text is pushed between key down and key up. The translator's pressKey drops a printable
    // key for a responder that shows a keyboard, and this text is what then types it.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = windowId;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    push(event);
    if (!text.empty()) {
        pushText(SDL_TEXTINPUT, text, windowId);
    }
    // The same event is reused for the release, keeping its key, modifiers and window.
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    push(event);
}

// Takes either a raw SDL key code or an SDL key name; an unknown name, or a value of another JSON
// type, throws.
SDL_Keycode keyFrom(const json& value) {
    if (value.is_number_integer()) {
        return value.get<SDL_Keycode>();
    }
    SDL_Keycode key = SDL_GetKeyFromName(value.get<std::string>().c_str());
    if (key == SDLK_UNKNOWN) {
        throw std::runtime_error("no such key: " + value.get<std::string>());
    }
    return key;
}

Uint8 windowEventFrom(const std::string& name) {
    if (name == "focus-lost") {
        return SDL_WINDOWEVENT_FOCUS_LOST;
    }
    if (name == "focus-gained") {
        return SDL_WINDOWEVENT_FOCUS_GAINED;
    }
    if (name == "minimized") {
        return SDL_WINDOWEVENT_MINIMIZED;
    }
    if (name == "restored") {
        return SDL_WINDOWEVENT_RESTORED;
    }
    if (name == "close") {
        return SDL_WINDOWEVENT_CLOSE;
    }
    throw std::runtime_error("no such window event: " + name);
}

const char* stateName(ApplicationState state) {
    switch (state) {
        case ApplicationState::active:
            return "active";
        case ApplicationState::inactive:
            return "inactive";
        case ApplicationState::background:
            return "background";
    }
    // Answers "inactive" for a value outside the enum.
    return "inactive";
}

}  // namespace

// Reads commands until the socket has no complete line or an input command waits for its answer;
// other answers go back at once, in order.
void HostAutomation::takeCommands() {
    while (!pendingAnswer_) {
        auto line = socket_.receive();
        if (!line) {
            return;
        }
        if (auto answer = perform(*line)) {
            socket_.send(*answer);
        }
    }
}

void HostAutomation::answerHandledInput() {
    // The answer is held while the clock is being skipped, so the client hears back only after the
    // skip.
    if (pendingAnswer_ && !host_.isSkippingClock()) {
        socket_.send(*pendingAnswer_);
        pendingAnswer_.reset();
    }
}

bool HostAutomation::hasWork() const {
    // While an answer is pending, buffered lines wait, and only the answer counts as work.
    return pendingAnswer_ ? !host_.isSkippingClock() : socket_.hasBufferedLine();
}

// Returns no value only for input commands, whose answer waits in pendingAnswer_.
std::optional<std::string> HostAutomation::perform(const std::string& line) {
    const json ok{{"ok", true}};
    try {
        const json command = json::parse(line);
        const std::string what = command.at("do").get<std::string>();
        const Uint32 windowId = host_.windowId();
        const double scale = host_.windowScale();
        // Coordinates come in points and are scaled to window pixels and rounded: x = 10.4 at
        // scale 1.5 is 15.6, sent as 16.
        auto pixels = [&](const char* key) {
            return static_cast<Sint32>(std::lround(command.at(key).get<double>() * scale));
        };
        // For input commands, the ok answer is stored for later and nothing is sent now.
        auto input = [&]() -> std::optional<std::string> {
            pendingAnswer_ = ok.dump();
            return std::nullopt;
        };

        if (what == "pointer") {
            const std::string phase = command.at("phase").get<std::string>();
            SDL_Event event{};
            if (phase == "move") {
                event.type = SDL_MOUSEMOTION;
                event.motion.windowID = windowId;
                event.motion.x = pixels("x");
                event.motion.y = pixels("y");
                // The motion carries the left-button state, as a drag would.
                event.motion.state = SDL_BUTTON_LMASK;
            } else if (phase == "down" || phase == "up") {
                event.type = phase == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                event.button.windowID = windowId;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.state = phase == "down" ? SDL_PRESSED : SDL_RELEASED;
                event.button.clicks = 1;
                event.button.x = pixels("x");
                event.button.y = pixels("y");
            } else {
                return failure("no such pointer phase: " + phase).dump();
            }
            push(event);
            return input();
        }
        if (what == "wheel") {
            SDL_Event event{};
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = windowId;
            // A missing dx or dy counts as 0; the integer fields get the truncated values.
            event.wheel.preciseX = command.value("dx", 0.0f);
            event.wheel.preciseY = command.value("dy", 0.0f);
            event.wheel.x = static_cast<Sint32>(event.wheel.preciseX);
            event.wheel.y = static_cast<Sint32>(event.wheel.preciseY);
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            event.wheel.mouseX = pixels("x");
            event.wheel.mouseY = pixels("y");
#endif
            push(event);
            return input();
        }
        if (what == "key") {
            pushKey(keyFrom(command.at("key")), command.value("mod", Uint16{0}), windowId);
            return input();
        }
        if (what == "type") {
            // Printable ASCII is typed as key presses, with a capital sent as Shift plus the
            // lower-case key ("A" becomes 'a' with KMOD_LSHIFT). The character follows as text
            // only while the host has text input on; anything else goes straight in as text.
            for (const auto& character : characters(command.at("text").get<std::string>())) {
                const auto c = static_cast<unsigned char>(character[0]);
                if (character.size() == 1 && c >= 0x20 && c < 0x7F) {
                    const bool upper = c >= 'A' && c <= 'Z';
                    const SDL_Keycode key = upper ? SDL_Keycode(c - 'A' + 'a') : SDL_Keycode(c);
                    pushKey(key, upper ? KMOD_LSHIFT : KMOD_NONE, windowId,
                            host_.isTextInputOn() ? character : std::string());
                } else {
                    pushText(SDL_TEXTINPUT, character, windowId);
                }
            }
            return input();
        }
        if (what == "text") {
            pushText(SDL_TEXTINPUT, command.at("text").get<std::string>(), windowId);
            return input();
        }
        if (what == "compose") {
            pushText(SDL_TEXTEDITING, command.at("text").get<std::string>(), windowId,
                     command.value("start", 0), command.value("length", 0));
            return input();
        }
        if (what == "window") {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = windowId;
            event.window.event = windowEventFrom(command.at("event").get<std::string>());
            push(event);
            return input();
        }
        if (what == "picture") {
            const std::string path = command.at("path").get<std::string>();
            if (!host_.writeSnapshot(path)) {
                return failure("the picture could not be written to " + path).dump();
            }
            return ok.dump();
        }
        if (what == "texts") {
            json texts = json::array();
            // Without a key window, the list is empty but the answer is still ok.
            if (auto window = Application::shared()->keyWindow()) {
                for (const auto& shown : ScreenReadout::texts(*window)) {
                    texts.push_back({{"text", shown.text},
                                     {"x", shown.frame.x()},
                                     {"y", shown.frame.y()},
                                     {"width", shown.frame.width()},
                                     {"height", shown.frame.height()},
                                     {"reachable", shown.reachable}});
                }
            }
            return json{{"ok", true}, {"texts", texts}}.dump();
        }
        if (what == "state") {
            auto application = Application::shared();
            auto window = application->keyWindow();
            // Without a key window, the host's screen size is reported.
            Size size = window ? window->bounds().size : host_.screenSize();
            return json{
                {"ok", true},
                {"state", stateName(application->applicationState())},
                {"minimized", host_.isMinimized()},
                {"idiom", application->userInterfaceIdiom() == UserInterfaceIdiom::pad ? "pad" : "phone"},
                {"width", size.width},
                {"height", size.height},
                {"textInput", host_.isTextInputOn()},
                {"composition", host_.translator().composing()}}
                .dump();
        }
        if (what == "clock") {
            // Skipping needs the host's clock option; the answer then waits through pendingAnswer_
            // until the skip is done.
            if (!host_.options().clockCanSkip) {
                return failure("the clock moves only with KAVRO_CLOCK=virtual").dump();
            }
            host_.skipClock(command.at("forward").get<double>());
            return input();
        }
        return failure("no such command: " + what).dump();
    } catch (const std::exception& error) {
        return failure(error.what()).dump();
    }
}

}  // namespace ui
